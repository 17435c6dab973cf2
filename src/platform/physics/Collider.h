// Colliders: shapes on a node that queries hit (there are no dynamics). 3D colliders (Collider) and 2D
// colliders (Collider2D) are separate families, as in the content: a node may carry one of each, and
// GetComponent<Collider>() never returns a 2D one. A collider takes part in queries while it is enabled
// and its node is active in the hierarchy; the active ones sit in a registry so queries don't walk the tree.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace ph {

class ColliderBase : public Component {
 public:
  // Queries hit triggers like any other collider; the flag is kept for content and game code.
  bool isTrigger = false;

  // World axis-aligned box around the rotated and scaled shape. A 2D collider's box has zero depth at
  // its node's world z. (Inside a subclass, name the type ph::Bounds: the method hides it.)
  virtual ph::Bounds Bounds() const = 0;
  bool Is2D() const { return is2D_; }
  // Enabled, node active in the hierarchy, and not waiting to be destroyed.
  bool Usable() const;
  ~ColliderBase() override;

 protected:
  explicit ColliderBase(bool is2D) : is2D_(is2D) {}
  // Registration in the query registry; final so a subclass can't forget it.
  void OnEnable() final;
  void OnDisable() final;

 private:
  void Unlist();
  bool is2D_;
  int32_t listSlot_ = -1;
};

// A 3D collider.
class Collider : public ColliderBase {
 public:
  // Intersects a world ray (unit direction). On a hit, `entry` is the signed distance along the ray to
  // where it enters the shape (negative when the origin is inside) and `exit` where it leaves.
  virtual bool IntersectRay(const Ray& ray, float& entry, float& exit) const = 0;
  // Every active 3D collider (valid until the next enable/disable).
  static const std::vector<Collider*>& Active();

 protected:
  Collider() : ColliderBase(false) {}
};

class BoxCollider : public Collider {
 public:
  Vector3 center;                // local
  Vector3 size{1.0f, 1.0f, 1.0f};  // local, before the node's scale

  ph::Bounds Bounds() const override;
  bool IntersectRay(const Ray& ray, float& entry, float& exit) const override;

 private:
  mutable Matrix4 worldToLocal_;
  mutable uint64_t cachedVersion_ = 0;
  mutable bool flat_ = false;
};

// Node transform reduced to the xy plane: world = axisX * x + axisY * y + origin.
struct Affine2 {
  Vector2 axisX{1, 0}, axisY{0, 1}, origin;
  Vector2 Apply(Vector2 p) const { return axisX * p.x + axisY * p.y + origin; }
  Vector2 ApplyVector(Vector2 v) const { return axisX * v.x + axisY * v.y; }
  // False when the transform is degenerate (a zero scale): nothing can be inside then.
  bool Invert(Affine2& out) const;
};

// A 2D collider: a shape in its node's xy plane. Other modules (vector shape colliders) subclass it and
// override OverlapPoint and Bounds; Raycast has a generic form built on OverlapPoint.
class Collider2D : public ColliderBase {
 public:
  Vector2 offset;  // local

  // Whether a world point (x, y) lies inside the shape (edges included). Queries call it for every active
  // 2D collider: an expensive exact test should reject by its bounds first.
  virtual bool OverlapPoint(Vector2 world) const = 0;
  // First distance in [0, maxDistance] along the world ray (unit direction) at which the ray is inside
  // the shape; 0 when the origin is inside. The generic form samples OverlapPoint every 0.005 units
  // inside the bounds; the box and polygon answer exactly.
  virtual bool Raycast(Vector2 origin, Vector2 direction, float maxDistance, float& distance) const;
  // The node's world z, where the shape lies.
  float WorldZ() const;
  Affine2 WorldTransform2D() const;
  // Every active 2D collider (valid until the next enable/disable).
  static const std::vector<Collider2D*>& Active();

 protected:
  Collider2D() : ColliderBase(true) {}
  // The bounds of local points (offset not applied) through the node's transform, at the node's z.
  ph::Bounds BoundsOfLocal(const Vector2* points, size_t count) const;
};

class BoxCollider2D : public Collider2D {
 public:
  Vector2 size{1.0f, 1.0f};  // local, before the node's scale

  ph::Bounds Bounds() const override;
  bool OverlapPoint(Vector2 world) const override;
  bool Raycast(Vector2 origin, Vector2 direction, float maxDistance, float& distance) const override;
};

// A closed polygon (even-odd rule, so concave outlines work); fewer than 3 points hit nothing.
class PolygonCollider2D : public Collider2D {
 public:
  std::vector<Vector2> points;  // local, before offset and the node's transform

  ph::Bounds Bounds() const override;
  bool OverlapPoint(Vector2 world) const override;
  bool Raycast(Vector2 origin, Vector2 direction, float maxDistance, float& distance) const override;
};

}  // namespace ph
