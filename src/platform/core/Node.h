// Scene nodes and their components.
//
// Lifecycle contract (the whole order is implemented in Lifecycle.cpp and nowhere else):
//   Awake      once, when the node is first active in the hierarchy (a component added to an inactive
//              node, or instantiated under an inactive parent, waits until activation);
//   OnEnable   each time the component becomes active-and-enabled;
//   Start      once, before the component's first Update (run in the frame's start phase);
//   Update / LateUpdate every frame while active-and-enabled;
//   OnDisable  each time it stops being active-and-enabled (also before OnDestroy);
//   OnDestroy  when destroyed, if Awake ran.
// Destroy is deferred to the end of the frame. Deactivating or destroying inside any callback is safe.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace ph {

class Node;
class Component;
class World;
class Scene;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  Node* GetNode() const { return node_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and its node active in the hierarchy.
  bool IsActiveAndEnabled() const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

  // Runs `routine` on this component: synchronously up to its first wait. Refused (log error, empty
  // handle) when the node is inactive. The routine ends, without resuming, when the node is switched off
  // or destroyed; disabling only the component does not stop it.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  // The registered type name (content files), or the C++ type name when unregistered.
  virtual const char* TypeName() const;
  // Set by the component registry so TypeName can give registered names.
  static void SetTypeNameResolver(const char* (*resolver)(const Component&));

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base versions take the component off the per-frame lists the first time they run, so only
  // components that override them cost anything per frame.
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 public:
  // Pointer callbacks on a collider's node, driven by the first touch or the mouse (input module).
  virtual void OnMouseDown() {}
  virtual void OnMouseUp() {}
  virtual void OnMouseUpAsButton() {}
  virtual void OnMouseDrag() {}
  virtual void OnMouseEnter() {}
  virtual void OnMouseExit() {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool paused) {}
  // The app window gained (true) or lost (false) the focus: back from, or off to, the background.
  virtual void OnApplicationFocus(bool hasFocus) {}

 private:
  friend class Node;
  friend class World;
  friend class Lifecycle;
  friend class RoutineScheduler;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool noUpdate_ = false;
  bool noLateUpdate_ = false;
  int32_t updateSlot_ = -1;
  int32_t lateUpdateSlot_ = -1;
  int32_t startSlot_ = -1;
  std::vector<uint32_t> routines_;  // ids of routines running on this component
};

class Node : public Object {
 public:
  // Makes a node under `parent`, or as a root of the world's active scene when parent is null.
  // The node is owned by its parent (or its scene); keep a Ref<Node> across frames.
  static Node* Create(std::string name, Node* parent = nullptr);
  // Makes a root node in `scene` (e.g. the world's template scene).
  static Node* Create(std::string name, Scene* scene);
  ~Node() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  // Hierarchy
  Node* Parent() const { return parent_; }
  // Moves the node under `parent` (null: a root of its scene). keepWorld keeps the world placement.
  void SetParent(Node* parent, bool keepWorld = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Node* GetChild(int index) const { return children_[static_cast<size_t>(index)].get(); }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // A direct child by name, or a relative path "Head/GlassesPos"; null when missing.
  Node* Find(std::string_view path) const;
  bool IsChildOf(const Node* ancestor) const;
  Node* Root() const;
  Scene* GetScene() const { return scene_; }
  // The full path from the root, "Room/Table/Plate" (for messages).
  std::string Path() const;

  // Activation
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Transform (local values are stored; world values are derived and cached)
  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);
  Vector3 Position() const { return LocalToWorld().Translation(); }
  void SetPosition(Vector3 p);
  Quaternion Rotation() const;
  void SetRotation(Quaternion q);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 LossyScale() const;
  const Matrix4& LocalToWorld() const;
  Matrix4 WorldToLocal() const { return LocalToWorld().Inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return LocalToWorld().MultiplyPoint(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocal().MultiplyPoint(p); }
  Vector3 TransformDirection(Vector3 v) const { return Rotation() * v; }
  // Bumped whenever this node's world matrix may have changed (caches of renderers compare it).
  uint64_t TransformVersion() const;

  // Components
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  // Takes ownership of a component made elsewhere (content loader, registry factories).
  Component* AddComponentRaw(std::unique_ptr<Component> c);
  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  Component* GetComponentAt(int i) const { return components_[static_cast<size_t>(i)].get(); }

  // Copies of subtrees (components copied through the component registry): Instantiate in
  // platform/assets/Content.h.

 private:
  friend class World;
  friend class Scene;
  friend class Component;
  friend class Lifecycle;
  explicit Node(std::string name);
  void MarkTransformDirty();
  template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const;

  std::string name_;
  std::string tag_;
  int layer_ = 0;
  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_{1, 1, 1};
  mutable Matrix4 world_;
  mutable bool worldDirty_ = true;
  mutable uint64_t transformVersion_ = 1;
};

// Destroys a node (with its subtree) or a component at the end of the frame.
void Destroy(Node* node);
// Destroys a node once delaySeconds of game time have gone by (0 or less: at the end of this frame). The
// world keeps the order, so it happens even when the caller is destroyed or switched off first.
void Destroy(Node* node, float delaySeconds);
void Destroy(Component* component);
// Destroys now; only for teardown paths that are not inside a walk of the tree.
void DestroyImmediate(Node* node);

// ---- templates ----


template <class T, class... Args>
T* Node::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  AddComponentRaw(std::move(c));
  return raw;
}

template <class T>
T* Node::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) out.push_back(t);
  return out;
}

template <class T>
T* Node::GetComponentInParent(bool includeInactive) const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!includeInactive && !n->activeInHierarchy_) continue;
    if (T* t = n->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponentsInParent(bool includeInactive) const {
  std::vector<T*> out;
  for (const Node* n = this; n; n = n->parent_) {
    if (!includeInactive && !n->activeInHierarchy_) continue;
    for (T* t : n->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

template <class T>
void Node::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) {
      out.push_back(t);
      if (first) return;
    }
  }
  for (auto& ch : children_) {
    ch->CollectInChildren(out, includeInactive, first);
    if (first && !out.empty()) return;
  }
}

// Searches this node first, then its subtree depth-first in child order.
template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, false);
  return out;
}

template <class T> T* Component::GetComponent() const { return node_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInParent(bool inc) const { return node_->GetComponentInParent<T>(inc); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return node_->GetComponentInChildren<T>(inc); }

}  // namespace ph
