// The lifecycle order, in one place. See the contract at the top of Node.h.
#include "platform/core/Lifecycle.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/World.h"

namespace ph {
namespace {
// Callbacks may add, remove or reparent anything: walk snapshots of handles, re-check each step.
std::vector<Ref<Component>> ComponentsOf(Node* n) {
  std::vector<Ref<Component>> v;
  v.reserve(n->ComponentCount());
  for (int i = 0; i < n->ComponentCount(); ++i) v.emplace_back(n->GetComponentAt(i));
  return v;
}
std::vector<Ref<Node>> ChildrenOf(Node* n) {
  std::vector<Ref<Node>> v;
  v.reserve(n->ChildCount());
  for (int i = 0; i < n->ChildCount(); ++i) v.emplace_back(n->GetChild(i));
  return v;
}
bool ParentActive(const Node* n) {
  return n->Parent() ? n->Parent()->ActiveInHierarchy() : (n->GetScene() && n->GetScene()->IsLoaded());
}
}  // namespace

void Lifecycle::Refresh(Node* node) {
  bool should = node->activeSelf_ && ParentActive(node) && !node->IsDestroyPending();
  if (should == node->activeInHierarchy_) return;
  if (should) Activate(node);
  else Deactivate(node);
}

void Lifecycle::Activate(Node* node) {
  Ref<Node> self(node);
  node->activeInHierarchy_ = true;
  for (auto& ref : ComponentsOf(node)) {
    if (!self || !node->activeInHierarchy_) return;
    if (Component* c = ref.Get(); c && c->node_ == node && !c->IsDestroyPending()) AwakeAndEnable(c);
  }
  for (auto& ch : ChildrenOf(node)) {
    if (!self || !node->activeInHierarchy_) return;
    Node* c = ch.Get();
    if (c && c->parent_ == node && c->activeSelf_ && !c->activeInHierarchy_ && !c->IsDestroyPending()) Activate(c);
  }
}

void Lifecycle::Deactivate(Node* node) {
  Ref<Node> self(node);
  node->activeInHierarchy_ = false;
  for (auto& ref : ComponentsOf(node)) {
    if (!self || node->activeInHierarchy_) return;
    if (Component* c = ref.Get(); c && c->node_ == node) Disable(c, true);
  }
  for (auto& ch : ChildrenOf(node)) {
    if (!self || node->activeInHierarchy_) return;
    Node* c = ch.Get();
    if (c && c->parent_ == node && c->activeInHierarchy_) Deactivate(c);
  }
}

void Lifecycle::AwakeAndEnable(Component* c) {
  Ref<Component> ref(c);
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    if (!ref) return;
  }
  if (c->enabled_ && c->node_->activeInHierarchy_) Enable(c);
}

void Lifecycle::Enable(Component* c) {
  if (c->enabledCalled_ || c->IsDestroyPending()) return;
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
  if (stopRoutines && !c->routines_.empty()) World::Current()->Routines().StopAllOf(c);
}

void Lifecycle::DestroyNow(Component* c) {
  Ref<Component> ref(c);
  Node* n = c->node_;
  c->destroyPending_ = true;
  Disable(c, true);
  if (!ref) return;
  if (c->awoken_) {
    c->awoken_ = false;
    c->OnDestroy();
    if (!ref) return;
  }
  if (!c->routines_.empty()) World::Current()->Routines().StopAllOf(c);
  auto& v = n->components_;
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
  Mark::Do(node);
  // OnDisable for the whole subtree first, then OnDestroy, children before their parent.
  if (node->activeInHierarchy_) Deactivate(node);
  if (!self) return;
  struct Destroyer {
    static void Do(Node* n) {
      Ref<Node> s(n);
      for (auto& ch : ChildrenOf(n))
        if (Node* c = ch.Get()) Do(c);
      if (!s) return;
      for (auto& ref : ComponentsOf(n)) {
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
  auto& from = node->parent_ ? node->parent_->children_ : node->scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](auto& u) { return u.get() == node; });
  if (it != from.end()) from.erase(it);  // frees the subtree
}

}  // namespace ph
