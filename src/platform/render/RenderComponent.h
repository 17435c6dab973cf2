// Base of every component the cameras draw (sprites, quads, world text; particles and vector layers
// elsewhere derive from it too), the sorting group, and the context a renderer draws through.
//
// Draw order inside one camera: sorting layer, then sorting order, then depth (larger world z first:
// the camera looks towards +z, so farther things are drawn first), then the order the renderers were
// enabled in (stable for ties). A SortingGroup makes every renderer below its node (its own node
// included) sort as one unit placed by the group's layer, order and z; inside, the members sort by the
// same rules. Groups nest.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/render/RenderBackend.h"

namespace ph {

class Camera;
class Texture;

// What a renderer draws with: the camera's world-to-target mapping and the backend.
class DrawContext {
 public:
  DrawContext(const Camera& camera, RenderBackend& backend, Vector2 axisX, Vector2 axisY, Vector2 origin)
      : camera_(camera), backend_(backend), ax_(axisX), ay_(axisY), o_(origin) {}

  const Camera& GetCamera() const { return camera_; }
  RenderBackend& Backend() const { return backend_; }
  // World point to target pixels (top-left origin). Orthographic: z does not move it.
  Vector2 ToTarget(Vector3 w) const { return {o_.x + ax_.x * w.x + ay_.x * w.y, o_.y + ax_.y * w.x + ay_.y * w.y}; }
  // Draws texels `src` (top-left origin) of `tex` over `localRect` of a node's local space (y up; the
  // rect's top edge gets the texels' top row). Flips mirror the picture about the local origin.
  void DrawQuad(Texture& tex, const RectInt& src, const Matrix4& localToWorld, const Rect& localRect, Color tint,
                bool flipX = false, bool flipY = false) const;

 private:
  const Camera& camera_;
  RenderBackend& backend_;
  Vector2 ax_, ay_, o_;
};

class RenderComponent : public Component {
 public:
  int sortingLayer = 0;
  int sortingOrder = 0;

  ~RenderComponent() override;
  // World-space box of what is drawn (z extent 0 for flat things). Used for culling.
  virtual Bounds bounds() const = 0;
  // Draws through the context; called only for visible renderers, in draw order.
  virtual void Draw(const DrawContext& ctx) const = 0;
  // False when there is nothing to draw (no sprite, empty text): skipped before culling.
  virtual bool HasContent() const { return true; }

  uint64_t EnableSerial() const { return serial_; }

 protected:
  // Registration with the draw list; subclasses that need these hooks use the two below.
  void OnEnable() final;
  void OnDisable() final;
  virtual void OnRendererEnable() {}
  virtual void OnRendererDisable() {}

 private:
  friend struct DrawRegistry;
  int32_t registryIndex_ = -1;
  uint64_t serial_ = 0;
};

// Children sort together as one unit (see the top of this file).
class SortingGroup : public Component {
 public:
  int sortingLayer = 0;
  int sortingOrder = 0;
  ~SortingGroup() override;
  uint64_t EnableSerial() const { return serial_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct DrawRegistry;
  bool registered_ = false;
  uint64_t serial_ = 0;
};

}  // namespace ph
