// Textures: pixels on the CPU (Texture2D) and render targets (RenderTexture).
// Pixel coordinates of the public API have their origin at the bottom left (y up), like screen points.
// This header has no SDL in it, so camera code may read a render texture's size from it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ph {

class RenderBackend;

enum class TextureFormat {
  ARGB32,  // 8 bits per channel with alpha
  RGB24,   // alpha always 1 (writes force it opaque)
};

// 0xAARRGGBB, straight (not premultiplied) alpha.
using Pixel32 = uint32_t;
Pixel32 ToPixel32(Color c);
Color FromPixel32(Pixel32 p);

// Integer rectangle in texture pixels; x, y is the minimum corner.
struct RectInt {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
  bool operator==(const RectInt& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

// Shared base: size and the backend's copy of the pixels (made lazily, dropped with the backend).
class Texture {
 public:
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  virtual ~Texture();

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }

 protected:
  Texture(int w, int h, bool isTarget) : width_(w), height_(h), isTarget_(isTarget) {}
  int width_;
  int height_;
  std::string name_;
  const bool isTarget_;  // a RenderTexture

 private:
  friend class SdlBackend;
  friend class SoftwareBackend;
  friend class Texture2D;
  void* gpu_ = nullptr;               // backend texture, owned by gpuOwner_
  RenderBackend* gpuOwner_ = nullptr;
};

// A texture whose pixels live on the CPU: set them, then Apply() sends what changed to the backend.
// Always readable. Rows are kept top row first internally; the API is bottom-left based.
class Texture2D : public Texture {
 public:
  Texture2D(int width, int height, TextureFormat format = TextureFormat::ARGB32);
  ~Texture2D() override;

  // Fills raw rows (top row first, zeroed beforehand) the first time the pixels are needed.
  using PixelSource = std::function<void(Pixel32* rows, int width, int height)>;
  // A texture whose pixels are made on first use (drawn, read or written), so pictures that are never
  // shown cost no memory. Every pixel call behaves as if they had been there from the start.
  static std::shared_ptr<Texture2D> Deferred(int width, int height, PixelSource source);
  // True once the pixels exist (always, for a texture not made by Deferred).
  bool HasPixels() const { return !source_; }

  TextureFormat Format() const { return format_; }

  Color GetPixel(int x, int y) const;  // outside: clamps to the edge
  void SetPixel(int x, int y, Color c);  // outside: ignored
  void SetPixel32(int x, int y, Pixel32 p);
  Pixel32 GetPixel32(int x, int y) const;
  // Block of w*h colours, row by row from the bottom row up; clipped to the texture.
  void SetPixels(int x, int y, int w, int h, const Color* colors);
  // Every pixel, bottom row first (size must be Width()*Height(), else ignored).
  void SetPixels(const std::vector<Color>& colors);
  std::vector<Color> GetPixels() const;
  void Fill(Color c);

  // Sends the pixels changed since the last Apply to the backend (only their bounding rectangle).
  void Apply();
  // Copies `source` (pixels, bottom-left origin) of the active render texture, or of the screen when
  // none is active, to (destX, destY) of this texture. Call Apply afterwards to show it.
  void ReadPixels(Rect source, int destX, int destY);

  // Changes the size; the pixels are cleared to transparent.
  void Reinitialize(int width, int height);

  // PNG
  bool SavePng(const std::string& path) const;
  // Decodes a PNG (or any image SDL_image reads); null with a log error when it can't.
  static std::shared_ptr<Texture2D> LoadImageFile(const std::string& path);
  static std::shared_ptr<Texture2D> LoadImageMemory(const void* data, size_t size);

  // Raw rows (top row first, Width() pixels each) for loaders and the backend.
  Pixel32* RawRows() {
    Materialize();
    return pixels_.data();
  }
  const Pixel32* RawRows() const {
    Materialize();
    return pixels_.data();
  }
  // Marks a rectangle of raw rows (top-left origin) as changed.
  void MarkRawDirty(int x, int yTop, int w, int h);

  // Pixels sent to the backend by Apply so far (tests check partial uploads).
  int64_t UploadedPixels() const { return uploadedPixels_; }

 private:
  friend class SdlBackend;
  friend class SoftwareBackend;
  void Touch(int x, int yTop);
  void Materialize() const {
    if (source_) MakePixels();
  }
  void MakePixels() const;
  TextureFormat format_;
  // Mutable: a deferred texture makes its pixels on the first read, which may be a const one.
  mutable std::vector<Pixel32> pixels_;
  mutable PixelSource source_;
  // Changed rows/columns since the last upload (top-left origin); empty when x1 <= x0.
  int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = 0, dirtyY1_ = 0;
  bool needsFullUpload_ = true;
  int64_t uploadedPixels_ = 0;
};

// A texture a camera draws into. Live render textures are tracked, so a camera pointing at one that is
// gone draws nothing instead of crashing.
class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height);
  ~RenderTexture() override;

  // The render texture ReadPixels reads from; null means the screen.
  static RenderTexture* active;
  static bool IsLive(const RenderTexture* rt);
};

}  // namespace ph
