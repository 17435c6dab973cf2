#include "platform/input/PointerCallbacks.h"

#include <vector>

#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

namespace ph {

namespace {

// The collider nearest the main camera under the pointer, or null.
ColliderBase* Under(Vector2 screen) {
  Camera* cam = Camera::Main();
  if (!cam) return nullptr;
  auto hits = Physics::PickAll(*cam, screen);
  return hits.empty() ? nullptr : hits.front().collider;
}

// Calls `fn` on every enabled component of the node. The components are taken first: a callback may add,
// remove, disable or destroy any of them, or the node.
template <class Fn>
void Send(Node* node, Fn fn) {
  if (!node) return;
  std::vector<Ref<Component>> targets;
  targets.reserve(static_cast<size_t>(node->ComponentCount()));
  for (int i = 0; i < node->ComponentCount(); ++i) targets.emplace_back(node->GetComponentAt(i));
  for (auto& r : targets)
    if (Component* c = r.Get(); c && !c->IsDestroyPending() && c->IsActiveAndEnabled()) fn(c);
}

}  // namespace

void PointerCallbacks::Reset() {
  pressed_.Reset();
  pressedNode_.Reset();
  hover_.Reset();
  hoverNode_.Reset();
}

void PointerCallbacks::Frame(bool hoverWithoutPress) {
  bool down = Input::GetMouseButtonDown(0);
  bool held = Input::GetMouseButton(0);
  bool up = Input::GetMouseButtonUp(0);
  Vector2 pos = Input::MousePosition();

  ColliderBase* under = nullptr;
  bool looked = false;
  auto look = [&] {
    if (!looked) under = Under(pos);
    looked = true;
    return under;
  };

  // Enter/exit follow a real mouse always, a finger only while it is down (up to its release frame).
  ColliderBase* now = (hoverWithoutPress || held || down || up) ? look() : nullptr;
  if (now != hover_.Get()) {
    Send(hoverNode_.Get(), [](Component* c) { c->OnMouseExit(); });
    hover_ = now;
    hoverNode_ = now ? now->GetNode() : nullptr;
    Send(hoverNode_.Get(), [](Component* c) { c->OnMouseEnter(); });
  }

  if (down) {
    ColliderBase* hit = look();
    pressed_ = hit;
    pressedNode_ = hit ? hit->GetNode() : nullptr;
    Send(pressedNode_.Get(), [](Component* c) { c->OnMouseDown(); });
  } else if (held) {
    Send(pressedNode_.Get(), [](Component* c) { c->OnMouseDrag(); });
  }

  if (up) {
    Ref<Node> node = pressedNode_;
    Ref<ColliderBase> pressed = pressed_;
    pressed_.Reset();
    pressedNode_.Reset();
    if (node) {
      Send(node.Get(), [](Component* c) { c->OnMouseUp(); });
      // Looked up afresh: the release callbacks may have moved or switched off colliders.
      if (pressed && node && Under(pos) == pressed.Get())
        Send(node.Get(), [](Component* c) { c->OnMouseUpAsButton(); });
    }
  }
}

}  // namespace ph
