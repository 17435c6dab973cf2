/*
 * Builds sprites from SVG or PNG files and shares them through one process-wide cache. Load looks
 * up the path and scale first, and only on a miss reads the file, by way of FromSvg for SVG. Both
 * routes end in Sprite::Create, which takes shared ownership of the texture. The cache has no
 * lock, so calls must not overlap between threads.
 */
#include "platform/render/Sprite.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/Svg.h"

namespace ph {
namespace {

struct Cache {
  std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites;
  int rasterizations = 0;
};
Cache& TheCache() {
  static Cache c;
  return c;
}

// Ignores case in s only, so the suffix must be given in lower case.
bool EndsWith(const std::string& s, const char* suffix) {
  std::string x = suffix;
  if (s.size() < x.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - x.size() + i])) != x[i]) return false;
  return true;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  // WorldSize divides by this value, so zero and negative scales fall back to 100.
  s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  return s;
}

Bounds Sprite::LocalBounds() const {
  Vector2 size = WorldSize();
  // A 2 x 4 sprite with pivot (0.5, 0) has its centre at (0, 2).
  Vector3 center{(0.5f - pivot_.x) * size.x, (0.5f - pivot_.y) * size.y, 0};
  return Bounds(center, Vector3{size.x, size.y, 0});
}

std::shared_ptr<Sprite> SpriteFiles::FromSvg(const std::string& svgText, const std::string& name, float q) {
  if (q <= 0) q = 1;
  SvgRaster r = RasterizeSvg(svgText, q, name);
  // Counts failed attempts as well.
  ++TheCache().rasterizations;
  if (!r.texture) return nullptr;
  Rect rect{0, 0, static_cast<float>(r.texture->Width()), static_cast<float>(r.texture->Height())};
  // Pixels per unit grow with q, so quality doesn't change the world size: 100 pixels at q 1 and
  // 200 at q 2 are both one unit.
  auto s = Sprite::Create(r.texture, rect, r.hasPivot ? r.pivot : Vector2{0.5f, 0.5f}, 100.0f * q);
  s->SetName(name);
  return s;
}

std::shared_ptr<Sprite> SpriteFiles::Load(const std::string& filePath) {
  bool svg = EndsWith(filePath, ".svg");
  float q = svg ? Renderer::QualityScale() : 1.0f;
  // PNGs always use scale 1, so a quality change reloads only SVGs.
  std::string key = filePath + "@" + std::to_string(q);
  Cache& c = TheCache();
  if (auto it = c.sprites.find(key); it != c.sprites.end()) return it->second;
  std::string name = std::filesystem::path(filePath).stem().string();
  std::shared_ptr<Sprite> s;
  if (svg) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
      Log::Error("render: cannot open sprite file " + filePath);
      return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    s = FromSvg(ss.str(), name, q);
  } else if (EndsWith(filePath, ".png")) {
    auto tex = Texture2D::LoadImageFile(filePath);
    if (tex) {
      s = Sprite::Create(tex, Rect{0, 0, static_cast<float>(tex->Width()), static_cast<float>(tex->Height())});
      s->SetName(name);
    }
  } else {
    Log::Error("render: a sprite file must be .svg or .png: " + filePath);
    return nullptr;
  }
  // Failures aren't cached; the next call tries the file again.
  if (s) c.sprites[key] = s;
  return s;
}

int SpriteFiles::RasterizationCount() { return TheCache().rasterizations; }
void SpriteFiles::ClearCache() { TheCache().sprites.clear(); }

}  // namespace ph
