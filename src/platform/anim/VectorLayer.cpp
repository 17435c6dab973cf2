/*
 * Turns SVG text into sprites, draws them, and tells whether a point lies on the drawn shape. The
 * loader reads a file and hands its text to FromSvg, which rasterizes it at the current quality
 * scale; Picture adds further sprites when the scale changes, and the renderer asks for one at
 * each draw. The hit mask is built on first use from the first sprite alone, so hit tests do not
 * change with the scale. Size in the world comes from the asset, not from a picture's pixel count.
 */
#include "platform/anim/VectorLayer.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Svg.h"

namespace ph {
namespace {

// A static inside the function is ready at its first use, even during static initialisation.
// Failed attempts are counted too.
int& Rasterizations() {
  static int n = 0;
  return n;
}

// At least half covered counts as the shape: the edge lands where the outline is.
constexpr uint32_t kCovered = 128;

float CurrentScale() {
  float q = Renderer::QualityScale();
  // Zero, negative and NaN fall back to 1, as the scale goes on to size the raster and its pixels
  // per unit.
  return q > 0 ? q : 1.0f;
}

std::shared_ptr<Sprite> MakeSprite(const SvgRaster& r, Vector2 pivot, float scale, const std::string& name) {
  Rect rect{0, 0, static_cast<float>(r.texture->Width()), static_cast<float>(r.texture->Height())};
  // Pixels per unit grow with the scale, so 400 pixels at scale 2 and 200 pixels at scale 1 both
  // measure 2 units.
  auto s = Sprite::Create(r.texture, rect, pivot, 100.0f * scale);
  s->SetName(name);
  return s;
}

}  // namespace

// ---- asset ----

std::shared_ptr<VectorAsset> VectorAsset::FromSvg(std::string svgText, std::string name) {
  const float q = CurrentScale();
  SvgRaster r = RasterizeSvg(svgText, q, name);
  ++Rasterizations();
  if (!r.texture) return nullptr;
  auto a = std::make_shared<VectorAsset>();
  a->svg_ = std::move(svgText);
  a->name_ = std::move(name);
  a->documentSize_ = r.documentSize;
  // Set before the sprite is made, which takes its pivot from here. Without a pivot in the
  // document the asset's default stays.
  if (r.hasPivot) a->pivot_ = r.pivot;
  a->pictures_.push_back({q, MakeSprite(r, a->pivot_, q, a->name_)});
  return a;
}

std::shared_ptr<Sprite> VectorAsset::Picture() const {
  const float q = CurrentScale();
  // Each scale drawn so far keeps its sprite, so going back to one costs no new raster. A failed
  // raster is not stored, and the next call tries again.
  for (const Raster& p : pictures_)
    if (p.scale == q) return p.sprite;
  SvgRaster r = RasterizeSvg(svg_, q, name_);
  ++Rasterizations();
  if (!r.texture) return nullptr;
  pictures_.push_back({q, MakeSprite(r, pivot_, q, name_)});
  return pictures_.back().sprite;
}

int VectorAsset::RasterizationCount() { return Rasterizations(); }

void VectorAsset::BuildMask() const {
  // Set before the early return, so an asset without a picture is not examined again on every
  // query.
  maskBuilt_ = true;
  if (pictures_.empty() || !pictures_.front().sprite) return;
  // The first picture serves: the mask is as fine as what was drawn at load.
  const Sprite& s = *pictures_.front().sprite;
  const Texture2D& tex = *s.GetTexture();
  maskW_ = tex.Width();
  maskH_ = tex.Height();
  maskPixelsPerUnit_ = s.PixelsPerUnit();
  // One bit per pixel, rounded up to whole 64-bit words: 100 pixels take 2 words.
  mask_.assign((static_cast<size_t>(maskW_) * maskH_ + 63) / 64, 0);
  int x0 = maskW_, x1 = -1, y0 = maskH_, y1 = -1;
  const Pixel32* px = tex.RawRows();
  for (int y = 0; y < maskH_; ++y)
    for (int x = 0; x < maskW_; ++x) {
      size_t i = static_cast<size_t>(y) * maskW_ + x;
      if ((px[i] >> 24) < kCovered) continue;
      // The upper part of the index picks the word, the low six bits the bit: pixel 70 is bit 6 of
      // word 1.
      mask_[i >> 6] |= uint64_t{1} << (i & 63);
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  // x1 starts at -1 and stays there when no pixel is covered.
  hasShape_ = x1 >= 0;
  if (!hasShape_) return;
  // Pixel rows count from the top; local y goes up from the pivot.
  float ox = pivot_.x * static_cast<float>(maskW_), oy = pivot_.y * static_cast<float>(maskH_);
  float left = (static_cast<float>(x0) - ox) / maskPixelsPerUnit_;
  // The + 1 takes in the last pixel's full width. In a mask 200 wide with pivot 0.5 and 100 pixels
  // per unit, columns 50 to 149 give -0.5 to 0.5.
  float right = (static_cast<float>(x1 + 1) - ox) / maskPixelsPerUnit_;
  float bottom = (static_cast<float>(maskH_ - 1 - y1) - oy) / maskPixelsPerUnit_;
  float top = (static_cast<float>(maskH_ - y0) - oy) / maskPixelsPerUnit_;
  shapeRect_ = Rect::MinMax(left, bottom, right, top);
}

bool VectorAsset::ContainsLocal(Vector2 local) const {
  if (!maskBuilt_) BuildMask();
  // NaN has to be caught here: it would pass the range test below, whose comparisons are all false
  // for it, and reach the conversion to int.
  if (!hasShape_ || !std::isfinite(local.x) || !std::isfinite(local.y)) return false;
  // The reverse of BuildMask's conversion: with width 200, pivot 0.5 and 100 pixels per unit,
  // local x 0.25 is pixel 125.
  float fx = local.x * maskPixelsPerUnit_ + pivot_.x * static_cast<float>(maskW_);
  float fy = local.y * maskPixelsPerUnit_ + pivot_.y * static_cast<float>(maskH_);
  if (fx < 0 || fy < 0 || fx >= static_cast<float>(maskW_) || fy >= static_cast<float>(maskH_)) return false;
  int x = static_cast<int>(fx), row = maskH_ - 1 - static_cast<int>(fy);
  size_t i = static_cast<size_t>(row) * maskW_ + x;
  return (mask_[i >> 6] >> (i & 63)) & 1u;
}

bool VectorAsset::ShapeRect(Rect& out) const {
  if (!maskBuilt_) BuildMask();
  // out is left untouched when there is no shape, so callers must check the result.
  if (hasShape_) out = shapeRect_;
  return hasShape_;
}

// ---- renderer ----

namespace {

Rect DocumentRect(const VectorAsset& a) {
  Vector2 size = a.WorldSize(), p = a.Pivot();
  // Places the pivot at the origin: size 2 by 1 with pivot 0.5, 0.5 starts at -1, -0.5.
  return Rect(-p.x * size.x, -p.y * size.y, size.x, size.y);
}

}  // namespace

Bounds VectorRenderer::bounds() const {
  const Matrix4& m = GetNode()->LocalToWorld();
  if (!asset) return Bounds(m.Translation(), Vector3::zero());
  Rect r = DocumentRect(*asset);
  // All four corners are transformed, since on a rotated node any of them can be the outermost.
  Bounds b(m.MultiplyPoint({r.x, r.y, 0}), Vector3::zero());
  b.Encapsulate(m.MultiplyPoint({r.xMax(), r.y, 0}));
  b.Encapsulate(m.MultiplyPoint({r.xMax(), r.yMax(), 0}));
  b.Encapsulate(m.MultiplyPoint({r.x, r.yMax(), 0}));
  return b;
}

void VectorRenderer::Draw(const DrawContext& ctx) const {
  if (!asset) return;
  // The first draw after a change of quality scale may rasterize here.
  std::shared_ptr<Sprite> pic = asset->Picture();
  if (!pic || !pic->GetTexture()) return;
  Texture2D& tex = *pic->GetTexture();
  ctx.DrawQuad(tex, {0, 0, tex.Width(), tex.Height()}, GetNode()->LocalToWorld(), DocumentRect(*asset), color);
}

// ---- content ----

void RegisterVectorAssets() {
  // The flag makes repeated calls harmless; the constant below makes one during static
  // initialisation.
  static bool done = false;
  if (done) return;
  done = true;
  Resources::RegisterLoader<VectorAsset>("vector", {".svg"}, [](const AssetFile& f) -> std::shared_ptr<VectorAsset> {
    std::ifstream in(f.filePath, std::ios::binary);
    if (!in) {
      Log::Error("anim: cannot open vector file " + f.filePath);
      return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return VectorAsset::FromSvg(text.str(), f.name);
  });
}

namespace {
[[maybe_unused]] const bool kVectorsLoadable = (RegisterVectorAssets(), true);
}  // namespace

PH_COMPONENT(VectorRenderer) {
  Field("sortingLayer", &VectorRenderer::sortingLayer);
  Field("sortingOrder", &VectorRenderer::sortingOrder);
  Field("asset", &VectorRenderer::asset);
  Field("color", &VectorRenderer::color);
}

}  // namespace ph
