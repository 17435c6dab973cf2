#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ph {

namespace {

std::vector<Collider*>& Listed3D() {
  static std::vector<Collider*> list;
  return list;
}

std::vector<Collider2D*>& Listed2D() {
  static std::vector<Collider2D*> list;
  return list;
}

constexpr float kInf = std::numeric_limits<float>::infinity();

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Clips the ray o + t d to the box [mn, mx] (one or two axes); false when it misses.
bool Slab(const float* o, const float* d, const float* mn, const float* mx, int axes, float& t0, float& t1) {
  t0 = -kInf;
  t1 = kInf;
  for (int i = 0; i < axes; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < mn[i] || o[i] > mx[i]) return false;
      continue;
    }
    float a = (mn[i] - o[i]) / d[i], b = (mx[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

// ---- registry ----

bool ColliderBase::Usable() const {
  if (!GetNode() || !IsActiveAndEnabled() || IsDestroyPending()) return false;
  // Destroy marks only the node asked for; its subtree goes with it at the end of the frame.
  for (const Node* n = GetNode(); n; n = n->Parent())
    if (n->IsDestroyPending()) return false;
  return true;
}

ColliderBase::~ColliderBase() { Unlist(); }

void ColliderBase::OnEnable() {
  if (listSlot_ >= 0) return;
  if (is2D_) {
    listSlot_ = static_cast<int32_t>(Listed2D().size());
    Listed2D().push_back(static_cast<Collider2D*>(this));
  } else {
    listSlot_ = static_cast<int32_t>(Listed3D().size());
    Listed3D().push_back(static_cast<Collider*>(this));
  }
}

void ColliderBase::OnDisable() { Unlist(); }

void ColliderBase::Unlist() {
  if (listSlot_ < 0) return;
  auto slot = static_cast<size_t>(listSlot_);
  if (is2D_) {
    auto& list = Listed2D();
    list[slot] = list.back();
    list[slot]->listSlot_ = listSlot_;
    list.pop_back();
  } else {
    auto& list = Listed3D();
    list[slot] = list.back();
    list[slot]->listSlot_ = listSlot_;
    list.pop_back();
  }
  listSlot_ = -1;
}

const std::vector<Collider*>& Collider::Active() { return Listed3D(); }
const std::vector<Collider2D*>& Collider2D::Active() { return Listed2D(); }

// ---- 3D box ----

ph::Bounds BoxCollider::Bounds() const {
  const Matrix4& m = GetNode()->LocalToWorld();
  Vector3 c = m.MultiplyPoint(center);
  float half[3] = {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
  float ext[3];
  for (int j = 0; j < 3; ++j)
    ext[j] = std::fabs(m.m[0][j]) * half[0] + std::fabs(m.m[1][j]) * half[1] + std::fabs(m.m[2][j]) * half[2];
  ph::Bounds b;
  b.center = c;
  b.extents = {ext[0], ext[1], ext[2]};
  return b;
}

bool BoxCollider::IntersectRay(const Ray& ray, float& entry, float& exit) const {
  const Node* n = GetNode();
  uint64_t version = n->TransformVersion();
  if (version != cachedVersion_) {
    const Matrix4& m = n->LocalToWorld();
    float det = m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[2][1] * m.m[1][2]) -
                m.m[1][0] * (m.m[0][1] * m.m[2][2] - m.m[2][1] * m.m[0][2]) +
                m.m[2][0] * (m.m[0][1] * m.m[1][2] - m.m[1][1] * m.m[0][2]);
    // A zero scale flattens the box to nothing hittable.
    flat_ = std::fabs(det) < 1e-18f;
    if (!flat_) worldToLocal_ = m.Inverse();
    cachedVersion_ = version;
  }
  if (flat_) return false;
  // Local space keeps the ray parameter: a point at t in world is at t in local.
  Vector3 o = worldToLocal_.MultiplyPoint(ray.origin);
  Vector3 d = worldToLocal_.MultiplyVector(ray.direction);
  Vector3 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
  Vector3 mn = center - half, mx = center + half;
  float of[3] = {o.x, o.y, o.z}, df[3] = {d.x, d.y, d.z}, nf[3] = {mn.x, mn.y, mn.z}, xf[3] = {mx.x, mx.y, mx.z};
  return Slab(of, df, nf, xf, 3, entry, exit);
}

// ---- 2D ----

bool Affine2::Invert(Affine2& out) const {
  float det = axisX.x * axisY.y - axisY.x * axisX.y;
  if (std::fabs(det) < 1e-12f) return false;
  out.axisX = Vector2{axisY.y, -axisX.y} / det;
  out.axisY = Vector2{-axisY.x, axisX.x} / det;
  out.origin = -(out.axisX * origin.x + out.axisY * origin.y);
  return true;
}

Affine2 Collider2D::WorldTransform2D() const {
  const Matrix4& m = GetNode()->LocalToWorld();
  Affine2 a;
  a.axisX = {m.m[0][0], m.m[0][1]};
  a.axisY = {m.m[1][0], m.m[1][1]};
  a.origin = {m.m[3][0], m.m[3][1]};
  return a;
}

float Collider2D::WorldZ() const { return GetNode()->Position().z; }

ph::Bounds Collider2D::BoundsOfLocal(const Vector2* points, size_t count) const {
  Affine2 a = WorldTransform2D();
  float z = WorldZ();
  if (count == 0) {
    Vector2 p = a.origin;
    return ph::Bounds(Vector3{p.x, p.y, z}, Vector3{});
  }
  Vector2 mn = a.Apply(points[0] + offset), mx = mn;
  for (size_t i = 1; i < count; ++i) {
    Vector2 p = a.Apply(points[i] + offset);
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  ph::Bounds b;
  b.center = Vector3{(mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f, z};
  b.extents = Vector3{(mx.x - mn.x) * 0.5f, (mx.y - mn.y) * 0.5f, 0};
  return b;
}

bool Collider2D::Raycast(Vector2 origin, Vector2 direction, float maxDistance, float& distance) const {
  ph::Bounds b = Bounds();
  Vector3 mn3 = b.min(), mx3 = b.max();
  float o[2] = {origin.x, origin.y}, d[2] = {direction.x, direction.y};
  float mn[2] = {mn3.x, mn3.y}, mx[2] = {mx3.x, mx3.y};
  float t0, t1;
  if (!Slab(o, d, mn, mx, 2, t0, t1)) return false;
  t0 = std::max(t0, 0.0f);
  t1 = std::min(t1, maxDistance);
  if (!(t0 <= t1) || !std::isfinite(t0) || !std::isfinite(t1)) return false;
  // One pixel at 100 pixels per unit is 0.01; half of it keeps thin parts found. Bounded work per call;
  // t is recomputed from a counter so the steps never stall far from the origin.
  float step = std::max(0.005f, (t1 - t0) / 20000.0f);
  int count = static_cast<int>(std::ceil((t1 - t0) / step));
  for (int i = 0; i <= count; ++i) {
    float t = std::min(t0 + static_cast<float>(i) * step, t1);
    if (OverlapPoint(origin + direction * t)) {
      distance = t;
      return true;
    }
  }
  return false;
}

namespace {

bool InsideBox(Vector2 local, Vector2 half) { return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y; }

}  // namespace

ph::Bounds BoxCollider2D::Bounds() const {
  Vector2 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
  Vector2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
  return BoundsOfLocal(corners, 4);
}

bool BoxCollider2D::OverlapPoint(Vector2 world) const {
  Affine2 inv;
  if (!WorldTransform2D().Invert(inv)) return false;
  // Edges are inclusive, with a little slack for the round trip through the inverse.
  Vector2 h{std::fabs(size.x) * 0.5f + 1e-5f, std::fabs(size.y) * 0.5f + 1e-5f};
  return InsideBox(inv.Apply(world) - offset, h);
}

bool BoxCollider2D::Raycast(Vector2 origin, Vector2 direction, float maxDistance, float& distance) const {
  Affine2 inv;
  if (!WorldTransform2D().Invert(inv)) return false;
  Vector2 o = inv.Apply(origin) - offset, d = inv.ApplyVector(direction);
  Vector2 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
  float of[2] = {o.x, o.y}, df[2] = {d.x, d.y}, mn[2] = {-h.x, -h.y}, mx[2] = {h.x, h.y};
  float t0, t1;
  if (!Slab(of, df, mn, mx, 2, t0, t1)) return false;
  if (t1 < 0 || t0 > maxDistance) return false;
  distance = std::max(t0, 0.0f);
  return true;
}

namespace {

// Even-odd rule, plus points on an edge count as inside.
bool InsidePolygon(const std::vector<Vector2>& pts, Vector2 p) {
  bool inside = false;
  size_t n = pts.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    Vector2 a = pts[j], b = pts[i];
    Vector2 e = b - a;
    float len2 = e.SqrMagnitude();
    if (len2 > 0) {
      float s = Mathf::Clamp01(Vector2::Dot(p - a, e) / len2);
      if ((a + e * s - p).SqrMagnitude() < 1e-10f) return true;
    }
    if ((a.y > p.y) != (b.y > p.y)) {
      float x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
      if (p.x < x) inside = !inside;
    }
  }
  return inside;
}

}  // namespace

ph::Bounds PolygonCollider2D::Bounds() const { return BoundsOfLocal(points.data(), points.size()); }

bool PolygonCollider2D::OverlapPoint(Vector2 world) const {
  if (points.size() < 3) return false;
  Affine2 inv;
  if (!WorldTransform2D().Invert(inv)) return false;
  return InsidePolygon(points, inv.Apply(world) - offset);
}

bool PolygonCollider2D::Raycast(Vector2 origin, Vector2 direction, float maxDistance, float& distance) const {
  if (points.size() < 3) return false;
  Affine2 inv;
  if (!WorldTransform2D().Invert(inv)) return false;
  Vector2 o = inv.Apply(origin) - offset, d = inv.ApplyVector(direction);
  if (InsidePolygon(points, o)) {
    distance = 0;
    return true;
  }
  float best = kInf;
  size_t n = points.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    Vector2 a = points[j], e = points[i] - a;
    float denom = Cross(d, e);
    if (std::fabs(denom) < 1e-12f) continue;  // parallel: a graze along an edge enters nowhere new
    Vector2 ao = a - o;
    float t = Cross(ao, e) / denom;
    float s = Cross(ao, d) / denom;
    if (s < 0 || s > 1 || t < 0 || t > maxDistance) continue;
    best = std::min(best, t);
  }
  if (best == kInf) return false;
  distance = best;
  return true;
}

}  // namespace ph
