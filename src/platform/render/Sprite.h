// Sprites: a rectangle of a texture with a pivot and a pixels-per-unit scale.
//
// SVG sprites are rasterized with librsvg at 100 pixels per world unit times the quality scale, once per
// (file, scale), and kept in a cache. Their pivot is the centre unless the root element says otherwise:
//   <svg ... data-pivot="0.5 0">   normalized x y, origin bottom left (here: the middle of the bottom edge)
// PNG sprites use 100 pixels per unit and a centred pivot.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace ph {

class Sprite {
 public:
  // A sprite over `rect` (texture pixels, bottom-left origin) of `texture`; pivot normalized over the rect.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.0f);

  const std::string& Name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::shared_ptr<Texture2D>& GetTexture() const { return texture_; }
  Rect GetRect() const { return rect_; }     // texture pixels, bottom-left origin
  Vector2 Pivot() const { return pivot_; }   // normalized, (0,0) bottom left
  float PixelsPerUnit() const { return pixelsPerUnit_; }
  // Size in texture pixels.
  Vector2 PixelSize() const { return {rect_.width, rect_.height}; }
  // Size in world units (at a node scale of 1).
  Vector2 WorldSize() const { return PixelSize() / pixelsPerUnit_; }
  // Local bounds around the pivot, in world units (z extent 0).
  Bounds LocalBounds() const;

 private:
  std::string name_;
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.0f;
};

// Loading sprites from files, cached by (file, quality scale).
struct SpriteFiles {
  // Loads an .svg or .png file; null with a log error when it can't. The result is shared and stays cached.
  static std::shared_ptr<Sprite> Load(const std::string& filePath);
  // Rasterizes SVG text (not cached); `name` is for messages. Null with a log error on bad SVG.
  static std::shared_ptr<Sprite> FromSvg(const std::string& svgText, const std::string& name, float qualityScale);
  // Number of SVG rasterizations done so far (a second load of a cached sprite adds none).
  static int RasterizationCount();
  // Forgets the cache (sprites in use stay valid).
  static void ClearCache();
};

}  // namespace ph
