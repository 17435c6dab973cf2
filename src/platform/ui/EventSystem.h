// Pointer events for the UI.
//
// Each frame, right after input is read, every touch (the mouse is finger 0) is raycast against the UI
// graphics: topmost first, raycast targets only; inactive nodes, disabled graphics and graphics under a
// canvas group that blocks nothing or is not interactable are passed over; rectangles clipped away by a
// RectMask2D are not hit. Then, for each pointer, by finger id:
//   enter / exit   to every node from the one under the pointer up to the first one already entered;
//   down           to the nearest node from the hit one up that handles it (or, failing that, the
//                  nearest click handler becomes the pressed node);
//   begin drag     once the pointer is more than the drag threshold from where it went down, to the
//                  nearest drag handler above the pressed point; then drag every frame it moves, and end
//                  drag on release;
//   up             to the pressed node on release, or when a drag takes the pointer from it;
//   click          on release, when the pressed node is also the click handler under the pointer and no
//                  drag started.
// Handlers are components implementing the interfaces below; only active and enabled ones are called.
// A handler may switch off or destroy anything (its own node too): the event system holds handles.
// A real mouse also hovers (enter / exit without a button) when it moves with no touch down.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace ph {

class Camera;
class Canvas;
class Graphic;

struct RaycastResult {
  Ref<Node> node;        // the graphic's node
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;    // its root canvas
  Vector2 screenPosition;
  Vector3 worldPosition;  // on the graphic's plane
  int depth = 0;          // draw index in its canvas (higher is drawn later)
  bool IsValid() const { return static_cast<bool>(node); }
};

class PointerEventData {
 public:
  int pointerId = 0;              // finger id; the mouse is 0
  Vector2 position;               // screen pixels, bottom-left origin
  Vector2 delta;                  // since the last event of this pointer
  Vector2 pressPosition;          // where it went down
  Vector2 scrollDelta;            // mouse wheel steps (scroll events)
  Ref<Node> pointerEnter;         // the node hit now (the graphic's node)
  Ref<Node> pointerPress;         // the node that took the press (down or click handler)
  Ref<Node> rawPointerPress;      // the node hit at the press
  Ref<Node> pointerDrag;          // the node that takes the drag
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<Node>> hovered;  // nodes that got enter and no exit yet, innermost first
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;   // a potential-drag handler may clear it (sliders drag at once)
  int clickCount = 0;
  double clickTime = 0;           // real seconds of the last click

  // The camera of the canvas under the pointer / pressed (null: overlay), for RectTransformUtility.
  const Camera* EnterEventCamera() const;
  const Camera* PressEventCamera() const;
  bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
  bool IsDragging() const { return dragging; }
  // Marks the event as handled (handlers of the same event still run; for callers that check it).
  void Use() { used_ = true; }
  bool Used() const { return used_; }
  void Reset() { used_ = false; }

 private:
  bool used_ = false;
};

// Handler interfaces: a component implements the ones it wants alongside Component.
class PointerEnterHandler { public: virtual ~PointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData& e) = 0; };
class PointerExitHandler { public: virtual ~PointerExitHandler() = default; virtual void OnPointerExit(PointerEventData& e) = 0; };
class PointerDownHandler { public: virtual ~PointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
class PointerUpHandler { public: virtual ~PointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
class PointerClickHandler { public: virtual ~PointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
// At the press, to the node that would take a drag (scroll views stop their inertia here).
class InitializePotentialDragHandler { public: virtual ~InitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData& e) = 0; };
class BeginDragHandler { public: virtual ~BeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
class DragHandler { public: virtual ~DragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
class EndDragHandler { public: virtual ~EndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };
// Mouse wheel over the node.
class ScrollHandler { public: virtual ~ScrollHandler() = default; virtual void OnScroll(PointerEventData& e) = 0; };

// Settings of the pointer handling, and the queries on it. A scene may hold one EventSystem component
// (the enabled one is current); without it the defaults hold. Switching the current one off stops
// pointer events (hit tests still answer).
class EventSystem : public Component {
 public:
  // Distance in pixels a pointer must move from its press before a drag begins, at 160 dpi; scaled by
  // the screen's dpi above that (never below this value).
  int pixelDragThreshold = 10;

  static EventSystem* Current();
  // The drag threshold in screen pixels now.
  static float DragThresholdPixels();

  // True when at least one raycast-target UI graphic is under the screen point.
  static bool IsPointerOverUI(Vector2 screen);
  // True when the pointer with this finger id is down or hovering over a UI graphic (as of its last event).
  static bool IsPointerOverUI(int pointerId);
  // Every graphic under the point, topmost first.
  static void RaycastAll(Vector2 screen, std::vector<RaycastResult>& out);
  // The pointer's state while it is down (or hovering, for the mouse); null otherwise. Valid until the
  // next input phase.
  static const PointerEventData* Pointer(int pointerId);

  EventSystem();
  ~EventSystem() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

enum class EventTriggerType {
  PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick,
  InitializePotentialDrag, BeginDrag, Drag, EndDrag, Scroll,
};

// Binds pointer events on its node to event lists (content files bind methods to them). It handles only
// the event types it has entries for, so a trigger for presses leaves drags to a scroll view above it.
class EventTrigger : public Component,
                     public PointerEnterHandler,
                     public PointerExitHandler,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public InitializePotentialDragHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler,
                     public ScrollHandler {
 public:
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    Event<PointerEventData*> callback;
  };
  std::vector<Entry> triggers;

  // The entry for a type, added when missing.
  Event<PointerEventData*>& On(EventTriggerType type);
  bool Handles(EventTriggerType type) const;

  void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
  void OnInitializePotentialDrag(PointerEventData& e) override { Fire(EventTriggerType::InitializePotentialDrag, e); }
  void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }
  void OnScroll(PointerEventData& e) override { Fire(EventTriggerType::Scroll, e); }

 private:
  void Fire(EventTriggerType type, PointerEventData& e);
};

}  // namespace ph
