// Internal: the one place where the lifecycle order is carried out (see the contract in Node.h).
#pragma once

namespace ph {

class Node;
class Component;

class Lifecycle {
 public:
  // The node just became active in the hierarchy: Awake (first time) and OnEnable, node by node in
  // pre-order, component by component in order.
  static void Activate(Node* node);
  // The node just stopped being active in the hierarchy: OnDisable and routines stopped, pre-order.
  static void Deactivate(Node* node);
  // A component was added to an active node, or enabled.
  static void AwakeAndEnable(Component* c);
  static void Enable(Component* c);
  static void Disable(Component* c, bool stopRoutines);
  // Runs OnDisable / OnDestroy for the subtree, then frees it.
  static void DestroyNow(Node* node);
  static void DestroyNow(Component* c);
  // Re-evaluates active-in-hierarchy of `node` from its own flag and its parent.
  static void Refresh(Node* node);
};

}  // namespace ph
