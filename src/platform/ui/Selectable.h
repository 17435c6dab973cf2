// Controls the pointer works: buttons and sliders, with a colour tint for their states.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/ui/EventSystem.h"

namespace ph {

class Graphic;
class RectTransform;

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
};

enum class SelectionTransition { None, ColorTint };

// Base of controls: interactable flag, pointer state, tint of a target graphic (drawn colour times the
// state's colour). A control that is not interactable, or whose component is disabled, takes no events;
// a non-interactable one still blocks the pointer (it is hit, it just does nothing).
class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool interactable = true;
  SelectionTransition transition = SelectionTransition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // null at start: the Graphic on the same node

  // The own flag and every canvas group above.
  bool IsInteractable() const;
  State CurrentState() const;
  bool IsPressed() const { return pressedBy_ >= 0 && pointerInside_ > 0; }

  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Graphic;
  Color TintFor(bool groupsInteractable) const;
  void Bind(Graphic* g);
  Ref<Graphic> bound_;
  int pointerInside_ = 0;
  int pressedBy_ = -1;  // finger id holding it down, -1 none
};

class Button : public Selectable, public PointerClickHandler {
 public:
  Event<> onClick;

  void OnPointerClick(PointerEventData& e) override;
  // Invokes onClick as a click would (when active and interactable).
  void Press();
};

class Slider : public Selectable, public InitializePotentialDragHandler, public DragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Ref<RectTransform> fillRect;    // stretched from the start to the value
  Ref<RectTransform> handleRect;  // placed at the value
  Direction direction = Direction::LeftToRight;
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  Event<float> onValueChanged;

  float Value() const { return value_; }
  // Clamps (and rounds with wholeNumbers); onValueChanged is raised when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float v);
  // For content files, whose fields may come in any order: stores the value as it is; it is clamped
  // when the slider is switched on.
  void SetStoredValue(float v) { value_ = v; }

  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

 protected:
  void OnEnable() override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e);
  float value_ = 0;
};

}  // namespace ph
