/*
 * Keeps the node tree, its cached world transforms and the component entry points. A node is owned
 * by its parent's child list or its scene's root list, and SetParent moves that ownership.
 * Changing a local value marks the subtree dirty, and the next LocalToWorld call rebuilds the
 * matrices along the parent chain. Activation, enabling and immediate destruction go through
 * Lifecycle, while deferred destruction is queued on the current World, so no callback is called
 * directly from here.
 */
#include "platform/core/Node.h"

#include <algorithm>
#include <typeinfo>

#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/World.h"

namespace ph {
namespace {
// One counter serves all nodes, so a later change gives a higher version than any earlier one,
// whichever node it hits.
uint64_t g_transformVersion = 1;

}  // namespace

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  // Children and components go without callbacks here; Lifecycle::DestroyNow ran them before.
  components_.clear();
  children_.clear();
}

Node* Node::Create(std::string name, Scene* scene) {
  // The cast picks the parent overload; a bare nullptr would fit both.
  if (!scene) return Create(std::move(name), static_cast<Node*>(nullptr));
  auto owned = std::unique_ptr<Node>(new Node(std::move(name)));
  Node* n = owned.get();
  n->scene_ = scene;
  n->activeInHierarchy_ = scene->IsLoaded();
  scene->roots_.push_back(std::move(owned));
  return n;
}

Node* Node::Create(std::string name, Node* parent) {
  auto owned = std::unique_ptr<Node>(new Node(std::move(name)));
  Node* n = owned.get();
  if (parent) {
    n->parent_ = parent;
    n->scene_ = parent->scene_;
    n->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(owned));
  } else {
    // Without a parent, the caller needs a current world that has an active scene.
    World* w = World::Current();
    Scene* s = w->ActiveScene();
    n->scene_ = s;
    n->activeInHierarchy_ = s->IsLoaded();
    s->roots_.push_back(std::move(owned));
  }
  return n;
}


void Node::SetParent(Node* parent, bool keepWorld) {
  if (parent == parent_ && (parent || scene_)) return;
  // Walks up from the new parent. Moving A under A/B meets A again and is refused, since the
  // subtree would otherwise own itself.
  for (Node* p = parent; p; p = p->parent_)
    if (p == this) {
      Log::Error("SetParent refused: '" + Path() + "' cannot become a child of its own descendant");
      return;
    }
  // Read before parent_ changes, because world values are derived through the parent chain.
  Vector3 worldPos = Position();
  Quaternion worldRot = Rotation();
  Vector3 worldScale = LossyScale();

  // Take ownership out of the old container.
  std::vector<std::unique_ptr<Node>>& from = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](auto& u) { return u.get() == this; });
  std::unique_ptr<Node> self = std::move(*it);
  from.erase(it);

  // A null parent makes the node a root of the scene it is already in.
  Scene* newScene = parent ? parent->scene_ : scene_;
  parent_ = parent;
  if (parent) parent->children_.push_back(std::move(self));
  else newScene->roots_.push_back(std::move(self));
  // Every node stores its own scene pointer, so a change of scene has to reach the whole subtree.
  if (newScene != scene_) {
    struct Walk {
      static void Do(Node* n, Scene* s) {
        n->scene_ = s;
        for (auto& c : n->children_) Do(c.get(), s);
      }
    };
    Walk::Do(this, newScene);
  }

  if (keepWorld) {
    if (parent) {
      localPosition_ = parent->InverseTransformPoint(worldPos);
      localRotation_ = (parent->Rotation().Inverse() * worldRot).Normalized();
      // Scale is divided per axis: world 3 under parent 2 gives local 1.5. Under a zero axis no
      // local value could restore the world scale, so 0 is stored.
      Vector3 ps = parent->LossyScale();
      localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                     ps.z != 0 ? worldScale.z / ps.z : 0};
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  MarkTransformDirty();
  // Comes last, so that tree links, scene and transform are settled before the active state is
  // worked out again.
  Lifecycle::Refresh(this);
}

int Node::SiblingIndex() const {
  const auto& v = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].get() == this) return static_cast<int>(i);
  return -1;
}

void Node::SetSiblingIndex(int index) {
  auto& v = parent_ ? parent_->children_ : scene_->roots_;
  int cur = SiblingIndex();
  if (cur < 0) return;
  // The index is the final position: moving A to 2 in A,B,C,D gives B,C,A,D. Clamping lets
  // SetAsLastSibling pass a huge number.
  index = std::clamp(index, 0, static_cast<int>(v.size()) - 1);
  if (index == cur) return;
  std::unique_ptr<Node> self = std::move(v[static_cast<size_t>(cur)]);
  v.erase(v.begin() + cur);
  v.insert(v.begin() + index, std::move(self));
}

// Takes one path part at a time: ".." goes up, while "." and empty parts stay put. The first child
// with a matching name wins and there is no backtracking, so a later twin is not tried. An empty
// path returns this node; going above a root returns null.
Node* Node::Find(std::string_view path) const {
  const Node* n = this;
  while (!path.empty() && n) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    if (part == "..") next = n->parent_;
    else if (!part.empty() && part != ".")
      for (auto& c : n->children_)
        if (c->name_ == part) {
          next = c.get();
          break;
        }
    if (part.empty() || part == ".") next = n;
    n = next;
    // Needed to end the loop: npos + 1 wraps to 0, which would remove nothing from the path.
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Node*>(n);
}

// A node counts as a child of itself; a null ancestor gives false.
bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* p = this; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

Node* Node::Root() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return const_cast<Node*>(n);
}

std::string Node::Path() const {
  if (!parent_) return name_;
  return parent_->Path() + "/" + name_;
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Lifecycle::Refresh(this);
}

// ---- transform ----

void Node::MarkTransformDirty() {
  // All nodes reached by one change share this version.
  uint64_t v = ++g_transformVersion;
  struct Walk {
    static void Do(Node* n, uint64_t v) {
      n->transformVersion_ = v;
      if (n->worldDirty_) return;  // descendants of a dirty node are dirty already
      n->worldDirty_ = true;
      for (auto& c : n->children_) Do(c.get(), v);
    }
  };
  // Repeated setter calls between two reads stop here instead of walking the subtree again.
  if (worldDirty_) {
    transformVersion_ = v;
    // Children may be clean if they were computed... they cannot be: a clean child needs a clean parent.
    return;
  }
  Walk::Do(this, v);
}

uint64_t Node::TransformVersion() const { return transformVersion_; }

void Node::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  MarkTransformDirty();
}
void Node::SetLocalRotation(Quaternion q) {
  localRotation_ = q.Normalized();
  MarkTransformDirty();
}
void Node::SetLocalScale(Vector3 s) {
  localScale_ = s;
  MarkTransformDirty();
}

// Recurses up to the first clean ancestor. With a parent at x = 1 and scale 2, a local x of 3
// becomes 2 * 3 + 1 = 7.
const Matrix4& Node::LocalToWorld() const {
  if (worldDirty_) {
    Matrix4 local = Matrix4::TRS(localPosition_, localRotation_, localScale_);
    world_ = parent_ ? parent_->LocalToWorld() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

void Node::SetPosition(Vector3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

// Composed from the quaternions up the chain on each call, not taken from the cached matrix.
Quaternion Node::Rotation() const {
  return parent_ ? (parent_->Rotation() * localRotation_).Normalized() : localRotation_;
}

void Node::SetRotation(Quaternion q) {
  SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * q : q);
}

// Multiplies scales axis by axis and ignores rotation, so skew from a rotated child under an
// unevenly scaled parent does not show.
Vector3 Node::LossyScale() const {
  return parent_ ? Vector3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

// ---- components ----

Component* Node::AddComponentRaw(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The back pointer is set before AwakeAndEnable, so callbacks can already use GetNode. On an
  // inactive node that call is left out.
  raw->node_ = this;
  components_.push_back(std::move(c));
  if (activeInHierarchy_) Lifecycle::AwakeAndEnable(raw);
  return raw;
}

Component::~Component() {
  World* w = World::Current();
  if (w) {
    // Refs to this component still resolve here, because the Object base is destroyed after this
    // body.
    if (!routines_.empty()) w->Routines().StopAllOf(this);
    w->Unlist(this);
  }
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Until the component has awoken on an active node, only the flag changes and no callback is
  // due.
  if (!node_ || !node_->ActiveInHierarchy() || !awoken_) return;
  if (enabled) Lifecycle::Enable(this);
  else Lifecycle::Disable(this, false);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && node_ && node_->ActiveInHierarchy(); }

namespace {
const char* (*g_typeNameResolver)(const Component&) = nullptr;
}
void Component::SetTypeNameResolver(const char* (*resolver)(const Component&)) { g_typeNameResolver = resolver; }
const char* Component::TypeName() const {
  // The resolver may return null for an unregistered type; the fallback name then depends on the
  // compiler.
  if (g_typeNameResolver)
    if (const char* n = g_typeNameResolver(*this)) return n;
  return typeid(*this).name();
}

void Component::Update() {
  // An override that calls this base version takes itself off the per-frame list too.
  noUpdate_ = true;
  if (World* w = World::Current()) w->Unlist(this, true, false);
}

void Component::LateUpdate() {
  noLateUpdate_ = true;
  if (World* w = World::Current()) w->Unlist(this, false, true);
}

void Destroy(Node* node) {
  if (!node || node->IsDestroyPending()) return;
  World::Current()->QueueDestroy(node);
}

void Destroy(Node* node, float delaySeconds) {
  if (!node || node->IsDestroyPending()) return;
  World::Current()->QueueDestroyAfter(node, delaySeconds);
}

void Destroy(Component* c) {
  if (!c || c->IsDestroyPending()) return;
  World::Current()->QueueDestroy(c);
}

void DestroyImmediate(Node* node) {
  // Skips the queue and does not test for a pending Destroy.
  if (node) Lifecycle::DestroyNow(node);
}

}  // namespace ph
