/*
 * Turns each frame's touches, mouse hover and wheel into handler calls on UI nodes.
 * ProcessPointers raycasts a pointer, stores the hit in that pointer's PointerEventData, and runs
 * the enter/exit, press, drag and release steps, which read and update that same record from frame
 * to frame. Those steps reach components through the Execute and HandlerNode templates, which pick
 * out the enabled components implementing a given interface. Handlers may destroy or disable
 * nodes, so the steps hold Ref handles and read them again after calls. EventSystem answers
 * queries from the same UISystem state, and EventTrigger passes the calls on to its event lists.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"

namespace ph {

namespace {

// Counts constructed EventSystem components, disabled ones included. Set against the list of
// enabled ones, it tells a scene with no event system (defaults apply) from one whose event system
// is switched off.
int g_eventSystemsAlive = 0;

// Which handler interface each dispatch uses, and the trigger entry it maps to.
template <class H> struct HandlerTraits;
// Ties a handler interface to its trigger type and its member function, so one Execute template
// serves them all. The primary template is only declared, so using an interface that has no entry
// here fails to compile.
#define PH_HANDLER(H, TYPE, CALL)                                                   \
  template <> struct HandlerTraits<H> {                                             \
    static constexpr EventTriggerType kType = EventTriggerType::TYPE;               \
    static void Call(H& h, PointerEventData& e) { h.CALL(e); }                      \
  };
PH_HANDLER(PointerEnterHandler, PointerEnter, OnPointerEnter)
PH_HANDLER(PointerExitHandler, PointerExit, OnPointerExit)
PH_HANDLER(PointerDownHandler, PointerDown, OnPointerDown)
PH_HANDLER(PointerUpHandler, PointerUp, OnPointerUp)
PH_HANDLER(PointerClickHandler, PointerClick, OnPointerClick)
PH_HANDLER(InitializePotentialDragHandler, InitializePotentialDrag, OnInitializePotentialDrag)
PH_HANDLER(BeginDragHandler, BeginDrag, OnBeginDrag)
PH_HANDLER(DragHandler, Drag, OnDrag)
PH_HANDLER(EndDragHandler, EndDrag, OnEndDrag)
PH_HANDLER(ScrollHandler, Scroll, OnScroll)
#undef PH_HANDLER

template <class H>
H* HandlerOf(Component* c) {
  if (c->IsDestroyPending() || !c->IsActiveAndEnabled()) return nullptr;
  H* h = dynamic_cast<H*>(c);
  if (!h) return nullptr;
  // An EventTrigger implements every handler interface, so the cast above always succeeds for it.
  // Checking its entries keeps it from swallowing other events: with only a PointerClick entry it
  // is no DragHandler, and the search for one goes on to its parents.
  if (auto* t = dynamic_cast<EventTrigger*>(c); t && !t->Handles(HandlerTraits<H>::kType)) return nullptr;
  return h;
}

template <class H>
bool CanHandle(const Node* n) {
  if (!n || !n->ActiveInHierarchy()) return false;
  for (int i = 0, k = n->ComponentCount(); i < k; ++i)
    if (HandlerOf<H>(n->GetComponentAt(i))) return true;
  return false;
}

// Calls every handler of type H on `node`; true when there was one. Handlers may change anything.
template <class H>
bool Execute(Node* node, PointerEventData& e) {
  if (!node || !node->ActiveInHierarchy()) return false;
  // Handles are gathered before anything is called, because a handler may add or remove components
  // and upset iteration by index.
  std::vector<Ref<Component>> found;
  for (int i = 0, k = node->ComponentCount(); i < k; ++i) {
    Component* c = node->GetComponentAt(i);
    if (HandlerOf<H>(c)) found.emplace_back(c);
  }
  for (auto& ref : found) {
    Component* c = ref.Get();
    if (!c) continue;
    // Tested again just before the call: an earlier handler on this node may have disabled this
    // component or removed its trigger entry.
    if (H* h = HandlerOf<H>(c)) HandlerTraits<H>::Call(*h, e);
  }
  // True even if an early handler disabled the rest, so the event still counts as taken by this
  // node.
  return !found.empty();
}

// The nearest node from `node` up that handles H.
template <class H>
Node* HandlerNode(Node* node) {
  for (Node* n = node; n; n = n->Parent())
    if (CanHandle<H>(n)) return n;
  return nullptr;
}

// Sends H up from `node` to the first node that handles it; returns that node.
template <class H>
Node* ExecuteHierarchy(Node* node, PointerEventData& e) {
  std::vector<Ref<Node>> chain;
  for (Node* n = node; n; n = n->Parent()) chain.emplace_back(n);
  for (auto& ref : chain) {
    Node* n = ref.Get();
    // The handle is read again after the call because the handler may have destroyed the node, so
    // the result can be null although the event was delivered.
    if (n && Execute<H>(n, e)) return ref.Get();
  }
  return nullptr;
}

// Nearest node that is an ancestor of both, where a node counts as its own ancestor. For a button
// and the panel holding it the answer is the panel, so moving between them enters or exits the
// button alone.
Node* CommonRoot(Node* a, Node* b) {
  if (!a || !b) return nullptr;
  for (Node* x = a; x; x = x->Parent())
    for (Node* y = b; y; y = y->Parent())
      if (x == y) return x;
  return nullptr;
}

bool ShouldStartDrag(Vector2 press, Vector2 now, float threshold, bool useThreshold) {
  if (!useThreshold) return true;
  // Compares squares, which spares a root. With a threshold of 10, a move of (6, 8) gives 36 + 64
  // = 100 and starts the drag, as reaching the threshold is enough.
  return (press - now).SqrMagnitude() >= threshold * threshold;
}

void RemoveHovered(PointerEventData& d, Node* n) {
  auto& h = d.hovered;
  h.erase(std::remove_if(h.begin(), h.end(), [n](const Ref<Node>& r) { return !r || r.Get() == n; }), h.end());
}

// Enter / exit for a pointer that is now over `enter` (null: over nothing).
void HandleEnterExit(PointerEventData& d, Node* enter) {
  // Held as a handle because the exit handlers below may destroy the node about to be entered; the
  // raw pointer is taken from it again afterwards.
  Ref<Node> target(enter);
  if (!enter || !d.pointerEnter) {
    // Reached when the pointer leaves everything, or when the node it was over is gone or was
    // never set. Whatever is still hovered gets its exit, from a copy, so handlers already see the
    // list empty.
    std::vector<Ref<Node>> leaving = d.hovered;
    d.hovered.clear();
    for (auto& r : leaving)
      if (Node* n = r.Get()) Execute<PointerExitHandler>(n, d);
    if (!target) {
      d.pointerEnter = nullptr;
      return;
    }
  }
  enter = target.Get();
  if (!enter) return;
  if (d.pointerEnter && d.pointerEnter.Get() == enter) return;
  Node* common = CommonRoot(d.pointerEnter.Get(), enter);
  // Both paths are fixed before any handler runs, so reparenting during an exit cannot change who
  // is entered. Each runs from the innermost node up and stops below the common ancestor, which
  // stays hovered without a new event.
  std::vector<Ref<Node>> exits, enters;
  for (Node* t = d.pointerEnter.Get(); t && t != common; t = t->Parent()) exits.emplace_back(t);
  for (Node* t = enter; t && t != common; t = t->Parent()) enters.emplace_back(t);
  for (auto& r : exits)
    if (Node* n = r.Get()) {
      Execute<PointerExitHandler>(n, d);
      RemoveHovered(d, n);
    }
  // Set between the two passes: exit handlers still see the old node here, enter handlers the new
  // one.
  d.pointerEnter = target;
  for (auto& r : enters)
    if (Node* n = r.Get()) {
      Execute<PointerEnterHandler>(n, d);
      d.hovered.push_back(r);
    }
}

RaycastResult RaycastFirst(Vector2 screen) {
  static std::vector<RaycastResult> hits;
  hits.clear();
  UISystem::S().Raycast(screen, hits, true);
  return hits.empty() ? RaycastResult{} : hits.front();
}

void ProcessPress(PointerEventData& d) {
  d.eligibleForClick = true;
  d.delta = {};
  d.dragging = false;
  // Restored on each press before the potential-drag handler runs at the end, since that handler
  // may clear it for this press.
  d.useDragThreshold = true;
  d.pressPosition = d.position;
  d.pointerPressRaycast = d.pointerCurrentRaycast;
  d.Reset();
  Ref<Node> over = d.pointerCurrentRaycast.node;
  // Enter comes before down, so a finger that lands on a node hovers it first, as a mouse would.
  HandleEnterExit(d, over.Get());
  Node* pressed = ExecuteHierarchy<PointerDownHandler>(over.Get(), d);
  if (!pressed) pressed = HandlerNode<PointerClickHandler>(over.Get());
  double now = Time::UnscaledTime();
  if (pressed && d.pointerPress.Get() == pressed && now - d.clickTime < 0.3) ++d.clickCount;
  else d.clickCount = 1;
  d.clickTime = now;
  d.pointerPress = pressed;
  d.rawPointerPress = over;
  // Searched from the hit node, independently of the pressed one: a button inside a scroll view
  // can take the press while the scroll view takes the drag.
  d.pointerDrag = HandlerNode<DragHandler>(over.Get());
  if (Node* drag = d.pointerDrag.Get()) Execute<InitializePotentialDragHandler>(drag, d);
}

// Order is up, then click or end drag, then clearing the press state. A canceled touch still gets
// up and end drag, so handlers can undo their pressed look, but no click.
void ProcessRelease(PointerEventData& d, bool canceled) {
  if (Node* p = d.pointerPress.Get()) Execute<PointerUpHandler>(p, d);
  Node* clickHandler = HandlerNode<PointerClickHandler>(d.pointerCurrentRaycast.node.Get());
  // Read again after the up handler, which may have destroyed the node. The click needs this node
  // to be the click handler under the pointer now, so sliding off a button before letting go
  // cancels it.
  Node* pressed = d.pointerPress.Get();
  if (!canceled && pressed && pressed == clickHandler && d.eligibleForClick && !d.dragging)
    Execute<PointerClickHandler>(pressed, d);
  if (Node* drag = d.pointerDrag.Get(); drag && d.dragging) Execute<EndDragHandler>(drag, d);
  d.eligibleForClick = false;
  d.pointerPress = nullptr;
  d.rawPointerPress = nullptr;
  d.dragging = false;
  d.pointerDrag = nullptr;
}

void ProcessDrag(PointerEventData& d) {
  // A pointer held still sends no drag events, and with the threshold switched off a drag still
  // waits for the first movement.
  if (!d.IsPointerMoving() || !d.pointerDrag) return;
  if (!d.dragging && ShouldStartDrag(d.pressPosition, d.position, EventSystem::DragThresholdPixels(), d.useDragThreshold)) {
    if (Node* drag = d.pointerDrag.Get()) Execute<BeginDragHandler>(drag, d);
    // Set after the begin call, so IsDragging() is still false inside OnBeginDrag. The first
    // OnDrag follows in the same frame.
    d.dragging = true;
  }
  if (!d.dragging) return;
  // A drag takes the pointer from what it pressed: that gets its up now, and no click follows.
  if (d.pointerPress && d.pointerPress.Get() != d.pointerDrag.Get()) {
    if (Node* p = d.pointerPress.Get()) Execute<PointerUpHandler>(p, d);
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
  }
  d.eligibleForClick = false;
  if (Node* drag = d.pointerDrag.Get()) Execute<DragHandler>(drag, d);
}

}  // namespace

// ---- processing, once per frame after input ----

void UISystem::ProcessPointers() {
  if (g_eventSystemsAlive > 0 && eventSystems.empty()) return;  // the scene's event system is switched off
  Sync(false);
  std::vector<Touch> touches = Input::Touches();  // a copy: handlers may reset input
  Vector2 mouse = Input::MousePosition();
  bool mouseMoved = lastMouseKnown && mouse != lastMouse;
  lastMouse = mouse;
  lastMouseKnown = true;

  for (const Touch& t : touches) {
    if (t.fingerId != 0) hoverActive = false;  // a real finger: nothing hovers
    PointerEventData& d = pointers[t.fingerId];
    d.pointerId = t.fingerId;
    // Must be worked out before position is overwritten below, as it uses the previous one. A new
    // touch has no previous position, hence zero.
    d.delta = t.phase == TouchPhase::Began ? Vector2{} : t.position - d.position;
    d.position = t.position;
    d.scrollDelta = {};
    d.pointerCurrentRaycast = RaycastFirst(t.position);
    bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    if (t.phase == TouchPhase::Began) {
      ProcessPress(d);
    } else {
      HandleEnterExit(d, d.pointerCurrentRaycast.node.Get());
      // Movement that arrives together with the release sends no drag event; the drag simply ends.
      if (!released) ProcessDrag(d);
    }
    if (released) {
      // A press made before a dialog opened is let go under it, but is no click.
      if (Input::IsModal()) d.eligibleForClick = false;
      ProcessRelease(d, t.phase == TouchPhase::Canceled);
      // A hovering mouse keeps what it is over; a finger that lifts leaves everything.
      if (!(t.fingerId == 0 && hoverActive)) {
        HandleEnterExit(d, nullptr);
        pointers.erase(t.fingerId);
      }
    }
  }

  // Once hovering, the raycast runs even while the mouse rests, so UI that moves or appears under
  // it still gets enter and exit.
  if (touches.empty() && Input::MousePresent() && (mouseMoved || hoverActive)) {
    hoverActive = true;
    PointerEventData& d = pointers[0];
    d.pointerId = 0;
    d.delta = mouse - d.position;
    d.position = mouse;
    d.pointerCurrentRaycast = RaycastFirst(mouse);
    HandleEnterExit(d, d.pointerCurrentRaycast.node.Get());
  }

  Vector2 scroll = Input::MouseScrollDelta();
  if (scroll.SqrMagnitude() > 0) {
    // A fresh event, so scrolling leaves the stored press and hover state of pointer 0 untouched.
    PointerEventData e;
    e.pointerId = 0;
    e.position = mouse;
    e.scrollDelta = scroll;
    e.pointerCurrentRaycast = RaycastFirst(mouse);
    ExecuteHierarchy<ScrollHandler>(e.pointerCurrentRaycast.node.Get(), e);
  }
}

// ---- PointerEventData ----

namespace {
// Null both for an overlay canvas and when no canvas was hit.
const Camera* CameraOf(const RaycastResult& r) {
  Canvas* c = r.canvas.Get();
  return c ? c->EventCamera() : nullptr;
}
}  // namespace

const Camera* PointerEventData::EnterEventCamera() const { return CameraOf(pointerCurrentRaycast); }
const Camera* PointerEventData::PressEventCamera() const { return CameraOf(pointerPressRaycast); }

// ---- EventSystem ----

EventSystem::EventSystem() { ++g_eventSystemsAlive; }

EventSystem::~EventSystem() {
  --g_eventSystemsAlive;
  UISystem::Remove(UISystem::S().eventSystems, this);
}

void EventSystem::OnEnable() {
  UISystem::S().EnsureAttached();
  UISystem::Add(UISystem::S().eventSystems, this);
}

void EventSystem::OnDisable() { UISystem::Remove(UISystem::S().eventSystems, this); }

EventSystem* EventSystem::Current() {
  auto& v = UISystem::S().eventSystems;
  return v.empty() ? nullptr : v.front();
}

float EventSystem::DragThresholdPixels() {
  EventSystem* es = Current();
  float base = static_cast<float>(es ? es->pixelDragThreshold : 10);
  float dpi = Screen::Dpi();
  // Only scales up: a base of 10 becomes 20 at 320 dpi and stays 10 at 96 dpi.
  return base * std::max(1.0f, dpi / 160.0f);
}

bool EventSystem::IsPointerOverUI(Vector2 screen) {
  static std::vector<RaycastResult> hits;
  hits.clear();
  UISystem::S().Raycast(screen, hits, true);
  return !hits.empty();
}

bool EventSystem::IsPointerOverUI(int pointerId) {
  const PointerEventData* p = Pointer(pointerId);
  // A lifted finger's record has been erased, so the answer for it is false.
  return p && p->pointerEnter;
}

void EventSystem::RaycastAll(Vector2 screen, std::vector<RaycastResult>& out) {
  out.clear();
  UISystem::S().Raycast(screen, out, false);
}

const PointerEventData* EventSystem::Pointer(int pointerId) {
  auto& m = UISystem::S().pointers;
  auto it = m.find(pointerId);
  return it == m.end() ? nullptr : &it->second;
}

// ---- EventTrigger ----

Event<PointerEventData*>& EventTrigger::On(EventTriggerType type) {
  for (auto& e : triggers)
    if (e.eventID == type) return e.callback;
  // Growing the list may move its entries, so a reference returned earlier must not be kept across
  // this. The new entry also makes Handles() true, so the trigger takes this event type even
  // before a listener is added.
  triggers.push_back({type, {}});
  return triggers.back().callback;
}

bool EventTrigger::Handles(EventTriggerType type) const {
  for (auto& e : triggers)
    if (e.eventID == type) return true;
  return false;
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData& e) {
  // Each list is invoked from a copy: a listener may add entries and so move the lists.
  for (size_t i = 0; i < triggers.size(); ++i)
    if (triggers[i].eventID == type) {
      Event<PointerEventData*> callback = triggers[i].callback;
      callback.Invoke(&e);
    }
}

}  // namespace ph
