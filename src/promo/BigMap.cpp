/*
 * Shows a sideways-scrolling town over the current room and turns presses on it into pans, glides
 * and taps. ShowBigMap passes through an interstitial ad to ContinueShow, which puts the room's
 * camera and canvases away; BackToScene restores them from what ContinueShow saved, so the two
 * must stay in step. Update follows one press from down to release, and a release without net
 * movement goes to TapAt, which looks for a collider under the pointer. Buildings find their store
 * link in a table filled on first use and open it behind the parental gate.
 */
#include "promo/BigMap.h"

#include <functional>

#include "ads/AdMobInterstitialAds.h"
#include "parents/InAppReview.h"
#include "parents/ParentVerify.h"
#include "platform/assets/Registry.h"
#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Canvas.h"
#include "promo/CPNS.h"
#include "promo/QuitPanel.h"

namespace CPNS {

namespace {
std::map<std::string, MySystem>& Table() {
  static std::map<std::string, MySystem> table;
  return table;
}
bool& TableFilled() {
  static bool filled = false;
  return filled;
}
}  // namespace

// The flag, not the table's size, says whether the details were read, so an empty details table is
// not read again on the next call. When two rows share an appName, the later one wins.
std::map<std::string, MySystem>& MyGameAdress::MyAdress() {
  if (!TableFilled()) {
    TableFilled() = true;
    auto& details = AppDetailsCtrl::Instances();
    details.GetAppDetail("");  // reads the table once
    for (const AppDetail& d : details.allAppDetails) Table()[d.appName] = {d.link_ios, d.link_google};
  }
  return Table();
}

void MyGameAdress::Reset() {
  Table().clear();
  TableFilled() = false;
}

// ---- the map

void BigMap::Start() {
  if (ph::Button* b = back_Btn.Get()) b->onClick.AddListener(this, &BigMap::BackToScene);
}

void BigMap::ShowBigMap() {
  ph::Ref<BigMap> self(this);
  // The ad may end after the map is gone, so the callback holds a Ref and resolves it on arrival.
  AdMobInterstitialAds::Instances()->ShowAds([self] {
    if (BigMap* me = self.Get()) me->ContinueShow();
  });
}

namespace {
ph::Ref<ph::Camera>& RoomCamera() {
  static ph::Ref<ph::Camera> cam;
  return cam;
}
}  // namespace

BigMap* BigMap::Find() {
  if (BigMap* known = instance.Get()) return known;
  ph::World* w = ph::World::Current();
  BigMap* found = nullptr;
  if (w)
    w->ForEachNode([&](ph::Node* n) {
      found = n->GetComponent<BigMap>();
      // Returning false ends the walk. It must end at the first hit, because found is overwritten
      // for each node visited.
      return found == nullptr;
    }, true);
  if (found) instance = found;
  return found;
}

void BigMap::ContinueShow() {
  // A second run while shown would save the parked position and the disabled state as the room's
  // own, and would forget the canvases already hidden.
  if (Shown()) return;
  if (ph::Camera* main = ph::Camera::Main()) {
    RoomCamera() = main;
    mainCamPos = main->GetNode()->Position();
    main->GetNode()->SetPosition({0, 0, 100});
    // Our cameras draw what lies behind them too: off it goes while the map shows.
    mainCamWasOn_ = main->Enabled();
    main->SetEnabled(false);
  }
  // Overlay and camera canvases draw over every camera: the room's are put away while the map shows.
  hiddenCanvases_.clear();
  if (ph::World* w = ph::World::Current()) {
    ph::Node* me = GetNode();
    w->ForEachNode([&](ph::Node* n) {
      // The map's own, the gate's and the quit panel's canvases stay.
      for (ph::Node* up = n; up; up = up->Parent())
        if (up == me || up->GetComponent<CPManager>() || up->GetComponent<QuitTime>()) return true;
      // Canvases the room had already switched off are not recorded, so BackToScene does not turn
      // them on.
      if (auto* c = n->GetComponent<ph::Canvas>(); c && c->Enabled() && c->IsRootCanvas()) {
        c->SetEnabled(false);
        hiddenCanvases_.emplace_back(c);
      }
      return true;
    }, false);
  }
  GetNode()->SetActive(true);
}

void BigMap::BackToScene() {
  for (auto& c : hiddenCanvases_)
    if (ph::Canvas* canvas = c.Get()) canvas->SetEnabled(true);
  hiddenCanvases_.clear();
  camTween.Kill();
  // Forgets a press still held, so that its release after the map is shown again is neither a
  // glide nor a tap.
  pressed_ = false;
  if (ph::Camera* main = RoomCamera().Get()) {
    main->GetNode()->SetPosition(mainCamPos);
    main->SetEnabled(mainCamWasOn_);
  }
  RoomCamera() = {};
  GetNode()->SetActive(false);
}

// The pointer in the map camera's own frame: it does not move when the camera does.
ph::Vector3 BigMap::PointerWorld() const {
  ph::Vector2 p = ph::Input::MousePosition();
  ph::Node* n = BMCam.Get();
  ph::Camera* cam = n ? n->GetComponent<ph::Camera>() : nullptr;
  if (!cam) return {p.x / 100.0f, p.y / 100.0f, 0};
  // With the camera at x 5, a pointer at world x 7 gives 2. Once a pan moves the camera to 4, the
  // same pixel lies at 6 and still gives 2, so panning does not feed back into the next
  // difference.
  return cam->ScreenToWorldPoint({p.x, p.y, 0}) - n->Position();
}

void BigMap::TapAt(ph::Vector2 screen) {
  ph::Node* n = BMCam.Get();
  ph::Camera* cam = n ? n->GetComponent<ph::Camera>() : nullptr;
  if (!cam) return;
  ph::Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  ph::Component* hit = nullptr;
  // Searches depth first, parents before children, and the first match in hierarchy order wins
  // whatever its depth on screen. Inactive branches are skipped, and a collider without one of the
  // three components does not stop the search.
  std::function<void(ph::Node*)> visit = [&](ph::Node* d) {
    if (hit || !d->ActiveInHierarchy()) return;
    auto* c = d->GetComponent<ph::Collider2D>();
    if (c && c->OverlapPoint({w.x, w.y})) {
      if (auto* m = d->GetComponent<MapItem>()) hit = m;
      else if (auto* b = d->GetComponent<BM_Back>()) hit = b;
      else if (auto* r = d->GetComponent<BM_HaoPing>()) hit = r;
    }
    for (int i = 0; i < d->ChildCount() && !hit; ++i) visit(d->GetChild(i));
  };
  visit(GetNode());
  // Acts after the walk is over, since the back sign deactivates the very tree being walked.
  if (auto* m = dynamic_cast<MapItem*>(hit)) m->Tapped();
  else if (auto* b = dynamic_cast<BM_Back*>(hit)) b->Tapped();
  else if (auto* r = dynamic_cast<BM_HaoPing*>(hit)) r->Tapped();
}

namespace {
bool GateOpen() {
  ph::World* world = ph::World::Current();
  ParentVerify* gate = world ? world->FindFirst<ParentVerify>() : nullptr;
  return gate && gate->GetNode()->ActiveInHierarchy();
}
}  // namespace

bool BigMap::IsTap() const {
  ph::Vector3 d = nowRefPos - startRefPos;
  // Compares squared length, so the limit is 0.00001 units between the press and release points.
  return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

void BigMap::Update() {
  ph::Node* cam = BMCam.Get();
  if (!cam) return;
  // While the grown-ups' gate asks, a press is the gate's: no pan, and no tap on a building behind it.
  if (ph::Input::GetMouseButtonDown(0) && !GateOpen()) {
    camTween.Kill();
    pressed_ = true;
    startRefPos = lastRefPos = nowRefPos = PointerWorld();
  } else if (pressed_ && ph::Input::GetMouseButton(0)) {
    nowRefPos = PointerWorld();
    ph::Vector3 p = cam->Position();
    cam->SetPosition({p.x - (nowRefPos.x - lastRefPos.x), p.y, p.z});
    disBetweenFrame = lastRefPos.x - nowRefPos.x;
    lastRefPos = nowRefPos;
  } else if (pressed_ && ph::Input::GetMouseButtonUp(0)) {
    pressed_ = false;
    nowRefPos = PointerWorld();
    if (disBetweenFrame != 0) {
      // The glide goes on in the direction of the last held frame: a step of 0.2 adds 1 unit over
      // 0.06 seconds. A pointer resting before release leaves a step of 0 and no glide.
      camTween = ph::Tweens::MoveX(cam, cam->Position().x + 5 * disBetweenFrame, std::abs(disBetweenFrame) * 0.3f);
    }
    disBetweenFrame = 0;
    if (IsTap()) TapAt(ph::Input::MousePosition());
  }
}

// ---- buildings and signs

void MapItem::Start() {
  if (GetNode()->ChildCount() == 0) return;
  ph::Node* top = GetNode()->GetChild(0);
  // Moves the first child alone; TapAt reads the collider beside MapItem on the parent, so the
  // bobbing does not shift the tap area.
  bob_ = ph::Tweens::LocalMoveY(top, top->LocalPosition().y + 0.2f, 0.7f)
             .SetEase(ph::Ease::OutQuad)
             .SetLoops(-1, ph::LoopType::Yoyo);
}

void MapItem::Tapped() {
  auto& table = MyGameAdress::MyAdress();
  // Uses find because operator[] would add an empty entry for an unknown name.
  auto it = table.find(itemName);
  if (it == table.end()) {
    ph::Log::Warning("map building \"" + itemName + "\" names no app in the address table");
    return;
  }
  OpenGuarded(it->second.android);
}

void BM_Bg::Start() {
  if (auto* box = GetComponent<ph::BoxCollider2D>()) width = box->size.x * GetNode()->LossyScale().x;
}

void BM_Bg::Update() {
  BigMap* map = BigMap::Find();
  ph::Node* cam = map ? map->BMCam.Get() : nullptr;
  if (!cam) return;
  ph::Vector3 p = GetNode()->Position();
  // With the camera at 0, a tile at 50.1 jumps to -43.5. The period is below the 100 units between
  // the two limits, so a tile that has just jumped is not sent straight back.
  float dx = p.x - cam->Position().x;
  if (dx > 50)
    GetNode()->SetPosition({p.x - BigMap::kTilePeriod, p.y, 0});
  else if (dx < -50)
    GetNode()->SetPosition({p.x + BigMap::kTilePeriod, p.y, 0});
}

void BM_Back::Tapped() {
  if (BigMap* map = BigMap::Find()) map->BackToScene();
}

void BM_HaoPing::Tapped() { InAppReview::Instances()->Review(); }

std::string BigMap_Btn::DeveloperPage() {
  // A closed store and an empty setting both fall back to the built-in page.
  std::string page = ph::PrefsStore::IsOpen() ? ph::PrefsStore::GetString("promo.developerPage") : std::string();
  return page.empty() ? "https://play.google.com/store/apps/developer?id=Playhouse+Makers" : page;
}

void BigMap_Btn::Start() {
  if (auto* b = GetComponent<ph::Button>()) b->onClick.AddListener(this, &BigMap_Btn::OnClick);
}

void BigMap_Btn::OnClick() { OpenGuarded(DeveloperPage()); }

}  // namespace CPNS

using namespace CPNS;

PH_COMPONENT(BigMap) {
  Field("back_Btn", &BigMap::back_Btn);
  Field("BMCam", &BigMap::BMCam);
  Method("ShowBigMap", &BigMap::ShowBigMap);
  Method("ContinueShow", &BigMap::ContinueShow);
  Method("BackToScene", &BigMap::BackToScene);
}
PH_COMPONENT(MapItem) { Field("itemName", &MapItem::itemName); }
PH_COMPONENT(BM_Bg) {}
PH_COMPONENT(BM_Back) {}
PH_COMPONENT(BM_HaoPing) {}
PH_COMPONENT(BigMap_Btn) { Method("OnClick", &BigMap_Btn::OnClick); }
