#include "platform/render/Svg.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"

namespace ph {
namespace {

// Reads data-pivot="x y" from the root <svg> tag.
bool ReadPivot(const std::string& svg, Vector2& out) {
  size_t open = svg.find("<svg");
  if (open == std::string::npos) return false;
  size_t close = svg.find('>', open);
  size_t at = svg.find("data-pivot", open);
  if (at == std::string::npos || (close != std::string::npos && at > close)) return false;
  size_t q = svg.find_first_of("\"'", at);
  if (q == std::string::npos) return false;
  float x = 0, y = 0;
  if (std::sscanf(svg.c_str() + q + 1, "%f%*[ ,]%f", &x, &y) != 2) return false;
  out = {x, y};
  return true;
}

// Document size in SVG pixels: width/height when absolute, else the viewBox.
bool DocumentSize(RsvgHandle* h, double& w, double& hgt) {
  if (rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hgt) && w > 0 && hgt > 0) return true;
  gboolean hasW, hasH, hasViewBox;
  RsvgLength lw, lh;
  RsvgRectangle vb;
  rsvg_handle_get_intrinsic_dimensions(h, &hasW, &lw, &hasH, &lh, &hasViewBox, &vb);
  if (hasViewBox && vb.width > 0 && vb.height > 0) {
    w = vb.width;
    hgt = vb.height;
    return true;
  }
  return false;
}

// Parses the document; null with a log error naming the file.
RsvgHandle* OpenSvg(const std::string& svgText, const std::string& name) {
  GError* err = nullptr;
  RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svgText.data()), svgText.size(), &err);
  if (!h) {
    Log::Error("render: bad SVG " + name + ": " + (err ? err->message : "unreadable"));
    if (err) g_error_free(err);
  }
  return h;
}

// Draws the document into `dst` (pw x ph straight-alpha rows, top row first). False with a log error.
bool DrawSvg(const std::string& svgText, double dw, double dh, float scale, const std::string& name, Pixel32* dst,
             int pw, int ph) {
  RsvgHandle* h = OpenSvg(svgText, name);
  if (!h) {
    return false;
  }
  GError* err = nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0, 0, dw * scale, dh * scale};
  bool ok = rsvg_handle_render_document(h, cr, &viewport, &err);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  g_object_unref(h);
  if (!ok) {
    Log::Error("render: cannot draw SVG " + name + ": " + (err ? err->message : "failed"));
    if (err) g_error_free(err);
    cairo_surface_destroy(surface);
    return false;
  }
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < ph; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < pw; ++x) {
      uint32_t p = row[x];
      uint32_t a = p >> 24;
      if (a == 0) {
        p = 0;
      } else if (a < 255) {  // cairo premultiplies: divide the colour back out
        uint32_t r = ((p >> 16) & 0xff) * 255 + a / 2, g = ((p >> 8) & 0xff) * 255 + a / 2, b = (p & 0xff) * 255 + a / 2;
        r = std::min(255u, r / a);
        g = std::min(255u, g / a);
        b = std::min(255u, b / a);
        p = (a << 24) | (r << 16) | (g << 8) | b;
      }
      dst[static_cast<size_t>(y) * pw + x] = p;
    }
  }
  cairo_surface_destroy(surface);
  return true;
}

}  // namespace

SvgRaster RasterizeSvg(const std::string& svgText, float scale, const std::string& name) {
  SvgRaster out;
  RsvgHandle* h = OpenSvg(svgText, name);
  if (!h) {
    return out;
  }
  double dw = 0, dh = 0;
  bool sized = DocumentSize(h, dw, dh);
  g_object_unref(h);
  if (!sized) {
    Log::Error("render: SVG " + name + " has no size (give width/height or a viewBox)");
    return out;
  }
  int pw = std::max(1, static_cast<int>(std::ceil(dw * scale - 1e-3)));
  int ph = std::max(1, static_cast<int>(std::ceil(dh * scale - 1e-3)));
  // Parsed now so a bad file is told at load; drawn when the pixels are first needed (a room's pictures
  // are loaded with the building, long before the room is shown, and some never are).
  auto tex = Texture2D::Deferred(pw, ph, [svgText, dw, dh, scale, name](Pixel32* rows, int w, int hgt) {
    if (!DrawSvg(svgText, dw, dh, scale, name, rows, w, hgt)) std::fill(rows, rows + static_cast<size_t>(w) * hgt, 0u);
  });
  tex->MarkRawDirty(0, 0, pw, ph);
  tex->SetName(name);
  out.texture = std::move(tex);
  out.documentSize = {static_cast<float>(dw), static_cast<float>(dh)};
  out.hasPivot = ReadPivot(svgText, out.pivot);
  return out;
}

}  // namespace ph
