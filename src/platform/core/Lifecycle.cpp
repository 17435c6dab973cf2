// The lifecycle order, in one place. See the contract at the top of Node.h.
#include "platform/core/Lifecycle.h"

#include <algorithm>
#include <deque>

#include "platform/core/Node.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/World.h"

namespace ph {
namespace {
// Callbacks may add, remove or reparent anything: walk snapshots of handles, re-check each step.
// The snapshots live in reused buffers, one per nesting level, so switching a subtree on or off
// allocates nothing once warm.
template <class T>
class Snapshot {
 public:
  // Claims the current nesting level, then raises the counter, so a snapshot taken inside a
  // callback fills the next buffer instead of clearing this one. Levels rise by one, so adding a
  // single buffer is enough when the pool is too short.
  template <class Fill>
  explicit Snapshot(Fill fill) : depth_(Depth()++) {
    auto& pool = Pool();
    if (pool.size() <= depth_) pool.emplace_back();
    pool[depth_].clear();
    fill(pool[depth_]);
  }
  // Levels are given back like a stack, so snapshots must die in reverse order of creation. The
  // handles stay in the buffer until the level is used again.
  ~Snapshot() { --Depth(); }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  const std::vector<Ref<T>>& Items() const { return Pool()[depth_]; }

 private:
  static std::deque<std::vector<Ref<T>>>& Pool() {
    static std::deque<std::vector<Ref<T>>> pool;  // deque: deeper levels never move shallower ones
    return pool;
  }
  static size_t& Depth() {
    static size_t depth = 0;
    return depth;
  }
  size_t depth_;
};

// Returned without a copy or move, which the deleted copy constructor would refuse; the level is
// thus claimed and released once.
Snapshot<Component> ComponentsOf(Node* n) {
  return Snapshot<Component>([n](std::vector<Ref<Component>>& v) {
    for (int i = 0; i < n->ComponentCount(); ++i) v.emplace_back(n->GetComponentAt(i));
  });
}
Snapshot<Node> ChildrenOf(Node* n) {
  return Snapshot<Node>([n](std::vector<Ref<Node>>& v) {
    for (int i = 0; i < n->ChildCount(); ++i) v.emplace_back(n->GetChild(i));
  });
}
// A root node has no parent to ask, so its scene decides: it counts as active only while that
// scene is loaded.
bool ParentActive(const Node* n) {
  return n->Parent() ? n->Parent()->ActiveInHierarchy() : (n->GetScene() && n->GetScene()->IsLoaded());
}
}  // namespace

// Compares the wanted state with the stored one and acts only on a change, so repeated calls don't
// repeat callbacks. A node waiting to be destroyed can't become active here.
void Lifecycle::Refresh(Node* node) {
  bool should = node->activeSelf_ && ParentActive(node) && !node->IsDestroyPending();
  if (should == node->activeInHierarchy_) return;
  if (should) Activate(node);
  else Deactivate(node);
}

void Lifecycle::Activate(Node* node) {
  Ref<Node> self(node);
  // Set before the callbacks run, because AwakeAndEnable() reads this flag to decide on OnEnable.
  node->activeInHierarchy_ = true;
  auto components = ComponentsOf(node);
  for (auto& ref : components.Items()) {
    // An earlier callback may have destroyed the node or switched it off; the rest of the walk is
    // then dropped.
    if (!self || !node->activeInHierarchy_) return;
    if (Component* c = ref.Get(); c && c->node_ == node && !c->IsDestroyPending()) AwakeAndEnable(c);
  }
  auto children = ChildrenOf(node);
  for (auto& ch : children.Items()) {
    if (!self || !node->activeInHierarchy_) return;
    Node* c = ch.Get();
    // A child that a callback has already activated is skipped, as is one that was moved to
    // another parent.
    if (c && c->parent_ == node && c->activeSelf_ && !c->activeInHierarchy_ && !c->IsDestroyPending()) Activate(c);
  }
}

void Lifecycle::Deactivate(Node* node) {
  Ref<Node> self(node);
  node->activeInHierarchy_ = false;
  auto components = ComponentsOf(node);
  for (auto& ref : components.Items()) {
    // Mirror of the check in Activate(): stop when a callback freed the node or switched it on
    // again.
    if (!self || node->activeInHierarchy_) return;
    if (Component* c = ref.Get(); c && c->node_ == node) Disable(c, true);
  }
  auto children = ChildrenOf(node);
  for (auto& ch : children.Items()) {
    if (!self || node->activeInHierarchy_) return;
    Node* c = ch.Get();
    if (c && c->parent_ == node && c->activeInHierarchy_) Deactivate(c);
  }
}

void Lifecycle::AwakeAndEnable(Component* c) {
  Ref<Component> ref(c);
  if (!c->awoken_) {
    // Set before the call, so a nested activation from inside Awake() can't run it twice.
    c->awoken_ = true;
    c->Awake();
    if (!ref) return;
  }
  // Read after Awake(), which may have disabled the component or its node.
  if (c->enabled_ && c->node_->activeInHierarchy_) Enable(c);
}

void Lifecycle::Enable(Component* c) {
  if (c->enabledCalled_ || c->IsDestroyPending()) return;
  // Pairs each OnEnable with one OnDisable. It is set first, so a component that disables itself
  // inside OnEnable still gets its OnDisable.
  c->enabledCalled_ = true;
  World::Current()->List(c);
  c->OnEnable();
}

void Lifecycle::Disable(Component* c, bool stopRoutines) {
  Ref<Component> ref(c);
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    World::Current()->Unlist(c);
    c->OnDisable();
    if (!ref) return;
  }
  // Runs even when the component was not enabled, since routines can outlast a Disable() with
  // stopRoutines false.
  if (stopRoutines && !c->routines_.empty()) World::Current()->Routines().StopAllOf(c);
}

void Lifecycle::DestroyNow(Component* c) {
  Ref<Component> ref(c);
  Node* n = c->node_;
  c->destroyPending_ = true;
  Disable(c, true);
  if (!ref) return;
  // OnDestroy is owed only to components that had their Awake; clearing the flag first keeps it to
  // one call.
  if (c->awoken_) {
    c->awoken_ = false;
    c->OnDestroy();
    if (!ref) return;
  }
  // Stops routines that OnDestroy itself may have started.
  if (!c->routines_.empty()) World::Current()->Routines().StopAllOf(c);
  auto& v = n->components_;
  // Searched only now, as the callbacks may have changed the list and moved its entries.
  auto it = std::find_if(v.begin(), v.end(), [&](auto& u) { return u.get() == c; });
  if (it != v.end()) v.erase(it);  // frees it
}

void Lifecycle::DestroyNow(Node* node) {
  Ref<Node> self(node);
  struct Mark {
    static void Do(Node* n) {
      n->destroyPending_ = true;
      for (auto& c : n->components_) c->destroyPending_ = true;
      for (auto& ch : n->children_) Mark::Do(ch.get());
    }
  };
  // The whole subtree is marked before any callback, so Refresh() and Enable() refuse to switch
  // parts of it back on during the teardown.
  Mark::Do(node);
  // OnDisable for the whole subtree first, then OnDestroy, children before their parent.
  if (node->activeInHierarchy_) Deactivate(node);
  if (!self) return;
  struct Destroyer {
    static void Do(Node* n) {
      Ref<Node> s(n);
      auto children = ChildrenOf(n);
      for (auto& ch : children.Items())
        if (Node* c = ch.Get()) Do(c);
      // The children's callbacks may have freed this node, so check before reading its components.
      if (!s) return;
      auto components = ComponentsOf(n);
      for (auto& ref : components.Items()) {
        Component* c = ref.Get();
        if (!c) continue;
        if (c->awoken_) {
          c->awoken_ = false;
          c->OnDestroy();
        }
        if (ref && !c->routines_.empty()) World::Current()->Routines().StopAllOf(c);
      }
    }
  };
  Destroyer::Do(node);
  if (!self) return;
  // The owning list is the parent's children, or the scene's roots for a node without a parent,
  // which must therefore have a scene.
  auto& from = node->parent_ ? node->parent_->children_ : node->scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](auto& u) { return u.get() == node; });
  if (it != from.end()) from.erase(it);  // frees the subtree
}

}  // namespace ph
