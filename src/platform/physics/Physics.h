// Physics queries over the active colliders: rays against 3D colliders, rays and points against 2D ones,
// picking through a camera, and bounds tests. Results point at colliders that stay valid until the end of
// the frame (hold a Ref<> to keep one longer).
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/physics/Collider.h"

namespace ph {

constexpr int kIgnoreRaycastLayer = 2;
// Every layer but "ignore raycast".
constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
constexpr uint32_t kAllLayers = 0xffffffffu;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Whether a node layer is in a mask (layers outside 0..31 are in none).
inline bool LayerInMask(int layer, uint32_t mask) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u); }

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point;
  float distance = 0;  // from the ray origin; 0 when the ray starts inside
  Node* node() const { return collider ? collider->GetNode() : nullptr; }
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vector2 point;
  float distance = 0;  // from the ray origin; 0 when the ray starts inside
  explicit operator bool() const { return collider != nullptr; }
  Node* node() const { return collider ? collider->GetNode() : nullptr; }
};

// A 3D or 2D collider under a screen point.
struct PointerHit {
  ColliderBase* collider = nullptr;
  Vector3 point;
  float distance = 0;  // along the camera ray from the near plane
  Node* node() const { return collider ? collider->GetNode() : nullptr; }
};

struct Physics {
  // The usable 3D collider the ray reaches first within maxDistance (direction need not be unit). A ray
  // starting inside a collider hits it at distance 0; of several such, the one the ray entered furthest
  // back comes first (the box nearer to the ray's start).
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      uint32_t layerMask = kDefaultRaycastLayers);
  // Every hit, nearest first (same order as Raycast).
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            uint32_t layerMask = kDefaultRaycastLayers);
  // Through a camera at a screen point (pixels): only what lies between its near and far planes on layers
  // it draws.
  static bool Raycast(const Camera& camera, Vector2 screen, RaycastHit& hit, uint32_t layerMask = kDefaultRaycastLayers);
  // 3D and 2D colliders under a screen point through a camera, nearest first, within its near and far
  // planes and culling mask. A 2D collider is hit where the camera ray crosses its node's z.
  static std::vector<PointerHit> PickAll(const Camera& camera, Vector2 screen, uint32_t layerMask = kDefaultRaycastLayers);

  // World bounds of two colliders overlap on all three axes, edges included.
  static bool BoundsOverlap(const ColliderBase& a, const ColliderBase& b);
  // A's world bounds contain the point, edges included.
  static bool BoundsContain(const ColliderBase& a, Vector3 point);
};

struct Physics2D {
  // First usable 2D collider along the ray (direction need not be unit); empty hit when none.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                              uint32_t layerMask = kDefaultRaycastLayers);
  // Every hit, nearest first; distance 0 for colliders the ray starts inside.
  static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                              uint32_t layerMask = kDefaultRaycastLayers);
  // RaycastAll straight down (0, -1).
  static std::vector<RaycastHit2D> RaycastDown(Vector2 origin, float distance = kInfinity,
                                               uint32_t layerMask = kDefaultRaycastLayers);
  // A usable 2D collider containing the point (the first in registry order), or null.
  static Collider2D* OverlapPoint(Vector2 point, uint32_t layerMask = kDefaultRaycastLayers);
  static std::vector<Collider2D*> OverlapPointAll(Vector2 point, uint32_t layerMask = kDefaultRaycastLayers);
};

}  // namespace ph
