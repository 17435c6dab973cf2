// SVG rasterization with librsvg + cairo. Pixels come out with straight alpha (cairo's premultiplied
// ARGB is converted once here), ready for a Texture2D. Costly: never per frame. The document is read at
// once; its pixels are drawn when the texture's pixels are first used.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace ph {

struct SvgRaster {
  std::shared_ptr<Texture2D> texture;
  Vector2 documentSize;  // the document's own size in SVG pixels
  bool hasPivot = false;  // the root carried data-pivot="x y"
  Vector2 pivot{0.5f, 0.5f};
};

// Renders the whole document at `scale` texture pixels per SVG pixel. `name` is for messages.
// Returns an empty texture with a log error when the SVG can't be read; one that reads but can't be
// drawn logs when it is drawn and stays transparent.
SvgRaster RasterizeSvg(const std::string& svgText, float scale, const std::string& name);

}  // namespace ph
