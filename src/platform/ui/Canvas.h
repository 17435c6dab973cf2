// Canvases: the roots of UI trees, how they sit on the screen or in the world, and the groups and masks
// inside them.
//
// A Canvas on a node makes everything below it UI: its graphics are drawn in hierarchy order (later
// siblings over earlier ones) and hit by the pointer in the reverse order.
//   ScreenSpaceOverlay  drawn over the world after every camera; world units are screen pixels (the
//                       canvas node sits at the screen centre, scaled by the scaler's factor).
//   ScreenSpaceCamera   placed planeDistance in front of worldCamera and sized to its viewport; drawn by
//                       that camera, sorted with its sprites by sortingLayer / sortingOrder.
//   WorldSpace          a rectangle in the world where its node puts it; drawn by the cameras that see it.
// Overlay canvases draw in increasing sortingOrder (ties: the order they were enabled). A Canvas below
// another Canvas is part of it (its own settings are not used).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/render/RenderComponent.h"

namespace ph {

class Camera;
class RectTransform;
struct CanvasCache;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// sortingOrder and sortingLayer (from RenderComponent) order overlay canvases among themselves and
// camera / world canvases among the sprites of their camera.
class Canvas : public RenderComponent {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // Camera-space and world-space canvases: the camera that draws (camera space) and converts pointer
  // positions; null: the main camera.
  Ref<Camera> worldCamera;
  float planeDistance = 100.0f;  // world units in front of the camera (camera space)

  // Screen pixels per canvas unit (the scaler's factor; 1 without a scaler or in world space).
  float ScaleFactor() const { return scaleFactor_; }
  // The camera used for pointer conversions: null for overlay canvases.
  Camera* EventCamera() const;
  // This canvas, or the root canvas it is part of.
  Canvas* RootCanvas() const;
  bool IsRootCanvas() const;

  // Runs pending layout and re-reads screen, scaler and hierarchy changes of every canvas now.
  static void ForceUpdateCanvases();

  Canvas();
  ~Canvas() override;

  // Drawing by cameras (camera-space and world-space canvases).
  Bounds bounds() const override;
  void Draw(const DrawContext& ctx) const override;
  bool HasContent() const override { return renderMode != RenderMode::ScreenSpaceOverlay; }

 protected:
  void Awake() override;
  void OnRendererEnable() override;
  void OnRendererDisable() override;

 private:
  friend struct UISystem;
  float scaleFactor_ = 1.0f;
  uint64_t enableSerial_ = 0;
  std::unique_ptr<CanvasCache> cache_;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// How big canvas units are on the screen (root screen-space canvases only).
class CanvasScaler : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  float scaleFactor = 1.0f;                    // ConstantPixelSize
  Vector2 referenceResolution{1920, 1080};     // ScaleWithScreenSize
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;             // 0: match width, 1: match height (in log space between)
  float fallbackScreenDPI = 96.0f;             // ConstantPhysicalSize: when the screen reports no dpi
  float defaultSpriteDPI = 96.0f;
  float referencePixelsPerUnit = 100.0f;       // sprite pixels per canvas unit at native size

  // The factor for a screen (or camera viewport) of this size in pixels.
  float FactorFor(Vector2 screenPixels) const;
};

// Fades, locks and lets the pointer through a whole subtree. Groups nest: alpha multiplies, interactable
// and blocksRaycasts must hold for every group above (up to one with ignoreParentGroups).
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  // Off: the subtree's elements neither respond nor block the pointer.
  bool interactable = true;
  // Off: the pointer passes through the subtree's graphics.
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Whether every enabled group from `node` up allows interaction (stops at ignoreParentGroups).
  static bool AllowsInteraction(const Node* node);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Clips the drawing of everything below it to its rectangle, and the pointer too: a point outside the
// rectangle hits nothing below it. (Axis-aligned on the screen: rotated masks clip to their bounds.)
class RectMask2D : public Component {
 public:
  // Extra space kept inside the rectangle: left, bottom, right, top in canvas units.
  Vector4 padding;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace ph
