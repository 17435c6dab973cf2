/*
 * Keeps images in memory as 32-bit ARGB rows, top row first, and tracks the changed rectangle for
 * the backend's upload. Coordinate access counts y from the bottom and flips it, while raw rows,
 * decoders and the backend count from the top. A texture can have its size before its pixels, so
 * methods here materialize them before touching the array. Render targets are registered by
 * address for as long as they exist, which lets a plain pointer be checked before use.
 */
#include "platform/render/Texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"

namespace ph {
namespace {

uint32_t Byte(float v) { return static_cast<uint32_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

// Holds addresses that are compared but not followed, so a pointer to a destroyed target can be
// looked up.
std::unordered_set<const RenderTexture*>& LiveTargets() {
  static std::unordered_set<const RenderTexture*> live;
  return live;
}

// Takes ownership of `loaded` and frees it. A null surface means that decoding failed, and the
// reason is still in SDL_image's error text.
std::shared_ptr<Texture2D> FromSurface(SDL_Surface* loaded, const std::string& what) {
  if (!loaded) {
    Log::Error("render: cannot decode image " + what + ": " + IMG_GetError());
    return nullptr;
  }
  // This format has the same bit layout as Pixel32, so the rows below can be copied unchanged.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!s) {
    Log::Error("render: cannot convert image " + what + ": " + SDL_GetError());
    return nullptr;
  }
  auto tex = std::make_shared<Texture2D>(s->w, s->h);
  SDL_LockSurface(s);
  // Copied row by row because a surface's pitch may include padding.
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Pixel32*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    std::copy(row, row + s->w, tex->RawRows() + static_cast<size_t>(y) * s->w);
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  // Writing through RawRows doesn't record a change, so it is declared here.
  tex->MarkRawDirty(0, 0, tex->Width(), tex->Height());
  return tex;
}

}  // namespace

// Alpha sits in the top byte, then red, green and blue: opaque red is 0xffff0000.
Pixel32 ToPixel32(Color c) { return (Byte(c.a) << 24) | (Byte(c.r) << 16) | (Byte(c.g) << 8) | Byte(c.b); }

Color FromPixel32(Pixel32 p) {
  return Color::FromBytes(static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                          static_cast<int>(p & 0xff), static_cast<int>(p >> 24));
}

Texture::~Texture() {
  if (gpuOwner_) gpuOwner_->Release(*this);
}

// ---- Texture2D ----

Texture2D::Texture2D(int width, int height, TextureFormat format)
    : Texture(std::max(0, width), std::max(0, height), false), format_(format) {
  // RGB24 starts as opaque black, other formats as transparent black. The coordinate setters keep
  // RGB24 alpha at 255 as well.
  pixels_.assign(static_cast<size_t>(width_) * height_, format == TextureFormat::RGB24 ? 0xff000000u : 0u);
}

Texture2D::~Texture2D() = default;

// Constructed at 0x0 so that no pixel memory is taken yet; the real size is set afterwards and can
// be read at once.
std::shared_ptr<Texture2D> Texture2D::Deferred(int width, int height, PixelSource source) {
  auto tex = std::make_shared<Texture2D>(0, 0);
  tex->width_ = std::max(0, width);
  tex->height_ = std::max(0, height);
  tex->source_ = std::move(source);
  return tex;
}

// Const because readers can trigger it too. The source is moved out before it runs, so it runs
// once and whatever it captured is released on return. The rows it receives are already cleared to
// 0.
void Texture2D::MakePixels() const {
  PixelSource source = std::move(source_);
  source_ = nullptr;
  pixels_.assign(static_cast<size_t>(width_) * height_, 0u);
  if (source && !pixels_.empty()) source(pixels_.data(), width_, height_);
}

// Discards the contents, any source still waiting and the backend's copy, whose size may no longer
// fit. Callers that need the old pixels must copy them first.
void Texture2D::Reinitialize(int width, int height) {
  if (gpuOwner_) gpuOwner_->Release(*this);
  source_ = nullptr;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<size_t>(width_) * height_, format_ == TextureFormat::RGB24 ? 0xff000000u : 0u);
  needsFullUpload_ = true;
}

// Grows a half-open rectangle, or starts one when it is empty. Touching (2,3) and then (5,1) gives
// x 2..6 and y 1..4, ends excluded.
void Texture2D::Touch(int x, int yTop) {
  if (dirtyX1_ <= dirtyX0_ || dirtyY1_ <= dirtyY0_) {
    dirtyX0_ = x;
    dirtyY0_ = yTop;
    dirtyX1_ = x + 1;
    dirtyY1_ = yTop + 1;
    return;
  }
  dirtyX0_ = std::min(dirtyX0_, x);
  dirtyY0_ = std::min(dirtyY0_, yTop);
  dirtyX1_ = std::max(dirtyX1_, x + 1);
  dirtyY1_ = std::max(dirtyY1_, yTop + 1);
}

// Two opposite corners are enough to cover the area. Nothing is clipped here, so the rectangle
// must already lie inside the texture.
void Texture2D::MarkRawDirty(int x, int yTop, int w, int h) {
  if (w <= 0 || h <= 0) return;
  Touch(x, yTop);
  Touch(x + w - 1, yTop + h - 1);
}

// Writes outside the texture are ignored, whereas GetPixel32 clamps to the nearest edge pixel.
void Texture2D::SetPixel32(int x, int y, Pixel32 p) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (format_ == TextureFormat::RGB24) p |= 0xff000000u;
  Materialize();
  // In a texture 4 high, y 0 is stored in row 3.
  int yTop = height_ - 1 - y;
  pixels_[static_cast<size_t>(yTop) * width_ + x] = p;
  Touch(x, yTop);
}

void Texture2D::SetPixel(int x, int y, Color c) { SetPixel32(x, y, ToPixel32(c)); }

Pixel32 Texture2D::GetPixel32(int x, int y) const {
  if (width_ == 0 || height_ == 0) return 0;
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  Materialize();
  return pixels_[static_cast<size_t>(height_ - 1 - y) * width_ + x];
}

Color Texture2D::GetPixel(int x, int y) const { return FromPixel32(GetPixel32(x, y)); }

// `colors` holds w * h entries, bottom row first. Parts outside the texture are skipped, but the
// source index still steps by the full w.
void Texture2D::SetPixels(int x, int y, int w, int h, const Color* colors) {
  if (!colors || w <= 0 || h <= 0) return;
  Materialize();
  for (int j = 0; j < h; ++j) {
    int py = y + j;
    if (py < 0 || py >= height_) continue;
    for (int i = 0; i < w; ++i) {
      int px = x + i;
      if (px < 0 || px >= width_) continue;
      Pixel32 p = ToPixel32(colors[static_cast<size_t>(j) * w + i]);
      if (format_ == TextureFormat::RGB24) p |= 0xff000000u;
      pixels_[static_cast<size_t>(height_ - 1 - py) * width_ + px] = p;
    }
  }
  int x0 = std::max(0, x), x1 = std::min(width_, x + w);
  int y0 = std::max(0, y), y1 = std::min(height_, y + h);
  // The top edge of the area becomes its first row: with height 10, y 2 and h 3, rows 5 to 7 are
  // marked.
  if (x1 > x0 && y1 > y0) MarkRawDirty(x0, height_ - y1, x1 - x0, y1 - y0);
}

// A wrong count changes nothing.
void Texture2D::SetPixels(const std::vector<Color>& colors) {
  const size_t count = static_cast<size_t>(width_) * height_;
  if (colors.size() != count) {
    Log::Error("render: SetPixels needs " + std::to_string(count) + " colours, got " +
               std::to_string(colors.size()));
    return;
  }
  SetPixels(0, 0, width_, height_, colors.data());
}

// Bottom row first, the order SetPixels takes.
std::vector<Color> Texture2D::GetPixels() const {
  std::vector<Color> out;
  out.reserve(static_cast<size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.push_back(GetPixel(x, y));
  return out;
}

void Texture2D::Fill(Color c) {
  Pixel32 p = ToPixel32(c);
  if (format_ == TextureFormat::RGB24) p |= 0xff000000u;
  Materialize();
  std::fill(pixels_.begin(), pixels_.end(), p);
  MarkRawDirty(0, 0, width_, height_);
}

void Texture2D::Apply() {
  if (RenderBackend* b = Renderer::Backend()) b->Upload(*this);
  // Without a backend the changes wait for the first draw, which uploads everything.
}

// Copies a rectangle of the active target, measured from its bottom left, into this texture. The
// backend's target is switched for the read and put back at the end.
void Texture2D::ReadPixels(Rect source, int destX, int destY) {
  RenderBackend* b = Renderer::Backend();
  if (!b) {
    Log::Error("render: ReadPixels needs a render backend");
    return;
  }
  RenderTexture* from = RenderTexture::active;
  if (from && !RenderTexture::IsLive(from)) {
    Log::Error("render: ReadPixels from a render texture that no longer exists");
    return;
  }
  RenderTexture* previous = b->Target();
  if (!b->SetTarget(from)) return;
  int th = b->TargetHeight(), tw = b->TargetWidth();
  int sx = static_cast<int>(std::floor(source.x)), sy = static_cast<int>(std::floor(source.y));
  int sw = static_cast<int>(std::lround(source.width)), sh = static_cast<int>(std::lround(source.height));
  // Clip the source to the target, moving the destination with it.
  if (sx < 0) { destX -= sx; sw += sx; sx = 0; }
  // With sy -3, sh 10 and destY 0, reading starts at 0 and the 7 remaining rows land from row 3
  // up.
  if (sy < 0) { destY -= sy; sh += sy; sy = 0; }
  // Either size can drop to 0 or below when the source lies outside the target; the test before
  // the read catches that.
  sw = std::min(sw, tw - sx);
  sh = std::min(sh, th - sy);
  std::vector<uint32_t> rows;
  // The backend counts rows from the top: for a target 100 high, sy 10 and sh 20 start at row 70.
  if (sw > 0 && sh > 0 && b->ReadPixels({sx, th - (sy + sh), sw, sh}, rows)) {
    Materialize();
    for (int r = 0; r < sh; ++r) {
      // The first row read is the topmost, so it goes to the highest destination row.
      int dy = destY + sh - 1 - r;  // bottom-left based destination row
      if (dy < 0 || dy >= height_) continue;
      int yTop = height_ - 1 - dy;
      for (int i = 0; i < sw; ++i) {
        int dx = destX + i;
        if (dx < 0 || dx >= width_) continue;
        Pixel32 p = rows[static_cast<size_t>(r) * sw + i];
        if (format_ == TextureFormat::RGB24) p |= 0xff000000u;
        pixels_[static_cast<size_t>(yTop) * width_ + dx] = p;
        Touch(dx, yTop);
      }
    }
  }
  b->SetTarget(previous);
}

bool Texture2D::SavePng(const std::string& path) const {
  if (width_ == 0 || height_ == 0) {
    Log::Error("render: cannot save an empty texture to " + path);
    return false;
  }
  // Wraps the pixels without copying them, so freeing the surface leaves them alone. The
  // const_cast is there because SDL takes a non-const pointer.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel32*>(RawRows()), width_, height_, 32,
                                                      width_ * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    Log::Error(std::string("render: cannot wrap pixels for PNG: ") + SDL_GetError());
    return false;
  }
  int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    Log::Error("render: cannot write PNG " + path + ": " + IMG_GetError());
    return false;
  }
  return true;
}

std::shared_ptr<Texture2D> Texture2D::LoadImageFile(const std::string& path) {
  auto t = FromSurface(IMG_Load(path.c_str()), path);
  if (t) t->SetName(path);
  return t;
}

std::shared_ptr<Texture2D> Texture2D::LoadImageMemory(const void* data, size_t size) {
  // SDL takes the length as an int, so larger sizes are refused before the cast below.
  if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
    Log::Error("render: no image data to decode");
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  // The 1 makes SDL_image close the stream, also on failure. The caller's data is needed just
  // until this returns.
  return FromSurface(IMG_Load_RW(rw, 1), "from memory");
}

// ---- RenderTexture ----

RenderTexture* RenderTexture::active = nullptr;

// At least 1x1, so a size of 0x0 from the callback below can stand for a target that is gone.
RenderTexture::RenderTexture(int width, int height) : Texture(std::max(1, width), std::max(1, height), true) {
  LiveTargets().insert(this);
  static bool told = false;
  if (!told) {
    // Cameras sit below this module: tell them how to size a target (a texture that is gone reads 0x0).
    Camera::SetTextureSizeFn([](const RenderTexture* rt, int& w, int& h) {
      bool live = RenderTexture::IsLive(rt);
      w = live ? rt->Width() : 0;
      h = live ? rt->Height() : 0;
    });
    told = true;
  }
}

// Clearing `active` keeps a later ReadPixels from being pointed at a destroyed target.
RenderTexture::~RenderTexture() {
  LiveTargets().erase(this);
  if (active == this) active = nullptr;
}

bool RenderTexture::IsLive(const RenderTexture* rt) { return rt && LiveTargets().count(rt) > 0; }

}  // namespace ph
