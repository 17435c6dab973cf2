#include "platform/input/Input.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "platform/core/World.h"
#include "platform/input/PointerCallbacks.h"

namespace ph {

namespace {

constexpr int kButtons = 3;
constexpr int kKeys = static_cast<int>(KeyCode::Count);

struct Queued {
  enum Kind { TouchEv, MouseMove, MouseButton, MouseScroll, Key } kind = TouchEv;
  int id = 0;  // finger id, button
  TouchPhase phase = TouchPhase::Began;
  bool down = false;
  Vector2 pos;
  KeyCode key = KeyCode::None;
};

struct State {
  World* world = nullptr;
  World::HookId hook = 0;
  std::deque<Queued> queue;

  std::vector<Touch> real;  // real fingers, in landing order
  bool mouseTouchOn = false;
  Touch mouseTouch;
  std::vector<Touch> all;      // every touch of this frame
  std::vector<Touch> touches;  // what the game sees this frame (all of them unless a modal layer is up)

  bool physHeld[kButtons] = {}, physDown[kButtons] = {}, physUp[kButtons] = {};
  Vector2 physPos;
  int primary = -1;  // real finger driving the mouse
  bool primaryDown = false, primaryUp = false;
  Vector2 mousePos, scroll;
  bool mousePresent = false, physicalMouse = false;

  bool keyHeld[kKeys] = {}, keyDown[kKeys] = {}, keyUp[kKeys] = {};
  PointerCallbacks pointer;

  // The modal gate. The query outlives resets and worlds; the rest is input state.
  bool (*modalQuery)() = nullptr;
  bool modal = false;                 // as asked at the start of this frame
  std::vector<int> hiddenFingers;     // fingers the game does not see until they lift
  bool gameHeld[kButtons] = {}, gameDown[kButtons] = {}, gameUp[kButtons] = {};
  bool buttonHidden[kButtons] = {};   // held, but not for the game, until released
  std::optional<Vector2> callbackPos;  // the pointer of the collider callback running now
};

State& S() {
  static State s;
  return s;
}

void EnsureAttached() {
  World* cur = World::Current();
  if (cur && S().world != cur) Input::Attach(*cur);
}

Touch* FindReal(int id) {
  for (auto& t : S().real)
    if (t.fingerId == id) return &t;
  return nullptr;
}

bool IsOver(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

// What already changed this frame, so later events for the same thing wait for the next frame.
struct Seen {
  enum Mark : uint8_t { None, MovesOnly, Changed, Blocked };
  std::vector<std::pair<int, Mark>> fingers;
  Mark mouse = None;
  bool keys[kKeys] = {};
  Mark& Finger(int id) {
    for (auto& f : fingers)
      if (f.first == id) return f.second;
    fingers.push_back({id, None});
    return fingers.back().second;
  }
};

// Applies one queued event; false when it must wait for the next frame.
bool Apply(const Queued& e, Seen& seen) {
  State& s = S();
  switch (e.kind) {
    case Queued::TouchEv: {
      Seen::Mark& m = seen.Finger(e.id);
      bool isMove = e.phase == TouchPhase::Moved;
      if (m == Seen::Blocked || m == Seen::Changed || (m == Seen::MovesOnly && !isMove)) {
        m = Seen::Blocked;
        return false;
      }
      Touch* t = FindReal(e.id);
      switch (e.phase) {
        case TouchPhase::Stationary:
          return true;
        case TouchPhase::Began:
        case TouchPhase::Moved:
          if (!t) {
            s.real.push_back({e.id, e.pos, {}, TouchPhase::Began});
            m = Seen::Changed;
          } else {
            // A second "began" of a finger already down is a move (a backend hiccup).
            t->deltaPosition += e.pos - t->position;
            t->position = e.pos;
            if (t->deltaPosition.SqrMagnitude() > 0) t->phase = TouchPhase::Moved;
            m = Seen::MovesOnly;
          }
          s.mousePresent = true;
          return true;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
          if (!t) return true;
          t->deltaPosition += e.pos - t->position;
          t->position = e.pos;
          t->phase = e.phase;
          m = Seen::Changed;
          return true;
      }
      return true;
    }
    case Queued::MouseMove:
      if (seen.mouse == Seen::Changed || seen.mouse == Seen::Blocked) {
        seen.mouse = Seen::Blocked;
        return false;
      }
      s.physPos = e.pos;
      s.mousePos = e.pos;
      s.mousePresent = s.physicalMouse = true;
      seen.mouse = Seen::MovesOnly;
      return true;
    case Queued::MouseButton: {
      if (e.id < 0 || e.id >= kButtons) return true;
      if (seen.mouse == Seen::Changed || seen.mouse == Seen::Blocked) {
        seen.mouse = Seen::Blocked;
        return false;
      }
      s.physPos = e.pos;
      s.mousePos = e.pos;
      s.mousePresent = s.physicalMouse = true;
      if (s.physHeld[e.id] == e.down) return true;  // no change (a repeat)
      s.physHeld[e.id] = e.down;
      (e.down ? s.physDown : s.physUp)[e.id] = true;
      seen.mouse = Seen::Changed;
      return true;
    }
    case Queued::MouseScroll:
      s.scroll += e.pos;
      return true;
    case Queued::Key: {
      int k = static_cast<int>(e.key);
      if (k <= 0 || k >= kKeys) return true;
      if (seen.keys[k]) return false;
      if (s.keyHeld[k] == e.down) return true;  // auto-repeat
      s.keyHeld[k] = e.down;
      (e.down ? s.keyDown : s.keyUp)[k] = true;
      seen.keys[k] = true;
      return true;
    }
  }
  return true;
}

bool Hidden(int fingerId) {
  auto& h = S().hiddenFingers;
  return std::find(h.begin(), h.end(), fingerId) != h.end();
}

// What the game sees of this frame's pointers. While a modal layer (a platform dialog) is up, a pointer
// that lands stays unseen by the game until it lifts, even after the layer has gone. One that was down
// before goes on to its lift, so a carried prop is dropped as usual rather than stranded.
void GameView() {
  State& s = S();
  s.modal = s.modalQuery && s.modalQuery();
  std::erase_if(s.hiddenFingers, [&](int id) {
    return std::none_of(s.all.begin(), s.all.end(), [id](const Touch& t) { return t.fingerId == id; });
  });
  s.touches.clear();
  for (const Touch& t : s.all) {
    bool hidden = Hidden(t.fingerId);
    if (!hidden && s.modal && t.phase == TouchPhase::Began) {
      s.hiddenFingers.push_back(t.fingerId);
      hidden = true;
    }
    if (!hidden)
      s.touches.push_back(t);
    else if (IsOver(t.phase))
      std::erase(s.hiddenFingers, t.fingerId);
  }

  for (int b = 0; b < kButtons; ++b) {
    bool held = s.physHeld[b] || (b == 0 && s.primary >= 0);
    bool down = s.physDown[b] || (b == 0 && s.primaryDown);
    bool up = s.physUp[b] || (b == 0 && s.primaryUp);
    if (s.modal && down) s.buttonHidden[b] = true;
    if (s.buttonHidden[b]) {
      s.buttonHidden[b] = held;
      s.gameHeld[b] = s.gameDown[b] = s.gameUp[b] = false;
    } else {
      s.gameHeld[b] = held;
      s.gameDown[b] = down;
      s.gameUp[b] = up;
    }
  }
}

void Frame() {
  State& s = S();
  // Last frame's lifted fingers go; the rest have no news until an event says otherwise.
  std::erase_if(s.real, [](const Touch& t) { return IsOver(t.phase); });
  for (auto& t : s.real) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  if (s.mouseTouchOn && IsOver(s.mouseTouch.phase)) s.mouseTouchOn = false;
  std::fill(std::begin(s.physDown), std::end(s.physDown), false);
  std::fill(std::begin(s.physUp), std::end(s.physUp), false);
  std::fill(std::begin(s.keyDown), std::end(s.keyDown), false);
  std::fill(std::begin(s.keyUp), std::end(s.keyUp), false);
  s.primaryDown = s.primaryUp = false;
  s.scroll = {};

  // Apply what came in, in order; whatever must wait keeps its place for the next frame.
  Seen seen;
  std::deque<Queued> later;
  while (!s.queue.empty()) {
    Queued e = s.queue.front();
    s.queue.pop_front();
    if (!Apply(e, seen)) later.push_back(e);
  }
  s.queue = std::move(later);

  // The mouse as finger 0, only while no real finger is down.
  if (s.mouseTouchOn) {
    Touch& t = s.mouseTouch;
    t.deltaPosition = s.physPos - t.position;
    t.position = s.physPos;
    if (s.physUp[0])
      t.phase = TouchPhase::Ended;
    else
      t.phase = t.deltaPosition.SqrMagnitude() > 0 ? TouchPhase::Moved : TouchPhase::Stationary;
  } else if (s.physDown[0] && s.real.empty()) {
    s.mouseTouchOn = true;
    s.mouseTouch = {0, s.physPos, {}, TouchPhase::Began};
  }

  // The first real finger drives the mouse.
  if (s.primary >= 0) {
    Touch* t = FindReal(s.primary);
    if (!t) {
      s.primary = -1;
      s.primaryUp = true;
    } else {
      s.mousePos = t->position;
      if (IsOver(t->phase)) {
        s.primary = -1;
        s.primaryUp = true;
      }
    }
  } else {
    bool othersDown = false;
    for (auto& t : s.real)
      if (t.phase != TouchPhase::Began) othersDown = true;
    if (!othersDown && !s.real.empty()) {
      s.primary = s.real.front().fingerId;
      s.primaryDown = true;
      s.mousePos = s.real.front().position;
    }
  }

  s.all.clear();
  if (s.mouseTouchOn) s.all.push_back(s.mouseTouch);
  s.all.insert(s.all.end(), s.real.begin(), s.real.end());
  GameView();

  s.pointer.Frame(s.physicalMouse, s.modal);
}

void ClearState(State& s) {
  s.queue.clear();
  s.real.clear();
  s.all.clear();
  s.touches.clear();
  s.mouseTouchOn = false;
  std::fill(std::begin(s.physHeld), std::end(s.physHeld), false);
  std::fill(std::begin(s.physDown), std::end(s.physDown), false);
  std::fill(std::begin(s.physUp), std::end(s.physUp), false);
  std::fill(std::begin(s.keyHeld), std::end(s.keyHeld), false);
  std::fill(std::begin(s.keyDown), std::end(s.keyDown), false);
  std::fill(std::begin(s.keyUp), std::end(s.keyUp), false);
  s.primary = -1;
  s.primaryDown = s.primaryUp = false;
  s.mousePos = s.physPos = s.scroll = {};
  s.mousePresent = s.physicalMouse = false;
  s.modal = false;
  s.hiddenFingers.clear();
  for (int b = 0; b < kButtons; ++b) s.gameHeld[b] = s.gameDown[b] = s.gameUp[b] = s.buttonHidden[b] = false;
  s.pointer.Reset();
}

bool ValidButton(int b) { return b >= 0 && b < kButtons; }
int KeyIndex(KeyCode k) {
  int i = static_cast<int>(k);
  return i > 0 && i < kKeys ? i : 0;
}

}  // namespace

void Input::Attach(World& world) {
  State& s = S();
  if (s.world == &world) return;
  // A hook left in a previous world that still lives does nothing (it checks whose it is), so the old
  // world is never touched here: it may be gone.
  ClearState(s);
  s.world = &world;
  World* w = &world;
  s.hook = world.AddPhaseHook(Phase::Input, [w] {
    if (S().world == w) Frame();
  });
  world.AddShutdownHook([w] {
    State& st = S();
    if (st.world != w) return;
    ClearState(st);
    st.world = nullptr;
  });
}

int Input::TouchCount() {
  return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
  auto& t = S().touches;
  if (index < 0 || index >= static_cast<int>(t.size())) return {};
  return t[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::Touches() {
  return S().touches;
}

bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && S().gameDown[button]; }

bool Input::GetMouseButton(int button) { return ValidButton(button) && S().gameHeld[button]; }

bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && S().gameUp[button]; }

Vector2 Input::MousePosition() {
  State& s = S();
  return s.callbackPos ? *s.callbackPos : s.mousePos;
}

const std::vector<Touch>& Input::AllTouches() { return S().all; }

void Input::SetModalQuery(bool (*isModal)()) { S().modalQuery = isModal; }

bool Input::IsModal() { return S().modal; }

Vector2 Input::MouseScrollDelta() {
  return S().scroll;
}

bool Input::MousePresent() {
  return S().mousePresent;
}

bool Input::GetKeyDown(KeyCode key) {
  return S().keyDown[KeyIndex(key)];
}

bool Input::GetKey(KeyCode key) {
  return S().keyHeld[KeyIndex(key)];
}

bool Input::GetKeyUp(KeyCode key) {
  return S().keyUp[KeyIndex(key)];
}

bool Input::AnyKeyDown() {
  State& s = S();
  for (int i = 1; i < kKeys; ++i)
    if (s.keyDown[i]) return true;
  for (int b = 0; b < kButtons; ++b)
    if (s.gameDown[b]) return true;
  return false;
}

namespace {
void Enqueue(Queued::Kind kind, Vector2 pos, int id = 0, TouchPhase phase = TouchPhase::Began, bool down = false,
             KeyCode key = KeyCode::None) {
  EnsureAttached();
  S().queue.push_back(Queued{kind, id, phase, down, pos, key});
}
}  // namespace

void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 position) {
  Enqueue(Queued::TouchEv, position, fingerId, phase);
}
void Input::InjectMouseMove(Vector2 position) { Enqueue(Queued::MouseMove, position); }
void Input::InjectMouseButton(int button, bool down, Vector2 position) {
  Enqueue(Queued::MouseButton, position, button, TouchPhase::Began, down);
}
void Input::InjectMouseScroll(Vector2 delta) { Enqueue(Queued::MouseScroll, delta); }
void Input::InjectKey(KeyCode key, bool down) { Enqueue(Queued::Key, {}, 0, TouchPhase::Began, down, key); }

namespace {
uint64_t resetCount = 0;
}  // namespace

void Input::Reset() {
  ClearState(S());
  ++resetCount;
}

uint64_t Input::ResetCount() { return resetCount; }

namespace input_detail {
void SetCallbackPosition(const Vector2* position) {
  State& s = S();
  if (position)
    s.callbackPos = *position;
  else
    s.callbackPos.reset();
}
}  // namespace input_detail

}  // namespace ph
