/*
 * Adapts the layout to pointer, room and screen: an element grows under the pointer, a map button
 * is hidden once a room has loaded, and cameras give up screen space to the notch and the banner.
 * NotchScreen holds the view rectangle and lives across loads; NotchScreen_Cam copies it at start,
 * then follows the rotation and banner events until it is destroyed.
 */
#include "props/LayoutWidgets.h"

#include "ads/AdMobBannerAds.h"
#include "platform/assets/Registry.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "shell/FindHelper.h"
#include "shell/MyEvent.h"

void UIChange::OnPointerEnter(ph::PointerEventData&) { GetNode()->SetLocalScale({1.2f, 1.2f, 1.2f}); }
void UIChange::OnPointerExit(ph::PointerEventData&) { GetNode()->SetLocalScale({1, 1, 1}); }

void MyUI::Start() {
  bigMap = FindHelper::FindChild(GetNode(), "BigMap_Btn");
  MyEvent::Instances()->LoadSceneDone.AddListener(this, &MyUI::Hide);
}

void MyUI::Hide(SceneNameType) {
  if (ph::Node* b = bigMap.Get()) b->SetActive(false);
}

void NotchScreen::Awake() {
  nowCamRect = {0, 0, 1, 1};
  ph::World::Current()->KeepAcrossLoads(GetNode()->Root());
}

namespace {
// All zeros stands for not computed yet in the two cached rects.
bool Unset(const ph::Rect& r) { return r.x == 0 && r.y == 0 && r.width == 0 && r.height == 0; }
}  // namespace

ph::Rect NotchScreen::LandScapeLeftRect() {
  if (Unset(left_)) {
    float w = static_cast<float>(ph::Screen::Width());
    left_ = {ph::Screen::SafeArea().x / w, 0, 1, 1};
  }
  return left_;
}

ph::Rect NotchScreen::LandScapeRightRect() {
  if (Unset(right_)) {
    float w = static_cast<float>(ph::Screen::Width());
    ph::Rect safe = ph::Screen::SafeArea();
    // Right edge of the safe area as a share of the width: 0 + 2508 of 2640 pixels gives 0.95.
    right_ = {0, 0, (safe.x + safe.width) / w, 1};
  }
  return right_;
}

void NotchScreen_Cam::Start() {
  if (!cam) cam = GetComponent<ph::Camera>();
  // Set before the banner height below, since this replaces the whole rect.
  if (ph::Camera* c = cam.Get()) c->rect = NotchScreen::Instances()->nowCamRect;
  NotchScreen::Instances()->onScreenRotate.AddListener(this, &NotchScreen_Cam::SetCamRect);
  MyEvent::Instances()->BannerHeightInPixel.AddListener(this, &NotchScreen_Cam::SetSizeH);
  // A banner already up announced its height before this camera listened.
  if (AdMobBannerAds::HasInstance())
    if (float h = AdMobBannerAds::Instances()->HeightInPixels(); h > 0) SetSizeH(h);
}

void NotchScreen_Cam::OnDestroy() {
  // Either singleton may be gone before the camera, so HasInstance is asked first.
  if (NotchScreen::HasInstance()) NotchScreen::Instances()->onScreenRotate.RemoveListener(this, &NotchScreen_Cam::SetCamRect);
  if (MyEvent::HasInstance()) MyEvent::Instances()->BannerHeightInPixel.RemoveListener(this, &NotchScreen_Cam::SetSizeH);
}

void NotchScreen_Cam::SetCamRect(ph::Rect r) {
  if (ph::Camera* c = cam.Get()) c->rect = r;
}

void NotchScreen_Cam::SetSizeH(float h) {
  ph::Camera* c = cam.Get();
  if (!c) return;
  float screen = static_cast<float>(ph::Screen::Height());
  if (!(screen > 0)) return;
  ph::Rect r = c->rect;
  // A 150 pixel banner on a 2000 pixel screen leaves 0.925 of the height.
  r.height = std::clamp((screen - h) / screen, 0.0f, 1.0f);  // a bogus height must not flip the view
  c->rect = r;
}

PH_COMPONENT(UIChange) {}
PH_COMPONENT(MyUI) { Field("bigMap", &MyUI::bigMap); }
PH_COMPONENT(NotchScreen) { Field("screenOrientation", &NotchScreen::screenOrientation); }
PH_COMPONENT(NotchScreen_Cam) {
  Field("cam", &NotchScreen_Cam::cam);
  Method("SetSizeH", &NotchScreen_Cam::SetSizeH);
}
