/*
 * Answers ray and point queries by scanning the collider registries linearly, skipping colliders
 * that are not usable or whose layer is outside the mask. The 3D ray queries share one collector,
 * which normalises the ray so distances come out in world units. Picking adds 2D shapes, tested
 * where the camera ray crosses their plane, and sorts both families together. The 2D queries walk
 * their own registry, and both the single-hit and the downward ray reuse the full list of hits.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

namespace ph {

namespace {

// Keeps the signed entry beside the clamped hit distance, because colliders around the ray's start
// would all tie at 0. With entries -5 and -1 both hits report distance 0, yet the -1 box sorts
// second.
struct Keyed3D {
  float key;  // signed entry distance: the ordering
  RaycastHit hit;
};

// Returns false and leaves `d` unchanged when its length is nearly zero, infinite or NaN.
bool Normalize(Vector3& d) {
  float len = d.Magnitude();
  if (len < 1e-12f || !std::isfinite(len)) return false;
  d = d / len;
  return true;
}

// Every usable 3D collider the ray meets within [0, maxDistance], unsorted.
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void Collect3D(Ray ray, float maxDistance, uint32_t layerMask, std::vector<Keyed3D>& out) {
  // An infinite maxDistance is fine, but NaN must be refused: `entry > NaN` is false, so the range
  // test below would let hits at any distance through.
  if (!Normalize(ray.direction) || !Finite(ray.origin) || std::isnan(maxDistance)) return;
  for (Collider* c : Collider::Active()) {
    if (!c->Usable() || !LayerInMask(c->GetNode()->Layer(), layerMask)) continue;
    float entry, exit;
    if (!c->IntersectRay(ray, entry, exit)) continue;
    // Entry -4 with exit -1 lies behind the start and is dropped; entry -2 with exit 3 surrounds
    // it and is kept, with distance 0 and the origin as its point.
    if (exit < 0 || entry > maxDistance) continue;
    float d = std::max(entry, 0.0f);
    out.push_back({entry, {c, ray.GetPoint(d), d}});
  }
}

void SortByKey(std::vector<Keyed3D>& v) {
  std::stable_sort(v.begin(), v.end(), [](const Keyed3D& a, const Keyed3D& b) { return a.key < b.key; });
}

}  // namespace

// On a miss `hit` is left as the caller passed it.
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  std::vector<Keyed3D> hits;
  Collect3D(ray, maxDistance, layerMask, hits);
  if (hits.empty()) return false;
  // First of the smallest key, so ties keep registry order like RaycastAll.
  auto best = std::min_element(hits.begin(), hits.end(),
                               [](const Keyed3D& a, const Keyed3D& b) { return a.key < b.key; });
  hit = best->hit;
  return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask) {
  std::vector<Keyed3D> hits;
  Collect3D(ray, maxDistance, layerMask, hits);
  SortByKey(hits);
  std::vector<RaycastHit> out;
  out.reserve(hits.size());
  for (auto& h : hits) out.push_back(h.hit);
  return out;
}

bool Physics::Raycast(const Camera& camera, Vector2 screen, RaycastHit& hit, uint32_t layerMask) {
  Ray ray = camera.ScreenPointToRay({screen.x, screen.y, 0});
  // Distances count from the near plane, so near 1 and far 100 give a reach of 99.
  float range = camera.farClipPlane - camera.nearClipPlane;
  if (range < 0) return false;
  return Raycast(ray, hit, range, layerMask & camera.cullingMask);
}

std::vector<PointerHit> Physics::PickAll(const Camera& camera, Vector2 screen, uint32_t layerMask) {
  std::vector<PointerHit> out;
  Ray ray = camera.ScreenPointToRay({screen.x, screen.y, 0});
  float range = camera.farClipPlane - camera.nearClipPlane;
  // The negated comparison also refuses a NaN range. The direction is normalised here as well,
  // since the 2D loop below needs `t` to be a distance; Collect3D works on its own copy.
  if (!(range >= 0) || !Normalize(ray.direction) || !Finite(ray.origin)) return out;
  uint32_t mask = layerMask & camera.cullingMask;

  struct Keyed {
    float key;
    PointerHit hit;
  };
  std::vector<Keyed> all;
  std::vector<Keyed3D> hits3;
  Collect3D(ray, range, mask, hits3);
  for (auto& h : hits3) all.push_back({h.key, {h.hit.collider, h.hit.point, h.hit.distance}});

  // A 2D shape lies in the plane z = its node's z; the ray meets it there or not at all.
  if (std::fabs(ray.direction.z) > 1e-6f) {
    for (Collider2D* c : Collider2D::Active()) {
      if (!c->Usable() || !LayerInMask(c->GetNode()->Layer(), mask)) continue;
      // Solves origin.z + t * direction.z = node z: from z -10 along direction z 1, a node at z 2
      // gives t = 12. The steepness check above keeps this from dividing by nearly zero.
      float t = (c->WorldZ() - ray.origin.z) / ray.direction.z;
      if (t < 0 || t > range) continue;
      Vector3 p = ray.GetPoint(t);
      if (c->OverlapPoint(p.xy())) all.push_back({t, {c, p, t}});
    }
  }
  // 2D keys are at least 0, so a 3D collider around the ray's start, with its negative key, comes
  // before them. On equal keys 3D hits stay ahead, having been added first.
  std::stable_sort(all.begin(), all.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  out.reserve(all.size());
  for (auto& k : all) out.push_back(k.hit);
  return out;
}

// Compares axis-aligned boxes, not exact shapes, so two rotated colliders can overlap here without
// touching.
bool Physics::BoundsOverlap(const ColliderBase& a, const ColliderBase& b) { return a.Bounds().Intersects(b.Bounds()); }

bool Physics::BoundsContain(const ColliderBase& a, Vector3 point) { return a.Bounds().Contains(point); }

// ---- 2D ----

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                uint32_t layerMask) {
  std::vector<RaycastHit2D> out;
  float len = direction.Magnitude();
  // `!(distance >= 0)` refuses NaN as well as negative reach, while infinity passes.
  if (len < 1e-12f || !std::isfinite(len) || !(distance >= 0)) return out;
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) return out;
  Vector2 dir = direction / len;
  for (Collider2D* c : Collider2D::Active()) {
    if (!c->Usable() || !LayerInMask(c->GetNode()->Layer(), layerMask)) continue;
    float d;
    if (c->Raycast(origin, dir, distance, d)) out.push_back({c, origin + dir * d, d});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
  return out;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask) {
  auto all = RaycastAll(origin, direction, distance, layerMask);
  // The default hit has a null collider and so converts to false.
  return all.empty() ? RaycastHit2D{} : all.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastDown(Vector2 origin, float distance, uint32_t layerMask) {
  return RaycastAll(origin, {0, -1}, distance, layerMask);
}

// Stops at the first match, so with overlapping shapes the answer depends on registry order, not
// on depth.
Collider2D* Physics2D::OverlapPoint(Vector2 point, uint32_t layerMask) {
  for (Collider2D* c : Collider2D::Active())
    if (c->Usable() && LayerInMask(c->GetNode()->Layer(), layerMask) && c->OverlapPoint(point)) return c;
  return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, uint32_t layerMask) {
  std::vector<Collider2D*> out;
  for (Collider2D* c : Collider2D::Active())
    if (c->Usable() && LayerInMask(c->GetNode()->Layer(), layerMask) && c->OverlapPoint(point)) out.push_back(c);
  return out;
}

}  // namespace ph
