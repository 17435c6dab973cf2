/*
 * Tracks whether pointers are over a control and which one holds it, turns that into a state and a
 * tint colour, and lets buttons and sliders act on input. Bind links an enabled control to its
 * graphic, and TintFor supplies the colour. Slider sends pointer input, values set from code and
 * the stored value through Set, which limits the value, places fill and handle by their anchors
 * and raises the event.
 */
#include "platform/ui/Selectable.h"

#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace ph {

// ---- Selectable ----

void Selectable::Awake() {
  RectTransform::GetOrAdd(GetNode());
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { Bind(targetGraphic.Get()); }

void Selectable::OnDisable() {
  Bind(nullptr);
  pointerInside_ = 0;
  pressedBy_ = -1;
}

void Selectable::Bind(Graphic* g) {
  // Another control may have taken over the old graphic since, so the link is cleared only while
  // it still points here.
  if (Graphic* old = bound_.Get(); old && old != g && old->tintBy_ == this) old->tintBy_ = nullptr;
  bound_ = g;
  if (g) g->tintBy_ = this;
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(GetNode()); }

Selectable::State Selectable::CurrentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (IsPressed()) return State::Pressed;
  if (pointerInside_ > 0) return State::Highlighted;
  return State::Normal;
}

Color Selectable::TintFor(bool groupsInteractable) const {
  if (transition != SelectionTransition::ColorTint) return Color::white();
  Color c = colors.normalColor;
  if (!interactable || !groupsInteractable) c = colors.disabledColor;
  else if (IsPressed()) c = colors.pressedColor;
  else if (pointerInside_ > 0) c = colors.highlightedColor;
  float k = colors.colorMultiplier;
  // Capped per channel, alpha included: a multiplier of 2 turns 0.78 into 1, not 1.56.
  return {std::fmin(1.0f, c.r * k), std::fmin(1.0f, c.g * k), std::fmin(1.0f, c.b * k), std::fmin(1.0f, c.a * k)};
}

void Selectable::OnPointerEnter(PointerEventData&) {
  if (bound_.Get() != targetGraphic.Get()) Bind(targetGraphic.Get());
  ++pointerInside_;
}

void Selectable::OnPointerExit(PointerEventData&) {
  // OnDisable resets the count while a pointer may still be inside; its later exit must not take
  // the count below zero.
  if (pointerInside_ > 0) --pointerInside_;
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (bound_.Get() != targetGraphic.Get()) Bind(targetGraphic.Get());
  if (!IsInteractable()) return;
  pressedBy_ = e.pointerId;
}

void Selectable::OnPointerUp(PointerEventData& e) {
  // Does not ask whether the control is interactable, so a press ends even if the control was
  // disabled meanwhile.
  if (pressedBy_ == e.pointerId) pressedBy_ = -1;
}

// ---- Button ----

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

// ---- Slider ----

void Slider::OnEnable() {
  Selectable::OnEnable();
  Set(value_, false);
}

float Slider::NormalizedValue() const {
  if (maxValue == minValue) return 0;
  return Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(minValue, maxValue, v)); }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
  // NaN compares unequal to everything, so storing it would make every later call look like a
  // change.
  if (!std::isfinite(v)) v = lo;
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  // Runs even when the value stays the same, since the limits or the direction may have changed.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis = vertical ? 1 : 0;
  float n = NormalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    Vector2 mn{0, 0}, mx{1, 1};
    // At 0.25 the fill spans 0 to 0.25 of its parent, or 0.75 to 1 when reversed.
    if (reversed) (axis == 0 ? mn.x : mn.y) = 1 - n;
    else (axis == 0 ? mx.x : mx.y) = n;
    fill->SetAnchors(mn, mx);
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vector2 mn{0, 0}, mx{1, 1};
    float at = reversed ? 1 - n : n;
    (axis == 0 ? mn.x : mn.y) = at;
    (axis == 0 ? mx.x : mx.y) = at;
    handle->SetAnchors(mn, mx);
  }
}

void Slider::UpdateDrag(const PointerEventData& e) {
  // The rectangle the value runs along: the handle's or the fill's container, else the slider's own.
  RectTransform* area = nullptr;
  // Anchors are fractions of the parent, so the pointer is measured in that same rectangle to
  // bring the handle to it.
  if (RectTransform* h = handleRect.Get()) area = RectTransform::Of(h->GetNode()->Parent());
  if (!area)
    if (RectTransform* f = fillRect.Get()) area = RectTransform::Of(f->GetNode()->Parent());
  if (!area) area = RectTransform::Of(GetNode());
  if (!area) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, e.position, local)) return;
  Rect r = area->GetRect();
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  float len = vertical ? r.height : r.width;
  if (len <= 0) return;
  // The local origin is the pivot, hence the subtraction: in an area 200 wide with a centred
  // pivot, x = -50 gives 50 / 200 = 0.25. Limits of 0 and 10 make that 2.5, or 7.5 when reversed.
  float t = Mathf::Clamp01(((vertical ? local.y - r.yMin() : local.x - r.xMin())) / len);
  SetNormalizedValue(reversed ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& e) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  UpdateDrag(e);
}

}  // namespace ph
