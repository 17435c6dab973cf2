// The seam between the engine's renderer and the platform: a desktop window and a headless surface are
// siblings behind this interface (a phone backend would be a third).
// Coordinates here are target pixels with the origin at the top left (y down); the renderer converts
// from the engine's bottom-left screen points.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

union SDL_Event;

namespace ph {

struct RenderVertex {
  Vector2 position;  // target pixels, top-left origin
  Vector2 uv;        // 0..1 over the texture
  Color color;
};

class RenderBackend {
 public:
  // Detaches the renderer from this backend if it is the attached one.
  virtual ~RenderBackend();

  // Size of the drawable screen in pixels.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Drawable pixels per window point (2 on a high-DPI display, 1 headless).
  virtual float PixelDensity() const { return 1.0f; }
  virtual bool IsHeadless() const = 0;

  // Starts a frame: syncs the drawable size into Screen, targets the screen and (unless the caller will
  // cover all of it) clears it to black.
  virtual void BeginFrame(bool clear = true) = 0;
  // Ends the frame (the window presents it; headless keeps it for reading back).
  virtual void EndFrame() = 0;

  // Draw calls go to this target from now on (null: the screen). False when it can't be used.
  virtual bool SetTarget(RenderTexture* target) = 0;
  virtual RenderTexture* Target() const = 0;
  virtual int TargetWidth() const = 0;
  virtual int TargetHeight() const = 0;
  // Clips every draw call to this rectangle of the target; an empty rect means the whole target.
  virtual void SetClip(const RectInt& clip) = 0;
  // Replaces the pixels of `area` with `c` (no blending).
  virtual void Clear(const RectInt& area, Color c) = 0;
  // Blends a solid rectangle.
  virtual void FillRect(const Rect& area, Color c) = 0;
  // Draws texels `src` (top-left origin) of `tex` onto the quad `corners`: the image's top-left, top-right,
  // bottom-right and bottom-left corners in target pixels; colour and alpha multiply the texels.
  virtual void DrawTexture(Texture& tex, const RectInt& src, const Vector2 corners[4], Color tint) = 0;
  // Indexed triangles; `tex` may be null for solid colour.
  virtual void DrawTriangles(Texture* tex, const RenderVertex* vertices, int vertexCount, const int* indices,
                             int indexCount) = 0;
  // Reads a rectangle of the current target (top-left origin) as 0xAARRGGBB rows, top row first.
  virtual bool ReadPixels(const RectInt& area, std::vector<uint32_t>& out) = 0;

  // Sends a CPU texture's changed rectangle now (also done on first use).
  virtual void Upload(Texture2D& tex) = 0;
  // Drops the backend's copy of a texture (the texture is going away or changed size).
  virtual void Release(Texture& tex) = 0;

  // Window only: handles window events (resize, close); true when the event was the window's.
  virtual bool HandleEvent(const SDL_Event& event) { return false; }
  virtual void ToggleFullscreen() {}
  virtual bool IsFullscreen() const { return false; }

  // Draw calls issued since BeginFrame (a figure for the benchmark).
  int DrawCalls() const { return drawCalls_; }

 protected:
  int drawCalls_ = 0;
};

struct WindowOptions {
  std::string title = "playhouse";
  int width = 1280;   // window points
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
};

// No window: our software rasterizer on a CPU image of this size (no video driver needed).
// Null with a log error for a size outside 1..16384.
std::unique_ptr<RenderBackend> CreateHeadlessBackend(int width, int height);
// A resizable, high-DPI aware window with SDL's renderer (accelerated, else SDL's software one).
// Null with a log error when no window can be made.
std::unique_ptr<RenderBackend> CreateWindowBackend(const WindowOptions& options);

}  // namespace ph
