/*
 * Runs a number-painting game from checking the picture's files to returning to the room it
 * belongs to. The long-lived object validates a picture first, then replaces any old painting node
 * with a new one under itself and starts it. That node raises its init event after a short wait,
 * once it is active. Completion locks the input, records the unlock, saves, and leaves after four
 * seconds; the back button uses the same exit, which saves and destroys the node. The two objects
 * share the tablet flag, and the painting node keeps the room camera switched off while it runs.
 */
#include "painting/NumberPaint.h"

#include <algorithm>

#include "painting/ColorBtn.h"
#include "painting/PaintData.h"
#include "painting/PaintSvgs.h"
#include "parents/MyFlurry.h"
#include "placement/MoveCam.h"
#include "placement/MyCollButton.h"
#include "platform/assets/Registry.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/input/TouchGestures.h"
#include "platform/physics/Collider.h"
#include "rooms/AudioManager.h"
#include "rooms/SaveReadInfo.h"
#include "shell/DontDestory.h"
#include "shell/MyEvent.h"

namespace {
constexpr const char* kColourTable = "Paint/colors";

void PlayOnce(SoundType type) { AudioManager::Instances()->PlaySound(type, true, false); }
}  // namespace

// ---- NumberPaint

void NumberPaint::Init() { ispadBg = IsPadAspect(static_cast<float>(ph::Screen::Width()), static_cast<float>(ph::Screen::Height())); }

void NumberPaint::Start() { MyEvent::Instances()->LoadSceneDone.AddListener(this, &NumberPaint::OnLoadSceneDone); }

void NumberPaint::OnDestroy() {
  // Existing() can give null, for instance when the event object went first during shutdown; there
  // is then nothing to unsubscribe from.
  if (MyEvent* events = MyEvent::Existing()) events->LoadSceneDone.RemoveListener(this, &NumberPaint::OnLoadSceneDone);
  MonoSingleton::OnDestroy();
}

void NumberPaint::OnLoadSceneDone(SceneNameType room) {
  if (room == SceneNameType::NumPaint && SaveReadInfo::Instances()->DataInfo().hitScale) StartRoutine(TutorialVoice());
}

// Waits a second and then checks the room again, so a player who has already moved on doesn't hear
// the painting hint elsewhere.
ph::Routine NumberPaint::TutorialVoice() {
  co_await ph::WaitForSeconds(1);
  if (DontDestory::Instances()->nextSceneName == SceneNameType::NumPaint) PaintVoiceHint(SoundType::howPaint_);
}

// Searches each loaded scene from its roots, inactive nodes included. The result is kept in the
// shared instance, so later calls skip the search while it lives. Init is called by hand so that
// the tablet flag is set even on a node that has not run yet.
NumberPaint* NumberPaint::Find() {
  if (NumberPaint* known = instance.Get()) return known;
  ph::World* world = ph::World::Current();
  if (!world) return nullptr;
  for (ph::Scene* scene : world->LoadedScenes())
    for (ph::Node* root : scene->Roots())
      if (NumberPaint* found = root->GetComponentInChildren<NumberPaint>(true)) {
        instance = found;
        found->Init();
        return found;
      }
  return nullptr;
}

// Checks in order of dependence: the infos text, the layer files it names, the colour numbers,
// then the table line. The first problem ends the check. Each false return fills why and a true
// return leaves it untouched, so callers should pass it in empty.
bool NumberPaint::CanPaint(const std::string& goodsName, std::string& why) {
  const std::string folder = paint::FolderOf(goodsName);
  auto infos = ph::Resources::Load<ph::TextAsset>(folder + "/infos");
  if (!infos) {
    why = "no " + folder + "/infos";
    return false;
  }
  paint::Info info;
  std::string error;
  if (!paint::ParseInfo(infos->text, info, error)) {
    why = folder + "/infos: " + error;
    return false;
  }
  std::vector<std::string> layers{info.line.Name()};
  for (const auto& item : info.items) layers.push_back(item.Name());
  for (const std::string& layer : layers)
    if (!ph::Resources::Exists(folder + "/" + layer, {".svg"})) {
      why = "no layer " + folder + "/" + layer + ".svg";
      return false;
    }
  // The numbers come sorted and without repeats, so the first one that differs from its index plus
  // 1 reveals the gap. Numbers 1, 2, 4 stop at index 2, where 4 is not 3, and 3 is reported
  // missing.
  std::vector<int> nums = paint::ColourNumbers(info);
  for (size_t i = 0; i < nums.size(); ++i)
    if (nums[i] != static_cast<int>(i) + 1) {
      why = folder + ": colour numbers must run 1.." + std::to_string(nums.size()) + ", " + std::to_string(i + 1) +
            " is missing";
      return false;
    }
  auto table = ph::Resources::Load<ph::TextAsset>(kColourTable);
  // A missing table is read as empty text, so it ends in the "0 colours" message below. ParseInfo
  // guarantees at least one region, so nums is never empty and zero colours can't pass.
  paint::ColourLine line = paint::FindColours(table ? table->text : std::string(), goodsName);
  if (!line.error.empty()) {
    why = std::string(kColourTable) + ": " + line.error;
    return false;
  }
  // Spare colours at the end of the line are allowed; only too few is an error.
  if (line.colours.size() < nums.size()) {
    why = std::string(kColourTable) + ": \"" + goodsName + "\" has " + std::to_string(line.colours.size()) +
          " colours for " + std::to_string(nums.size()) + " numbers";
    return false;
  }
  return true;
}

// The picture is checked before the old game is touched, so a bad name leaves a game under way as
// it was. A template without NumPaintGlobal is found out only after that, when the old node is
// already given up.
bool NumberPaint::StartPaint(const std::string& goodsName, SceneNameType nameType) {
  std::string why;
  if (!paintGlobal_Res) why = "no painting template";
  else CanPaint(goodsName, why);
  // The text alone decides here: CanPaint's return value is dropped because an empty why means the
  // same as true.
  if (!why.empty()) {
    ph::Log::Error("Number painting can't paint \"" + goodsName + "\": " + why);
    return false;
  }
  if (ph::Node* old = paintGlobal_Go.Get()) ph::Destroy(old);
  // Refreshed before the new node is made, because NumPaintGlobal::Start picks its layout from
  // this flag.
  ispadBg = IsPadAspect(static_cast<float>(ph::Screen::Width()), static_cast<float>(ph::Screen::Height()));
  ph::Node* made = ph::Instantiate(paintGlobal_Res, GetNode()->Position(), ph::Quaternion(), GetNode());
  NumPaintGlobal* game = made ? made->GetComponentInChildren<NumPaintGlobal>(true) : nullptr;
  if (!game) {
    ph::Log::Error("Number painting: the painting template has no NumPaintGlobal");
    if (made) ph::Destroy(made);
    return false;
  }
  paintGlobal_Go = made;
  game->StartPaint(goodsName, nameType);
  return true;
}

AudioSourceItem* NumberPaint::PaintVoiceHint(SoundType soundType) {
  if (AudioSourceItem* playing = sourceItem.Get()) {
    // The listeners go before the stop, so cutting a hint off doesn't count as its completion for
    // whoever was waiting on it.
    playing->OnComplete.RemoveAllListeners();
    playing->StopImmediately();
  }
  AudioSourceItem* item = AudioManager::Instances()->PlaySound(soundType, true, false);
  sourceItem = item;
  if (item) {
    item->OnComplete.AddListener([this, item] {
      // Clears the reference only if it still points to this hint, so a late completion can't drop
      // a newer one.
      if (sourceItem.Get() == item) sourceItem.Reset();
    }, this);
  }
  return item;
}

void NumberPaint::BiaoYang() {
  static constexpr SoundType kPraise[] = {SoundType::biaoyang1, SoundType::biaoyang2, SoundType::biaoyang3};
  PlayOnce(kPraise[ph::Random::Range(1, 4) - 1]);
}

// ---- NumPaintGlobal

void NumPaintGlobal::Awake() {
  instance = this;  // the new game's, even while the last one's node waits to be destroyed
  ph::Node* n = GetNode();
  auto child = [n](ph::Ref<ph::Node>& ref, const char* name) {
    // References already set by the template are kept; only empty ones are looked up by name.
    if (!ref) ref = n->Find(name);
  };
  child(leftDown_Tf, "LeftDown");
  child(rightUp_Tf, "RightUp");
  child(back_Btn, "Back_Btn");
  child(win_Effect, "WinEffect");
  if (ph::Node* effect = win_Effect.Get()) effect->SetActive(false);
  if (!color_Str) color_Str = ph::Resources::Load<ph::TextAsset>(kColourTable);
}

void NumPaintGlobal::Start() {
  // Picks up a picture that StartPaint was given while this node was inactive. RaiseInit waits
  // before it fires, so the palette and boards below are laid out before InitPaint is raised.
  if (initPending_) {
    initPending_ = false;
    StartRoutine(RaiseInit());
  }
  const bool pad = NumberPaint::Instances()->ispadBg;
  if (ColorBtn* palette = GetColorBtn()) {
    palette->gridStart.x = pad ? -6.07f : -7.79f;
    palette->spacing.x = pad ? 10.25f : 13.68f;
    // The start and spacing have just changed, so a grid in use must be laid out again to move its
    // buttons.
    if (palette->gridEnabled) palette->LayOut();
  }
  if (ph::Node* b = board_Pad.Get()) b->SetActive(pad);
  if (ph::Node* b = board_phone.Get()) b->SetActive(!pad);
  if (ph::Node* back = back_Btn.Get())
    if (auto* button = back->GetComponent<MyCollButton>()) button->OnMouseClick.AddListener(this, &NumPaintGlobal::LoadScene);
}

// Fingers on the picture pan and zoom the picture, never the room's camera behind it.
void NumPaintGlobal::Update() {
  // Repeated every frame, so if an earlier game's OnDisable hands the camera back, this game takes
  // it again at its next update.
  if (MoveCam* cam = MoveCam::Existing()) cam->canUse = false;
}

void NumPaintGlobal::OnDisable() {
  if (MoveCam* cam = MoveCam::Existing()) cam->canUse = true;
}

// Looked up on first use, inactive nodes included, and looked up again whenever the reference is
// empty. The result may be null, so callers test it.
PaintSvgs* NumPaintGlobal::GetPaintSvgs() {
  if (!paintSvgs_) paintSvgs_ = GetNode()->GetComponentInChildren<PaintSvgs>(true);
  return paintSvgs_.Get();
}

ColorBtn* NumPaintGlobal::GetColorBtn() {
  if (!colorBtn_) colorBtn_ = GetNode()->GetComponentInChildren<ColorBtn>(true);
  return colorBtn_.Get();
}

ph::Color NumPaintGlobal::HintColor() {
  // White stands for "not set yet": the first call replaces it with the grey, and any other colour
  // already in the field is kept.
  if (_hintColor == ph::Color::white()) ph::Color::TryParseHtml("#767676", _hintColor);
  return _hintColor;
}

const std::string& NumPaintGlobal::ColourTable() {
  // Gives the function something lasting to return a reference to when there is no table.
  static const std::string empty;
  return color_Str ? color_Str->text : empty;
}

void NumPaintGlobal::StartPaint(const std::string& goodsName, SceneNameType nameType) {
  selectPaintGoodsName = goodsName;
  PaintSceneName = nameType;
  state = State::Building;
  initPending_ = !IsActiveAndEnabled();  // routines wait for the room to show
  if (!initPending_) StartRoutine(RaiseInit());
}

ph::Routine NumPaintGlobal::RaiseInit() {
  co_await ph::WaitForSeconds(0.1f);
  InitPaint.Invoke();
}

std::string NumPaintGlobal::RoomLabel(SceneNameType room) {
  switch (room) {
    case SceneNameType::Princess_Room: return "公主房";
    case SceneNameType::Sports_Room: return "运动房";
    case SceneNameType::Ins_Room: return "ins房";
    case SceneNameType::Ocean_Room: return "地中海房";
    default: return "";
  }
}

void NumPaintGlobal::FinishAllPaint() {
  // Only the first call does anything; a second would save, log and schedule the exit again.
  if (state == State::Finishing) return;
  state = State::Finishing;
  PlayOnce(SoundType::allFinished);
  PaintSvgs* picture = GetPaintSvgs();
  if (picture) {
    ph::Node* p = picture->GetNode();
    // Input is cut off before the picture moves. The limiter's own tween is killed and its limit
    // lifted too, or it could pull against the move back to the start position.
    for (ph::Collider2D* c : p->GetComponents<ph::Collider2D>()) c->SetEnabled(false);
    if (auto* gestures = p->GetComponent<ph::TouchGestures>()) gestures->SetEnabled(false);
    if (auto* limit = p->GetComponent<LimitedPos>()) {
      limit->KillTween();
      limit->limited = false;
    }
    ph::Tweens::Move(p, picture->startCenterPos, 0.5f).SetTarget(p);
    ph::Tweens::Scale(p, picture->startScale, 0.3f).SetTarget(p);
  }
  if (ph::Node* back = back_Btn.Get())
    if (auto* button = back->GetComponent<MyCollButton>()) button->canClick = false;
  NumberPaint::Instances()->paintFinishedSuite = selectPaintGoodsName;
  if (ph::Node* effect = win_Effect.Get()) effect->SetActive(true);

  // The unlock and the dropped progress reach the store together, before anything else can happen.
  MyDataInfo& record = SaveReadInfo::Instances()->DataInfo();
  // The index operator creates an empty list for a room's first finished picture. The search keeps
  // a repainted picture from being added twice, so the size logged below counts different
  // pictures: with two on record, a new one logs 3 and a repeat logs 2.
  std::vector<std::string>& done = record.unlockSuites[PaintSceneName];
  if (std::find(done.begin(), done.end(), selectPaintGoodsName) == done.end()) done.push_back(selectPaintGoodsName);
  record.finishenArea.erase(selectPaintGoodsName);
  SaveReadInfo::Instances()->CreateJson();
  MyFlurry::LogEvent(RoomLabel(PaintSceneName) + "涂色完成" + std::to_string(done.size()) + "个");
  StartRoutine(LeaveLater());
}

ph::Routine NumPaintGlobal::LeaveLater() {
  co_await ph::WaitForSeconds(4);
  LoadScene();
}

void NumPaintGlobal::LoadScene() {
  // The back button and the timed exit both end here, and only the first to arrive may switch
  // rooms and destroy the node.
  if (leaving_) return;
  leaving_ = true;
  // The fills so far reach the store now, so a picture left half-way comes back as it was left.
  SaveReadInfo::Instances()->CreateJson();
  DontDestory::Instances()->LoadSceneFakeAsync(PaintSceneName, false);
  ph::Destroy(GetNode());
}

void NumPaintGlobal::LimtScale(float minScale, float maxScale) {
  if (auto* gestures = GetNode()->GetComponentInChildren<ph::TouchGestures>(true)) gestures->SetScaleLimits(minScale, maxScale);
}

PH_COMPONENT(NumberPaint) {
  Field("paintGlobal_Res", &NumberPaint::paintGlobal_Res);
  Field("suiteStar", &NumberPaint::suiteStar);
}

PH_COMPONENT(NumPaintGlobal) {
  Field("color_Str", &NumPaintGlobal::color_Str);
  Field("leftDown_Tf", &NumPaintGlobal::leftDown_Tf);
  Field("rightUp_Tf", &NumPaintGlobal::rightUp_Tf);
  Field("back_Btn", &NumPaintGlobal::back_Btn);
  Field("win_Effect", &NumPaintGlobal::win_Effect);
  Field("board_Pad", &NumPaintGlobal::board_Pad);
  Field("board_phone", &NumPaintGlobal::board_phone);
  Method("LoadScene", &NumPaintGlobal::LoadScene);
}
