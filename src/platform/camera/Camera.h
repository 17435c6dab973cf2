// Orthographic cameras looking towards +z. Screen points are pixels with the origin at the bottom
// left (y up); viewport points are 0..1 over the camera's viewport rectangle; z of a screen or viewport
// point is the distance in front of the camera.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace ph {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class RenderTexture;

class Camera : public Component {
 public:
  // Half the viewport height in world units.
  float orthographicSize = 5.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  // Normalized viewport rectangle on the screen (0..1).
  Rect rect{0, 0, 1, 1};
  // Cameras draw in increasing depth order.
  float depth = 0;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  bool clearColor = true;  // false: draw over what is there (depth-only)
  // Draws into this texture instead of the screen when set (render module).
  RenderTexture* targetTexture = nullptr;
  // Bit mask of node layers this camera draws and hits.
  uint32_t cullingMask = 0xffffffffu;

  // The enabled camera whose node is tagged "MainCamera" (first found), or null.
  static Camera* Main();
  // Every enabled camera in the loaded scenes, by increasing depth.
  static std::vector<Camera*> AllCameras();

  // Size of the target in pixels (the render texture's or the screen's).
  float PixelWidth() const;
  float PixelHeight() const;
  // Pixel rectangle of the viewport on the target.
  Rect PixelRect() const;
  float Aspect() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // Ray from the near plane through the screen point, along +z.
  Ray ScreenPointToRay(Vector3 screen) const;
  // Visible world rectangle (x, y) of the viewport.
  Rect WorldRect() const;
  // Whether a world z lies between the near and far planes.
  bool InDepthRange(float worldZ) const;
  // Whether a node on `layer` is drawn and hit by this camera (cullingMask).
  bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1u); }

  // The render module tells cameras how big a render texture is (camera sits below render).
  using TextureSizeFn = void (*)(const RenderTexture* texture, int& width, int& height);
  static void SetTextureSizeFn(TextureSizeFn fn);

  ~Camera() override;

 protected:
  // Keep the list of enabled cameras that Main() and AllCameras() read.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Unlist();
  int32_t listSlot_ = -1;
};

}  // namespace ph
