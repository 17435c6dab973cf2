#include "placement/TouchItem.h"

#include <algorithm>

#include "placement/MoveCam.h"
#include "placement/TouchUtil.h"
#include "platform/assets/Registry.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Physics.h"

// ---- TouchItem ----

void TouchItem::DragMove() {
  GetNode()->SetPosition({touchPos.x + offset.x, touchPos.y + offset.y, touchPos.z + offset.z});
}

void TouchItem::OnEnable() { TouchFrame::Instances()->touchItems.emplace_back(this); }

void TouchItem::OnDisable() {
  if (!TouchFrame::HasInstance()) return;
  TouchFrame* frame = TouchFrame::Instances();
  std::erase(frame->touchItems, ph::Ref<TouchItem>(this));
  // An item switched off while held would otherwise keep its finger counted for the rest of the run
  // (the ending touch no longer finds it), which keeps the tray's scroll view off.
  if (FingerID != -1) {
    if (!releasing_) {  // a release under way has counted it already and raises its touch-up
      frame->fingerCount -= 1;
      frame->owedRelease_.emplace_back(this);
    }
    FingerID = -1;
    touchOn = false;
  }
}

void TouchItem::Follow(const ph::Touch& touch) {
  float z = GetNode()->Position().z;
  touchPos = TouchFrame::TouchWorld(touch.position, z);
  if (hitUI) return;
  if (canMove) DragMove();
  OnTouchDrag();
}

// ---- TouchFrame ----

ph::Vector3 TouchFrame::TouchWorld(ph::Vector2 screen, float z) {
  ph::Camera* cam = ph::Camera::Main();
  if (!cam) return {screen.x, screen.y, z};
  ph::Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  return {w.x, w.y, z};
}

void TouchFrame::Update() {
  if (uint64_t resets = ph::Input::ResetCount(); resets != inputResets_) {
    inputResets_ = resets;
    ReleaseAllHeld();
    MoveCam::Instances()->FingerLost();
  }
  if (!owedRelease_.empty()) FinishReleases();
  const std::vector<ph::Touch>& touches = ph::Input::Touches();
  if (touches.empty()) return;

  // Held items follow first (the ending touch included), so a release sees the last position.
  held_.clear();
  for (auto& ref : touchItems)
    if (TouchItem* item = ref.Get(); item && item->touchOn) held_.push_back(ref);
  for (auto& ref : held_) {
    for (const ph::Touch& t : touches) {
      TouchItem* item = ref.Get();  // a hook of an earlier item may have switched this one off
      if (!item || !item->touchOn || !item->IsActiveAndEnabled()) break;
      if (t.fingerId == item->FingerID) item->Follow(t);
    }
  }

  for (const ph::Touch& t : touches) {
    if (t.phase == ph::TouchPhase::Began) Began(t);
    else if (t.phase == ph::TouchPhase::Ended) Ended(t);
    // Moved, stationary and cancelled touches are not dispatched; a cancelled touch keeps its item.
  }
  MoveCam::Instances()->PanFrame();
}

void TouchFrame::Began(const ph::Touch& t) {
  ph::Camera* cam = ph::Camera::Main();
  TouchItem* item = nullptr;
  if (cam) {
    ph::RaycastHit hit;
    ph::Ray ray = cam->ScreenPointToRay({t.position.x, t.position.y, 0});
    if (ph::Physics::Raycast(ray, hit)) item = hit.node()->GetComponent<TouchItem>();
  }
  if (!item || !item->IsActiveAndEnabled()) {
    MoveCam::Instances()->TouchDown(t);
    return;
  }
  // A held item ignores other fingers before its UI flag is touched: a second finger over UI must not
  // mark the holding finger's item, or that finger's release would never find it.
  if (item->FingerID != -1) return;
  item->hitUI = item->ignoreUI ? false : placement::PointerOverUI(t.position);
  if (item->hitUI) return;  // neither grabbed nor panned

  placement::PlayClick();
  item->FingerID = t.fingerId;
  fingerCount += 1;
  item->startTouchPos = TouchWorld(t.position, item->GetNode()->Position().z);
  item->touchPos = item->startTouchPos;
  item->touchOn = true;
  item->MyOnTouchDown.Invoke();
}

void TouchFrame::Ended(const ph::Touch& t) {
  for (size_t i = 0; i < touchItems.size(); ++i) {
    TouchItem* item = touchItems[i].Get();
    if (!item || item->FingerID != t.fingerId || item->hitUI) continue;
    Release(item, true);
    break;
  }
  MoveCam::Instances()->TouchUp(t);
}

void TouchFrame::Release(TouchItem* item, bool mayClick) {
  fingerCount -= 1;
  item->releasing_ = true;
  ph::Vector2 a{item->startTouchPos.x, item->startTouchPos.y}, b{item->touchPos.x, item->touchPos.y};
  ph::Ref<TouchItem> keep(item);
  if (mayClick && (a - b).SqrMagnitude() < 1e-10f) item->MyOnTouchClick.Invoke();
  if ((item = keep.Get()) != nullptr) {
    item->releasing_ = false;
    item->touchOn = false;
    item->FingerID = -1;
    item->MyOnTouchUp.Invoke();
  }
}

void TouchFrame::ReleaseAllHeld() {
  held_.clear();
  for (auto& ref : touchItems)
    if (TouchItem* item = ref.Get(); item && item->FingerID != -1) held_.push_back(ref);
  for (auto& ref : held_)
    if (TouchItem* item = ref.Get(); item && item->FingerID != -1) Release(item, false);
}

void TouchFrame::FinishReleases() {
  // A touch-up may switch off another held item, which then owes one too: walk a copy.
  owedScratch_.swap(owedRelease_);
  for (auto& ref : owedScratch_) {
    TouchItem* item = ref.Get();
    if (!item || item->touchOn) continue;  // gone, or taken by a finger again (a pooled prop handed out)
    if (!item->IsActiveAndEnabled()) {
      owedRelease_.push_back(ref);  // still switched off
      continue;
    }
    item->MyOnTouchUp.Invoke();
  }
  owedScratch_.clear();
}

PH_COMPONENT(TouchItem) {
  Field("FingerID", &TouchItem::FingerID);
  Field("canMove", &TouchItem::canMove);
  Field("touchOn", &TouchItem::touchOn);
  Field("ignoreUI", &TouchItem::ignoreUI);
  Field("hitUI", &TouchItem::hitUI);
  Field("MyOnTouchDown", &TouchItem::MyOnTouchDown);
  Field("MyOnTouchClick", &TouchItem::MyOnTouchClick);
  Field("MyOnTouchUp", &TouchItem::MyOnTouchUp);
  Field("offset", &TouchItem::offset);
}

PH_COMPONENT(TouchFrame) {}
