// Vector layers: an SVG asset drawn tinted with a sorting order (VectorRenderer), and a collider of its
// exact drawn shape (VectorShapeCollider.h).
//
// An asset is rasterized once per quality scale, at load for the current one (100 pixels per world unit
// times Renderer::QualityScale), and shared by every renderer showing it. The tint multiplies the
// picture's own colours, so a white region shows the tint exactly and changing it costs no raster.
// The pivot follows the sprite rule: the centre, unless the root <svg> says data-pivot="x y".
// Resources::Load<VectorAsset>("Paint/g/g23/line") reads Paint/g/g23/line.svg.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderComponent.h"

namespace ph {

class Sprite;

class VectorAsset {
 public:
  // Rasterizes the SVG at the current quality scale; null with a log error when it can't be read.
  static std::shared_ptr<VectorAsset> FromSvg(std::string svgText, std::string name);

  const std::string& Name() const { return name_; }
  // The document's size in SVG pixels and in world units.
  Vector2 DocumentSize() const { return documentSize_; }
  Vector2 WorldSize() const { return documentSize_ / 100.0f; }
  Vector2 Pivot() const { return pivot_; }  // normalized, (0, 0) bottom left
  // The picture at the current quality scale, rasterized the first time that scale is asked for.
  std::shared_ptr<Sprite> Picture() const;
  // Whether a local point (world units around the pivot, y up) lies on the drawn shape: a pixel of the
  // picture at least half opaque. Holes and notches miss.
  bool ContainsLocal(Vector2 local) const;
  // Local rectangle around the drawn pixels (not the whole document); false when nothing is drawn.
  bool ShapeRect(Rect& out) const;

  // SVG rasterizations of vector assets so far (tints and hit tests add none).
  static int RasterizationCount();

 private:
  void BuildMask() const;
  std::string svg_;
  std::string name_;
  Vector2 documentSize_;
  Vector2 pivot_{0.5f, 0.5f};
  struct Raster {
    float scale;
    std::shared_ptr<Sprite> sprite;
  };
  mutable std::vector<Raster> pictures_;
  // Coverage mask, one bit per pixel of the first picture (rows from the top).
  mutable bool maskBuilt_ = false;
  mutable int maskW_ = 0, maskH_ = 0;
  mutable float maskPixelsPerUnit_ = 100;
  mutable std::vector<uint64_t> mask_;
  mutable bool hasShape_ = false;
  mutable Rect shapeRect_;
};

// Draws a vector asset over its document rectangle around the node's origin, tinted.
class VectorRenderer : public RenderComponent {
 public:
  std::shared_ptr<VectorAsset> asset;  // null: draws nothing
  Color color = Color::white();        // multiplies the picture's colours and alpha

  Bounds bounds() const override;
  void Draw(const DrawContext& ctx) const override;
  bool HasContent() const override { return asset != nullptr; }
};

// Registers the ".svg" loader of vector assets with Resources (once; the module does it at start-up).
void RegisterVectorAssets();

}  // namespace ph
