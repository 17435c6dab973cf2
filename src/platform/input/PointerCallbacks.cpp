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
  presses_.clear();
  hover_.Reset();
  hoverNode_.Reset();
}

void PointerCallbacks::Frame(bool hoverWithoutPress, bool modal) {
  bool held = Input::GetMouseButton(0), down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0);

  // Enter/exit follow a real mouse always, a finger only while it is down (up to its release frame).
  ColliderBase* now = !modal && (hoverWithoutPress || held || down || up) ? Under(Input::MousePosition()) : nullptr;
  if (now != hover_.Get()) {
    Send(hoverNode_.Get(), [](Component* c) { c->OnMouseExit(); });
    hover_ = now;
    hoverNode_ = now ? now->GetNode() : nullptr;
    Send(hoverNode_.Get(), [](Component* c) { c->OnMouseEnter(); });
  }

  // A copy: callbacks may reset input. Presses are looked up by finger each time for the same reason.
  std::vector<Touch> touches = Input::Touches();
  auto find = [this](int id) {
    for (size_t i = 0; i < presses_.size(); ++i)
      if (presses_[i].fingerId == id) return static_cast<int>(i);
    return -1;
  };
  for (const Touch& t : touches) {
    input_detail::SetCallbackPosition(&t.position);
    int at = find(t.fingerId);
    if (t.phase == TouchPhase::Began) {
      ColliderBase* hit = Under(t.position);
      Press p{t.fingerId, hit, hit ? hit->GetNode() : nullptr};
      if (at >= 0)
        presses_[static_cast<size_t>(at)] = p;
      else
        presses_.push_back(p);
      Send(p.node.Get(), [](Component* c) { c->OnMouseDown(); });
    } else if (at >= 0) {
      Press p = presses_[static_cast<size_t>(at)];
      if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        presses_.erase(presses_.begin() + at);
        if (p.node) {
          Send(p.node.Get(), [](Component* c) { c->OnMouseUp(); });
          // Looked up afresh: the release callbacks may have moved or switched off colliders. A lift
          // under a modal dialog is no tap: the child was answering the dialog, not the door under it.
          if (!modal && t.phase == TouchPhase::Ended && p.collider && p.node && Under(t.position) == p.collider.Get())
            Send(p.node.Get(), [](Component* c) { c->OnMouseUpAsButton(); });
        }
      } else {
        Send(p.node.Get(), [](Component* c) { c->OnMouseDrag(); });
      }
    }
  }
  input_detail::SetCallbackPosition(nullptr);
}

}  // namespace ph
