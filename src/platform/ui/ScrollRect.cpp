/*
 * Moves a content rectangle under a view by changing the content's position. Both are measured as
 * bounds in the view's local space, and the correction that keeps the content over the view is
 * worked out from those bounds, so UpdateBounds has to run before CalculateOffset. Pointer events
 * place the content directly; LateUpdate then springs it back or lets it glide, derives the fling
 * velocity from the movement between frames and raises the change event.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace ph {

namespace {

float Axis(Vector3 v, int a) { return a == 0 ? v.x : v.y; }
float Axis(Vector2 v, int a) { return a == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int a, float f) { (a == 0 ? v.x : v.y) = f; }

// Resistance of an elastic end: the further past the end, the less the content follows.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  float s = overStretching < 0 ? -1.0f : 1.0f;
  // Nears viewSize but does not reach it: with a view of 400, a pull of 100 gives about 48 and a
  // pull of 400 about 142.
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * s;
}

// Critically damped spring towards `target` (velocity carried between calls).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::fmax(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x), so a long frame brings the value close to the target instead of flinging
  // it away.
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // No overshoot past the target.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}

bool SameBounds(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }

}  // namespace

RectTransform* ScrollRect::ViewRect() const {
  if (RectTransform* v = viewport.Get()) return v;
  return RectTransform::Of(GetNode());
}

void ScrollRect::OnEnable() {
  RectTransform::GetOrAdd(GetNode());
  // Keeps the next LateUpdate from deriving a velocity or an event from positions stored before
  // the component was switched off.
  hasPrev_ = false;
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  dragPointer_ = -1;
  scrolling_ = false;
  velocity = {};
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = ViewRect();
  RectTransform* c = content.Get();
  if (!view) return;
  Rect vr = view->GetRect();
  viewBounds_ = Bounds(Vector3(vr.center().x, vr.center().y, 0), Vector3(vr.width, vr.height, 0));
  if (!c) {
    contentBounds_ = Bounds();
    return;
  }
  // Corners go through world space because view and content may have different parents; taking the
  // extremes of all four gives an upright box even for rotated content.
  Vector3 w[4];
  c->GetWorldCorners(w);
  Matrix4 toView = view->GetNode()->WorldToLocal();
  Vector3 mn = toView.MultiplyPoint(w[0]), mx = mn;
  for (int i = 1; i < 4; ++i) {
    Vector3 p = toView.MultiplyPoint(w[i]);
    mn = Vector3::Min(mn, p);
    mx = Vector3::Max(mx, p);
  }
  mn.z = mx.z = 0;
  contentBounds_ = Bounds::FromMinMax(mn, mx);
  // Content smaller than the view behaves as if it filled it, placed by its pivot.
  Vector3 size = contentBounds_.size(), center = contentBounds_.center;
  Vector2 pivot = c->Pivot();
  Vector3 excess = viewBounds_.size() - size;
  if (excess.x > 0) {
    // With a view 400 wide, content 100 wide and pivot.x 0, the centre moves right by 150, so the
    // left edge stays and the box grows to the right.
    center.x -= excess.x * (pivot.x - 0.5f);
    size.x = viewBounds_.size().x;
  }
  if (excess.y > 0) {
    center.y -= excess.y * (pivot.y - 0.5f);
    size.y = viewBounds_.size().y;
  }
  contentBounds_ = Bounds(center, size);
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Vector3 mn = contentBounds_.min(), mx = contentBounds_.max();
  Vector3 vmn = viewBounds_.min(), vmx = viewBounds_.max();
  if (horizontal) {
    float lo = mn.x + delta.x, hi = mx.x + delta.x;
    if (lo > vmn.x) offset.x = vmn.x - lo;
    else if (hi < vmx.x) offset.x = vmx.x - hi;
  }
  if (vertical) {
    float lo = mn.y + delta.y, hi = mx.y + delta.y;
    if (hi < vmx.y) offset.y = vmx.y - hi;
    else if (lo > vmn.y) offset.y = vmn.y - lo;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content.Get();
  if (!c) return;
  Vector2 cur = c->AnchoredPosition();
  if (!horizontal) position.x = cur.x;
  if (!vertical) position.y = cur.y;
  if (position != cur) {
    c->SetAnchoredPosition(position);
    // LateUpdate compares and stores the bounds after this move, so they must match the new
    // position.
    UpdateBounds();
  }
}

bool ScrollRect::LocalCursor(const PointerEventData& e, Vector2& out) const {
  RectTransform* view = ViewRect();
  return view && RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.position, out);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!IsActiveAndEnabled() || !content) return;
  if (dragging_ && e.pointerId != dragPointer_) return;  // one finger scrolls at a time
  UpdateBounds();
  if (!LocalCursor(e, pointerStartLocal_)) return;
  contentStartPosition_ = content->AnchoredPosition();
  dragging_ = true;
  dragPointer_ = e.pointerId;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.pointerId != dragPointer_ || !IsActiveAndEnabled() || !content) return;
  Vector2 local;
  if (!LocalCursor(e, local)) return;
  UpdateBounds();
  // Measured from the start of the drag, not from the last event, so the resistance applies once
  // to the whole pull and does not build up.
  Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
  Vector2 offset = CalculateOffset(position - content->AnchoredPosition());
  // This puts the content exactly on its end; the elastic case then gives back part of the
  // overshoot.
  position += offset;
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.pointerId != dragPointer_) return;
  dragging_ = false;
  dragPointer_ = -1;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!IsActiveAndEnabled() || !content) return;
  UpdateBounds();
  // Wheel away from the user shows what lies above (or, scrolling sideways, to the right).
  Vector2 d{e.scrollDelta.x, -e.scrollDelta.y};
  // With one axis to scroll, the stronger wheel direction drives it, so a sideways wheel also
  // moves a vertical list.
  if (vertical && !horizontal) {
    if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
    d.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
    d.y = 0;
  }
  Vector2 position = content->AnchoredPosition() + d * (30.0f * scrollSensitivity);
  // Elastic content may pass its ends here; LateUpdate pulls it back, with scrolling_ tripling the
  // spring's smoothing time for that frame.
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->AnchoredPosition());
  scrolling_ = true;
  SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  // Pending layout can still resize the content, so it has to run before the bounds are measured.
  UISystem::S().RunPendingLayout();
  UpdateBounds();
  float dt = Time::UnscaledDeltaTime();
  Vector2 offset = CalculateOffset({0, 0});
  if (!dragging_ && (offset != Vector2{} || velocity != Vector2{}) && dt > 0) {
    Vector2 position = c->AnchoredPosition();
    for (int a = 0; a < 2; ++a) {
      float& v = a == 0 ? velocity.x : velocity.y;
      if (movementType == MovementType::Elastic && Axis(offset, a) != 0) {
        float speed = v;
        float smooth = scrolling_ ? elasticity * 3.0f : elasticity;
        float cur = Axis(position, a);
        SetAxis(position, a, SmoothDamp(cur, cur + Axis(offset, a), speed, smooth, dt));
        if (std::fabs(speed) < 1) speed = 0;
        v = speed;
      } else if (inertia) {
        // The power makes the slowdown independent of the frame rate: at 0.135, a speed of 1000
        // falls to about 367 after half a second.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        SetAxis(position, a, Axis(position, a) + v * dt);
      } else {
        v = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      offset = CalculateOffset(position - c->AnchoredPosition());
      position += offset;
    }
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0 && hasPrev_) {
    Vector2 newVelocity = (c->AnchoredPosition() - prevPosition_) / dt;
    // The newest speed gets a weight of dt * 10, a fifth at 0.02 seconds, so a single uneven frame
    // does not decide the fling.
    velocity = Vector2::Lerp(velocity, newVelocity, dt * 10);
  }
  if (!horizontal) velocity.x = 0;
  if (!vertical) velocity.y = 0;
  Vector2 now = c->AnchoredPosition();
  bool changed = !hasPrev_ || !SameBounds(viewBounds_, prevViewBounds_) ||
                 !SameBounds(contentBounds_, prevContentBounds_) || now != prevPosition_;
  prevViewBounds_ = viewBounds_;
  prevContentBounds_ = contentBounds_;
  prevPosition_ = now;
  bool first = !hasPrev_;
  hasPrev_ = true;
  scrolling_ = false;
  if (changed && !first) onValueChanged.Invoke(NormalizedPosition());
}

Vector2 ScrollRect::NormalizedPosition() const {
  const_cast<ScrollRect*>(this)->UpdateBounds();
  Vector2 out;
  for (int a = 0; a < 2; ++a) {
    float csize = Axis(contentBounds_.size(), a), vsize = Axis(viewBounds_.size(), a);
    float cmin = Axis(contentBounds_.min(), a), vmin = Axis(viewBounds_.min(), a);
    float v;
    // With nothing hidden there is no length to divide by, so the answer is 0 or 1. Otherwise,
    // content 800 long starting at -300 under a view 400 long starting at -200 gives 100 / 400 =
    // 0.25.
    if (csize <= vsize || std::fabs(csize - vsize) < 1e-4f) v = vmin > cmin ? 1.0f : 0.0f;
    else v = (vmin - cmin) / (csize - vsize);
    SetAxis(out, a, v);
  }
  return out;
}

void ScrollRect::SetNormalized(float value, int axis) {
  RectTransform* c = content.Get();
  if (!c) return;
  UpdateBounds();
  float hidden = Axis(contentBounds_.size(), axis) - Axis(viewBounds_.size(), axis);
  // Reverses NormalizedPosition: with 400 hidden, a view starting at -200 and a value of 0.25, the
  // content has to start at -300.
  float targetMin = Axis(viewBounds_.min(), axis) - value * hidden;
  float shift = targetMin - Axis(contentBounds_.min(), axis);
  if (std::fabs(shift) > 0.01f) {
    // Move in the view's space, converted to the content's parent space.
    Node* view = ViewRect()->GetNode();
    Node* parent = c->GetNode()->Parent();
    Vector3 dirView = axis == 0 ? Vector3(shift, 0, 0) : Vector3(0, shift, 0);
    Vector3 worldDelta = view->LocalToWorld().MultiplyVector(dirView);
    Vector3 localDelta = parent ? parent->WorldToLocal().MultiplyVector(worldDelta) : worldDelta;
    Vector3 lp = c->GetNode()->LocalPosition();
    // Unlike SetContentAnchoredPosition, this also moves an axis whose horizontal or vertical flag
    // is off.
    c->GetNode()->SetLocalPosition(lp + localDelta);
  }
  // A glide left running would carry the content away from the value just set.
  SetAxis(velocity, axis, 0);
  UpdateBounds();
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
  SetNormalized(v.x, 0);
  SetNormalized(v.y, 1);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalized(v, 0); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalized(v, 1); }

}  // namespace ph
