/*
 * Switches a suite between its silhouette and its real furniture, and leads from a tap into the
 * painting game and back. OnEnable decides which happens: if the game's paintFinishedSuite names
 * this suite, Praise and FinishedThisSuite celebrate it, otherwise ShowState sets both pictures
 * from the saved record. A tap goes through OnTap, which counts the visit, to LoadPaintScene,
 * which starts the scene switch before the game. The mark in paintFinishedSuite is the link
 * between the two halves and is used up when read.
 */
#include "props/SuiteShadow.h"

#include <algorithm>

#include "painting/NumberPaint.h"
#include "painting/PaintData.h"
#include "placement/MyCollButton.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/assets/Registry.h"
#include "platform/camera/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "rooms/AudioManager.h"
#include "rooms/SaveReadInfo.h"
#include "shell/DontDestory.h"
#include "shell/MyGlobal.h"

void SuiteShadow::Awake() {
  // OnEnable compares this name with the finished suite, so it has to be set by then.
  suiteName = GetNode()->Name();
  if (!unlockSuite) unlockSuite = GetNode()->Parent();
  if (auto* button = GetComponent<MyCollButton>()) button->OnMouseClick.AddListener(this, &SuiteShadow::OnTap);
}

void SuiteShadow::OnEnable() {
  NumberPaint* game = NumberPaint::Existing();
  if (!game || game->paintFinishedSuite != suiteName) {
    ShowState();
    return;
  }
  // Cleared first, so that the next enabling shows the ordinary state and does not celebrate
  // again.
  game->paintFinishedSuite.clear();
  Praise();
  FinishedThisSuite();
}

bool SuiteShadow::Unlocked() const {
  MyDataInfo& record = SaveReadInfo::Instances()->DataInfo();
  // A room without an entry gives a null list, which counts as not unlocked.
  const auto* list = record.unlockSuites.Get(MyGlobal::Instances()->ActiveScene_Enum);
  return list && std::find(list->begin(), list->end(), suiteName) != list->end();
}

void SuiteShadow::ShowState() {
  const bool unlocked = Unlocked();
  if (ph::Node* suite = unlockSuite.Get()) {
    if (GetNode()->IsChildOf(suite)) {
      // The furniture holds its silhouette: only its own picture goes, or the silhouette would go too.
      if (auto* r = suite->GetComponent<ph::SpriteRenderer>()) r->SetEnabled(unlocked);
    } else {
      suite->SetActive(unlocked);
    }
  }
  // The silhouette is the opposite of the furniture: once the suite is unlocked it neither draws
  // nor takes taps.
  if (auto* r = GetComponent<ph::SpriteRenderer>()) r->SetEnabled(!unlocked);
  if (auto* c = GetComponent<ph::ColliderBase>()) c->SetEnabled(!unlocked);
}

void SuiteShadow::Praise() {
  NumberPaint* game = NumberPaint::Instances();
  // The total is the number of .txt and .json files in the paint folder of the suite's family; it
  // is compared with the length of the shown room's unlocked list.
  const int total = static_cast<int>(
      ph::Resources::ListFolder("Paint/" + paint::FamilyOf(suiteName), {".txt", ".json"}).size());
  const auto* list = SaveReadInfo::Instances()->DataInfo().unlockSuites.Get(MyGlobal::Instances()->ActiveScene_Enum);
  const int done = list ? static_cast<int>(list->size()) : 0;
  if (done >= total) {
    AudioManager::Instances()->PlaySound(SoundType::allFinished_, true, false);
    return;
  }
  if (done == 3 || done == 6 || done == 10 || done == 19) {
    // At these counts BiaoYang waits until the voice has completed, so the two don't overlap. If
    // no voice comes back, it runs at once below.
    AudioSourceItem* voice = game->PaintVoiceHint(SoundType::paint23_);
    if (voice) {
      ph::Ref<NumberPaint> ref(game);
      voice->OnComplete.AddListener([ref] {
        if (ref) ref.Get()->BiaoYang();
      }, game);
      return;
    }
  }
  game->BiaoYang();
}

void SuiteShadow::FinishedThisSuite() {
  AudioManager::Instances()->PlaySound(SoundType::showSuit, true, false);
  MyGlobal* hub = MyGlobal::Instances();
  ph::Node* self = GetNode();
  if (ph::Camera* cam = ph::Camera::Main()) {
    ph::Node* left = hub->leftRange.Get();
    ph::Node* right = hub->rightDownRange.Get();
    float half = DontDestory::Instances()->HalfScreenWidth_World();
    float x = self->Position().x;
    if (left && right) {
      float lo = left->Position().x + half, hi = right->Position().x - half;
      // Keeps half a screen between the camera and either range end: with ends at -10 and 10 and a
      // half width of 4, a silhouette at 8 puts the camera at 6. A range narrower than the screen
      // would give lo > hi, which std::clamp doesn't allow, so the middle is used.
      x = lo <= hi ? std::clamp(x, lo, hi) : (lo + hi) / 2;
    }
    ph::Vector3 p = cam->GetNode()->Position();
    cam->GetNode()->SetPosition({x, p.y, p.z});
  }
  ph::Node* suite = unlockSuite.Get();
  const bool holdsShadow = suite && self->IsChildOf(suite);
  if (suite) {
    suite->SetActive(true);
    if (auto* r = suite->GetComponent<ph::SpriteRenderer>()) r->SetEnabled(true);
    // Shrunk to nothing in x and y, so the furniture is active but unseen until the tween below
    // grows it; z is kept.
    suite->SetLocalScale({0, 0, suite->LocalScale().z});
  }
  auto* sprite = GetComponent<ph::SpriteRenderer>();
  if (sprite) sprite->SetEnabled(false);
  if (auto* c = GetComponent<ph::ColliderBase>()) c->SetEnabled(false);

  ph::Ref<ph::Node> suiteRef(suite), selfRef(self);
  // Kept for the delayed callback, which gives the star particles the outline of the silhouette.
  std::shared_ptr<ph::Sprite> shape = sprite ? sprite->sprite : nullptr;
  ph::TemplatePtr star = NumberPaint::Instances()->suiteStar;
  ph::Node* room = hub->ActiveScene_Tf();
  ph::Ref<ph::Node> roomRef(room ? room : self->Parent());
  // Runs on the suite (or the room), so hiding the silhouette does not cut it short.
  ph::Tweens::NewSequence()
      .AppendInterval(0.8f)
      .AppendCallback([=] {
        // This runs 0.8 s later, when the nodes may be gone, so they are reached through refs and
        // tested again.
        ph::Node* s = selfRef.Get();
        if (!s) return;
        if (star && roomRef) {
          ph::Node* fx = ph::Instantiate(star, s->Position(), ph::Quaternion(), roomRef.Get());
          if (auto* ps = fx ? fx->GetComponentInChildren<ph::ParticleSystem>() : nullptr; ps && shape) {
            ps->shape = ph::ParticleShape::Sprite;
            ps->shapeSprite = shape;
          }
        }
        if (ph::Node* su = suiteRef.Get()) {
          ph::Vector3 z = su->LocalScale();
          ph::Tweens::Scale(su, ph::Vector3{1, 1, z.z == 0 ? 1 : z.z}, 0.5f).SetTarget(su);
        }
        // A silhouette outside the furniture is switched off whole. One inside it stays active, as
        // its renderer and collider are already off.
        if (!holdsShadow) s->SetActive(false);
      })
      .SetTarget(suite ? suite : (room ? room : self->Parent()));
}

void SuiteShadow::OnTap() {
  // Tested before the counter goes up, so a refused picture doesn't raise InPaintSceneTimes. A
  // replacement in startPaint skips the test.
  if (!startPaint) {
    std::string why;
    if (!NumberPaint::CanPaint(suiteName, why)) {
      ph::Log::Error("Suite " + suiteName + " can't be painted: " + why);
      return;
    }
  }
  ++SaveReadInfo::Instances()->DataInfo().InPaintSceneTimes;
  LoadPaintScene();
}

void SuiteShadow::LoadPaintScene() {
  const SceneNameType room = MyGlobal::Instances()->ActiveScene_Enum;
  if (startPaint) {
    DontDestory::Instances()->LoadSceneFakeAsync(SceneNameType::NumPaint, true);
    startPaint(suiteName, room);
    return;
  }
  NumberPaint* game = NumberPaint::Find();
  std::string why;
  // Tested here too, because LoadPaintScene can be called without OnTap. It comes before the scene
  // switch, since a failure must leave the player in the room; an empty reason means that the game
  // or its paintGlobal_Res is missing.
  if (!game || !game->paintGlobal_Res || !NumberPaint::CanPaint(suiteName, why)) {
    ph::Log::Error("Suite " + suiteName + " can't be painted: " + (why.empty() ? "no painting game" : why));
    return;
  }
  DontDestory::Instances()->LoadSceneFakeAsync(SceneNameType::NumPaint, true);
  game->StartPaint(suiteName, room);
}

PH_COMPONENT(SuiteShadow) {
  Field("unlockSuite", &SuiteShadow::unlockSuite);
  Method("LoadPaintScene", &SuiteShadow::LoadPaintScene);
}
