// A scroll view: the content rectangle moves under a viewport by dragging, wheel and inertia.
//
// Elastic ends let the content be pulled past its bounds (with growing resistance) and spring it back
// once the pointer lets go; inertia keeps it gliding after a fling, slowing by decelerationRate per second.
// Switching the component off while a drag runs ends that drag and stops the motion: the rest of that
// drag does nothing, even when the component is switched on again before the finger lifts. Times are
// real (unscaled) seconds.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/ui/EventSystem.h"

namespace ph {

class RectTransform;

class ScrollRect : public Component,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // null: this node's rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;         // seconds the spring-back takes, roughly
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 1.0f;   // canvas units per wheel step, times 30
  Vector2 velocity;                 // canvas units per second
  Event<Vector2> onValueChanged;    // the normalized position, when the content moved

  // 0 at the left / bottom end of the content, 1 at the right / top end.
  Vector2 NormalizedPosition() const;
  void SetNormalizedPosition(Vector2 v);
  float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
  float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float v);
  void SetVerticalNormalizedPosition(float v);
  void StopMovement() { velocity = {}; }
  bool IsDragging() const { return dragging_; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  RectTransform* ViewRect() const;
  // Bounds of the view and of the content, in the view's local space.
  void UpdateBounds();
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  void SetNormalized(float value, int axis);
  bool LocalCursor(const PointerEventData& e, Vector2& out) const;

  Bounds viewBounds_, contentBounds_, prevViewBounds_, prevContentBounds_;
  Vector2 pointerStartLocal_, contentStartPosition_, prevPosition_;
  bool dragging_ = false;
  int dragPointer_ = -1;
  bool scrolling_ = false;
  bool hasPrev_ = false;
};

}  // namespace ph
