// The render pass. The program calls Renderer::Attach(world, backend) once; from then on the world's
// render phase draws, each frame:
//   1. every enabled camera with a live target texture, by increasing depth, into its texture;
//   2. every other enabled camera, by increasing depth, into its viewport rectangle of the screen;
//   3. the overlays (the UI canvas, the ad panel, ...), by increasing order, over everything;
//   4. the screenshots asked for, then the frame is presented.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Texture.h"

namespace ph {

class World;
class Camera;
class Font;
struct TextVertex;

// Immediate drawing in screen pixels (origin bottom left, y up) for overlays and the UI layer.
class ScreenDraw {
 public:
  explicit ScreenDraw(RenderBackend& backend) : backend_(backend) {}
  int Width() const { return backend_.TargetWidth(); }
  int Height() const { return backend_.TargetHeight(); }
  RenderBackend& Backend() const { return backend_; }

  void FillRect(const Rect& screenRect, Color c);
  // Draws `uv` (0..1, origin bottom left) of a texture over a screen rectangle.
  void DrawTexture(Texture& tex, const Rect& screenRect, Color tint = Color::white(), Rect uv = {0, 0, 1, 1});
  // Triangles with positions in screen pixels (bottom-left origin) and uv 0..1 (origin top left, as
  // the texture's rows); tex may be null.
  void DrawTriangles(Texture* tex, const RenderVertex* vertices, int vertexCount, const int* indices,
                     int indexCount);
  // A glyph stream (6 vertices per character, see Text.h) drawn with its font's atlas. `toScreen` maps
  // the stream's layout units to screen pixels; the vertex colours are multiplied by `tint`.
  void DrawGlyphs(const Font& font, int pixelSize, const TextVertex* vertices, int vertexCount,
                  const Matrix4& toScreen, Color tint = Color::white());
  // Clipping to screen rectangles; nested clips intersect.
  void PushClip(const Rect& screenRect);
  void PopClip();

 private:
  RectInt ToTargetRect(const Rect& r) const;
  RenderBackend& backend_;
  std::vector<RectInt> clips_;
};

struct RenderStats {
  int cameras = 0;
  int candidates = 0;  // renderers with something to draw, summed over cameras
  int culled = 0;      // of those, outside a camera's view, depth range or culling mask
  int drawn = 0;
  int drawCalls = 0;
};

class Renderer {
 public:
  // Hooks the render pass into the world's render phase and makes `backend` the current one. The
  // backend must outlive the attachment (Detach, or the world's end, ends it).
  static void Attach(World& world, RenderBackend& backend);
  static void Detach();
  // The attached backend, or null.
  static RenderBackend* Backend();

  // One whole frame as described at the top (what the render phase runs).
  static void RenderFrame();
  // Draws one camera now into its target texture, or its viewport of the screen.
  static void RenderCamera(Camera& camera);
  // Renders `camera` into a fresh texture of `rect`'s size (pixels of the camera's target, bottom-left
  // origin) and returns it, applied. The camera's own target is left as it was. Null without a backend.
  static std::shared_ptr<Texture2D> CaptureCamera(Camera& camera, Rect rect,
                                                  TextureFormat format = TextureFormat::RGB24);

  // Overlays draw after all cameras, in increasing order (ties: the order added). The UI canvas uses
  // kUiOverlayOrder; full-screen panels above the UI (the ad stand-in) use kPanelOverlayOrder.
  static constexpr int kUiOverlayOrder = 0;
  static constexpr int kPanelOverlayOrder = 1000;
  using OverlayId = uint64_t;
  // With an `owner`, the overlay is dropped once the owner is destroyed.
  static OverlayId AddOverlay(std::function<void(ScreenDraw&)> draw, int order = 0, const Object* owner = nullptr);
  static void RemoveOverlay(OverlayId id);

  // Screenshots. Request: written at the end of the next rendered frame, before it is presented (the
  // way that works with a window). Save: from the frame last drawn, now (headless keeps its frame).
  static void RequestScreenshot(const std::string& pngPath);
  static bool SaveScreenshot(const std::string& pngPath);
  static bool SaveCameraScreenshot(Camera& camera, const std::string& pngPath);

  // Texture pixels per 100 world pixels for SVG sprites and text (2 on a high-DPI screen). Set it
  // before loading sprites: sprites already loaded keep their scale.
  static void SetQualityScale(float scale);
  static float QualityScale();

  static const RenderStats& LastFrameStats();

 private:
  friend class RenderBackend;
  static void ForgetBackend(const RenderBackend* backend);
};

}  // namespace ph
