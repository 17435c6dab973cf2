// A 2D collider of a vector layer's exact drawn shape: a point in a hole or a notch of the picture
// misses even though it lies inside the picture's box. It sits in the 2D collider registry like any
// other, so the 2D queries and the per-collider pointer callbacks see it.
//
// Defined inline here while the anim library is not linked with physics: only code that makes one of
// these (and so links physics anyway) needs the collider base. The content registration waits in
// VectorShapeCollider.cpp.pending for the same reason.
#pragma once

#include <memory>

#include "platform/anim/VectorLayer.h"
#include "platform/physics/Collider.h"

namespace ph {

class VectorShapeCollider : public Collider2D {
 public:
  // The shape; null takes the asset of the VectorRenderer on the same node.
  std::shared_ptr<VectorAsset> asset;

  // World box around the drawn pixels (not the whole document), through the node's transform.
  ph::Bounds Bounds() const override {
    Rect r;
    const VectorAsset* a = Shape();
    if (!a || !a->ShapeRect(r)) return BoundsOfLocal(nullptr, 0);
    Vector2 corners[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    return BoundsOfLocal(corners, 4);
  }

  // Rejects by the bounds first, then looks the point up in the shape's coverage mask.
  bool OverlapPoint(Vector2 world) const override {
    const VectorAsset* a = Shape();
    Rect r;
    if (!a || !a->ShapeRect(r)) return false;
    ph::Bounds b = Bounds();
    Vector3 mn = b.min(), mx = b.max();
    if (world.x < mn.x || world.x > mx.x || world.y < mn.y || world.y > mx.y) return false;
    Affine2 inv;
    if (!WorldTransform2D().Invert(inv)) return false;
    return a->ContainsLocal(inv.Apply(world) - offset);
  }

 private:
  const VectorAsset* Shape() const {
    if (asset) return asset.get();
    const VectorRenderer* r = GetComponent<VectorRenderer>();
    return r ? r->asset.get() : nullptr;
  }
};

}  // namespace ph
