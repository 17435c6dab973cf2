/*
 * Keeps a UI rectangle in step with its parent from anchors, a pivot and a size delta. The node's
 * local position is what is stored; the anchored position is that minus reference_, the anchor
 * point inside the parent's rectangle. Parent data is cached, so it must be brought up to date
 * with EnsureParent before use. A changed rectangle is pushed down through NotifyChildren and
 * OnParentRectChanged, then reported to UISystem. The utilities at the end map screen points into
 * the rectangle's local space by crossing a line with its plane.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>
#include <typeinfo>

#include "platform/camera/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UISystem.h"

namespace ph {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector2 LerpV(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
bool Same(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
}  // namespace

RectTransform* RectTransform::Of(const Node* node) {
  if (!node) return nullptr;
  for (int i = 0, n = node->ComponentCount(); i < n; ++i) {
    Component* c = node->GetComponentAt(i);
    // The exact type match passes over derived classes. One waiting to be destroyed is skipped
    // too, so GetOrAdd can add a fresh one beside it.
    if (typeid(*c) == typeid(RectTransform) && !c->IsDestroyPending()) return static_cast<RectTransform*>(c);
  }
  return nullptr;
}

RectTransform* RectTransform::GetOrAdd(Node* node) {
  if (RectTransform* rt = Of(node)) return rt;
  return node->AddComponent<RectTransform>();
}

RectTransform::~RectTransform() = default;

// A rectangle coming or going on a group's child changes the group's children.
void RectTransform::OnEnable() { UISystem::ChildrenChanged(GetNode()->Parent()); }
void RectTransform::OnDisable() {
  UISystem::ChildrenChanged(GetNode()->Parent());
  // Going on its own (its node stays): canvas caches that point at it must let go.
  if (IsDestroyPending() && !GetNode()->IsDestroyPending()) UISystem::MarkCanvasOf(GetNode());
}

// Looks at the immediate parent only: a plain node in between gives a default Rect, even when a
// rectangle sits higher up.
Rect RectTransform::ParentRectNow() const {
  Node* p = GetNode() ? GetNode()->Parent() : nullptr;
  RectTransform* prt = Of(p);
  return prt ? prt->GetRect() : Rect{};
}

// The point that anchored position 0 stands for, in the parent's local space. With a parent
// spanning x -100 to 100, anchors 0 and 1 and pivot 0.25, it is -100 + 200 * 0.25 = -50.
Vector2 RectTransform::ReferenceFor(const Rect& pr) const {
  return pr.min() + Mul(pr.size(), LerpV(anchorMin_, anchorMax_, pivot_));
}

bool RectTransform::ParentUnchanged() const {
  // A component not on a node (the registry's default instance) has no parent to track.
  const Node* p = GetNode() ? GetNode()->Parent() : nullptr;
  // parent_ is only compared, not dereferenced, as that node may be gone. A new node can reuse its
  // address, so slot and generation, read from the live parent, must match as well.
  return parentKnown_ && p == parent_ && (!p || (p->SlotIndex() == parentSlot_ && p->SlotGeneration() == parentGeneration_));
}

uint64_t RectTransform::trustedSerial_ = 0;

void RectTransform::Reparented() const {
  if (ParentUnchanged()) return;
  const Node* p = GetNode() ? GetNode()->Parent() : nullptr;
  const bool first = !parentKnown_;
  parentKnown_ = true;
  parent_ = p;
  parentSlot_ = p ? p->SlotIndex() : 0;
  parentGeneration_ = p ? p->SlotGeneration() : 0;
  parentRect_ = ParentRectNow();
  reference_ = ReferenceFor(parentRect_);
  // A new rectangle on a node nobody placed stands on its anchors (anchored position 0), as content
  // that leaves the position out means, whatever the parent's pivot. Later the node stays where it is:
  // its anchored position is whatever it now is under the new parent.
  if (first && !positioned_ && GetNode()) {
    // With both anchors at 0 in a 200 by 100 parent centred on its pivot, a node at (0, 0) goes to
    // (-100, -50). A nonzero x or y counts as placed and stays.
    Vector3 lp = GetNode()->LocalPosition();
    if (lp.x == 0 && lp.y == 0 && (reference_.x != 0 || reference_.y != 0))
      GetNode()->SetLocalPosition({reference_.x, reference_.y, lp.z});
  }
  // Comes last because it computes from parentRect_, and its notices can reach code that asks for
  // this rectangle again.
  const_cast<RectTransform*>(this)->UpdateRect();
}

void RectTransform::UpdateRect() {
  // Parent width 200, anchors 0 to 1 and size delta -20 give width 180; with pivot 0.5 the
  // rectangle starts at x -90, so the pivot is the local origin.
  Vector2 size = Mul(parentRect_.size(), anchorMax_ - anchorMin_) + sizeDelta_;
  Rect r(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
  // Also ends the walk down the tree: a child whose anchors coincide keeps its rectangle when the
  // parent resizes, so its own children need no visit.
  if (Same(r, rect_)) return;
  // A pivot change alone shifts x and y but leaves the size, and is reported as such.
  bool sizeChanged = r.width != rect_.width || r.height != rect_.height;
  rect_ = r;
  ++rectVersion_;
  // rect_ must already hold the new value, since it is what the children receive. They are updated
  // before UISystem hears of this rectangle.
  NotifyChildren();
  UISystem::S().RectChanged(this, sizeChanged);
}

void RectTransform::NotifyChildren() {
  Node* n = GetNode();
  for (int i = 0, c = n->ChildCount(); i < c; ++i)
    if (RectTransform* crt = Of(n->GetChild(i))) crt->OnParentRectChanged(rect_);
}

void RectTransform::OnParentRectChanged(const Rect& pr) {
  // Under a new parent, reference_ still belongs to the old one, so the shift below would be
  // meaningless.
  if (!ParentUnchanged()) {
    EnsureParent();
    return;
  }
  Vector2 ref = ReferenceFor(pr);
  Vector2 d = ref - reference_;
  parentRect_ = pr;
  reference_ = ref;
  // Moving the node by the reference's shift keeps its anchored position. With anchor 1 and a
  // centred parent growing from 200 to 300 wide, the reference goes from 100 to 150 and the node
  // moves by 50.
  if (d.x != 0 || d.y != 0) {
    Vector3 lp = GetNode()->LocalPosition();
    GetNode()->SetLocalPosition({lp.x + d.x, lp.y + d.y, lp.z});
  }
  UpdateRect();
}

// Needs a current reference_. Marks the node as placed even when it doesn't move, so an explicit
// position of 0 counts.
void RectTransform::MoveTo(Vector2 anchored) {
  positioned_ = true;
  Vector3 lp = GetNode()->LocalPosition();
  Vector3 target{reference_.x + anchored.x, reference_.y + anchored.y, lp.z};
  if (target.x != lp.x || target.y != lp.y) GetNode()->SetLocalPosition(target);
}

void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  if (Same(min, anchorMin_) && Same(max, anchorMax_)) return;
  // Read before the anchors change, because it subtracts the old reference_. Going from anchor 0.5
  // to 1 in a centred parent 200 wide, an anchored x of 10 stays 10 while local x goes from 10 to
  // 110.
  Vector2 ap = AnchoredPosition();
  anchorMin_ = min;
  anchorMax_ = max;
  reference_ = ReferenceFor(parentRect_);
  MoveTo(ap);
  UpdateRect();
}

void RectTransform::SetPivot(Vector2 v) {
  if (Same(v, pivot_)) return;
  // The anchored position is kept, not the rectangle's place: the edges shift around the pivot.
  Vector2 ap = AnchoredPosition();
  pivot_ = v;
  reference_ = ReferenceFor(parentRect_);
  MoveTo(ap);
  UpdateRect();
}

// The node doesn't move, so growth spreads around the pivot: 40 more width at pivot 0.25 adds 10
// on the left and 30 on the right.
void RectTransform::SetSizeDelta(Vector2 v) {
  EnsureParent();
  if (Same(v, sizeDelta_)) return;
  sizeDelta_ = v;
  UpdateRect();
}

Vector2 RectTransform::AnchoredPosition() const {
  if (!GetNode()) return {};  // a detached default (content tools compare fields with one)
  EnsureParent();
  Vector3 lp = GetNode()->LocalPosition();
  return {lp.x - reference_.x, lp.y - reference_.y};
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  if (!GetNode()) return;
  EnsureParent();
  MoveTo(v);
}

Vector3 RectTransform::AnchoredPosition3D() const {
  Vector2 ap = AnchoredPosition();
  return {ap.x, ap.y, GetNode()->LocalPosition().z};
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
  EnsureParent();
  positioned_ = true;
  GetNode()->SetLocalPosition({reference_.x + v.x, reference_.y + v.y, v.z});
}

// Distance of the lower-left corner from the lower-left anchor; the parent's size cancels out.
// Stretched anchors, size delta -20, pivot 0.5 and anchored position 0 give 10 here and -10 in
// OffsetMax.
Vector2 RectTransform::OffsetMin() const { return AnchoredPosition() - Mul(sizeDelta_, pivot_); }
Vector2 RectTransform::OffsetMax() const { return AnchoredPosition() + Mul(sizeDelta_, Vector2::one() - pivot_); }

void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 offset = v - OffsetMin();
  Vector2 ap = AnchoredPosition();
  SetSizeDelta(sizeDelta_ - offset);
  // Moves the pivot just enough to hold the opposite corner. Raising the offset by 10 at pivot 0.5
  // shrinks the size by 10 and shifts the position by 5.
  SetAnchoredPosition(ap + Mul(offset, Vector2::one() - pivot_));
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 offset = v - OffsetMax();
  Vector2 ap = AnchoredPosition();
  SetSizeDelta(sizeDelta_ + offset);
  SetAnchoredPosition(ap + Mul(offset, pivot_));
}

Rect RectTransform::GetRect() const {
  EnsureParent();
  return rect_;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  EnsureParent();
  int a = static_cast<int>(axis);
  Vector2 sd = sizeDelta_;
  // The part of the size that comes from the anchors, which UpdateRect adds back. Anchors 0.25 to
  // 0.75 in a parent 200 wide span 100, so a size of 150 needs a delta of 50.
  float span = a == 0 ? parentRect_.width * (anchorMax_.x - anchorMin_.x)
                      : parentRect_.height * (anchorMax_.y - anchorMin_.y);
  (a == 0 ? sd.x : sd.y) = size - span;
  SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  EnsureParent();
  int a = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool end = edge == Edge::Top || edge == Edge::Right;
  float anchor = end ? 1.0f : 0.0f;
  Vector2 mn = anchorMin_, mx = anchorMax_, sd = sizeDelta_;
  Vector2 ap = AnchoredPosition();
  float p = a == 0 ? pivot_.x : pivot_.y;
  (a == 0 ? mn.x : mn.y) = anchor;
  (a == 0 ? mx.x : mx.y) = anchor;
  (a == 0 ? sd.x : sd.y) = size;
  (a == 0 ? ap.x : ap.y) = end ? -inset - size * (1 - p) : inset + size * p;
  SetAnchors(mn, mx);
  SetSizeDelta(sd);
  SetAnchoredPosition(ap);
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
  Rect r = GetRect();
  // Clockwise from the lower left, with y pointing up.
  out[0] = {r.xMin(), r.yMin(), 0};
  out[1] = {r.xMin(), r.yMax(), 0};
  out[2] = {r.xMax(), r.yMax(), 0};
  out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  GetLocalCorners(out);
  const Matrix4& m = GetNode()->LocalToWorld();
  for (int i = 0; i < 4; ++i) out[i] = m.MultiplyPoint(out[i]);
}

// ---- RectTransformUtility ----

const Camera* RectTransformUtility::EventCameraOf(const RectTransform& rect) {
  Canvas* c = rect.GetNode()->GetComponentInParent<Canvas>(true);
  if (!c) return nullptr;
  c = c->RootCanvas();
  // Null, here or for a missing canvas, makes the conversions below take screen coordinates as
  // world x and y.
  return c ? c->EventCamera() : nullptr;
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
  if (!camera) return {world.x, world.y};
  Vector3 s = camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                              const Camera* camera, Vector3& world) {
  const Node* n = rect.GetNode();
  Vector3 origin = n->Position();
  Vector3 normal = n->TransformDirection({0, 0, 1});
  Vector3 ro, rd;
  if (camera) {
    Ray ray = camera->ScreenPointToRay({screen.x, screen.y, 0});
    ro = ray.origin;
    rd = ray.direction;
  } else {
    // The starting depth doesn't affect the hit, since t below may have either sign.
    ro = {screen.x, screen.y, origin.z - 1000.0f};
    rd = {0, 0, 1};
  }
  float denom = Vector3::Dot(normal, rd);
  // The line runs along the plane, so there is no single crossing; world is left untouched.
  if (std::fabs(denom) < 1e-6f) return false;
  float t = Vector3::Dot(origin - ro, normal) / denom;
  world = ro + rd * t;
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                              const Camera* camera, Vector2& local) {
  Vector3 w;
  if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, w)) return false;
  Vector3 l = rect.GetNode()->InverseTransformPoint(w);
  local = {l.x, l.y};
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                              Vector2& local) {
  return ScreenPointToLocalPointInRectangle(rect, screen, EventCameraOf(rect), local);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen,
                                                        const Camera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screen, camera, local)) return false;
  Rect r = rect.GetRect();
  // Edges count as inside, so two rectangles sharing an edge both contain a point on it. Testing
  // in local space takes rotation and scale into account.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen) {
  return RectangleContainsScreenPoint(rect, screen, EventCameraOf(rect));
}

}  // namespace ph
