/*
 * Turns a collider's press and release callbacks into press, release and click events. The press
 * stores its screen position, and the release compares its own with it through the main camera, so
 * a pointer that slid too far raises no click. Unless ignoreUI is set, a pointer over UI raises
 * none of the three.
 */
#include "placement/MyCollButton.h"

#include "placement/TouchUtil.h"
#include "platform/assets/Registry.h"
#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"

void MyCollButton::Start() {
  if (!GetComponent<ph::ColliderBase>()) GetNode()->AddComponent<ph::BoxCollider>();
}

void MyCollButton::OnMouseDown() {
  if (!canClick) return;
  placement::PlayClick();
  pressScreen = ph::Input::MousePosition();
  if (!ignoreUI && placement::PointerOverUI(pressScreen)) return;
  OnMouseDown_.Invoke();
}

void MyCollButton::OnMouseUp() {
  ph::Vector2 release = ph::Input::MousePosition();
  if (!ignoreUI && placement::PointerOverUI(release)) return;
  // A release listener may destroy this button, so members are used below only while this
  // reference still resolves.
  ph::Ref<MyCollButton> self(this);
  OnMouseUp_.Invoke();
  if (!self) return;
  ph::Camera* cam = ph::Camera::Main();
  if (!cam) return;
  ph::Vector3 a = cam->ScreenToWorldPoint({pressScreen.x, pressScreen.y, 0});
  ph::Vector3 b = cam->ScreenToWorldPoint({release.x, release.y, 0});
  if ((a.xy() - b.xy()).Magnitude() < 0.5f && canClick) {
    touchPos = {b.x, b.y, GetNode()->Position().z};
    OnMouseClick.Invoke();
  }
}

PH_COMPONENT(MyCollButton) {
  Field("canClick", &MyCollButton::canClick);
  Field("ignoreUI", &MyCollButton::ignoreUI);
  Field("OnMouseDown_", &MyCollButton::OnMouseDown_);
  Field("OnMouseUp_", &MyCollButton::OnMouseUp_);
  Field("OnMouseClick", &MyCollButton::OnMouseClick);
}
