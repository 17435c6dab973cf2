/*
 * Carries out the renderer's drawing calls with SDL's 2D renderer and opens the window it draws
 * in. SDL textures are made on first use: Bind creates one, sends changed pixels through Upload
 * and records the owner in the texture itself, so that another backend can take it over later.
 * Draws and reads act on the target last set, in pixels from the top left. The window class adds
 * size, presentation and events, and tears down textures and renderer before the window they
 * depend on.
 */
#include "platform/render/SdlBackend.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"

namespace ph {
namespace {

// Clamping first keeps the cast in range; 0.5 becomes 127.5 and rounds to 128.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

SDL_Rect ToSdl(const RectInt& r) { return SDL_Rect{r.x, r.y, r.width, r.height}; }

}  // namespace

// WindowBackend has already called DestroyRenderer by now; a second call finds no textures and a
// null renderer and does nothing.
SdlBackend::~SdlBackend() { DestroyRenderer(); }

void SdlBackend::DestroyRenderer() {
  // Textures may outlive the backend, so each one's handle and owner are cleared; its next Bind,
  // on whatever backend, then starts afresh.
  for (Texture* t : textures_) {
    if (t->gpu_) SDL_DestroyTexture(static_cast<SDL_Texture*>(t->gpu_));
    t->gpu_ = nullptr;
    t->gpuOwner_ = nullptr;
  }
  textures_.clear();
  target_ = nullptr;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
}

void SdlBackend::StartFrame(bool clear) {
  drawCalls_ = 0;
  // The target is reset before the clear, so the black goes to the screen even if drawing last
  // ended on a texture.
  SetTarget(nullptr);
  SetClip({});
  if (clear) Clear({0, 0, Width(), Height()}, Color::black());
}

// Returns the SDL texture for `tex` with its pixels current, or null if it cannot be created; the
// texture is then left unowned and the next use tries again.
SDL_Texture* SdlBackend::Bind(Texture& tex) {
  if (tex.gpuOwner_ != this) {
    // A texture has room for one handle, so the backend that owned it must free its own before
    // this one stores a new one.
    if (tex.gpuOwner_) tex.gpuOwner_->Release(tex);
    RenderTexture* rt = tex.isTarget_ ? static_cast<RenderTexture*>(&tex) : nullptr;
    // SDL refuses a texture with a zero side, hence the minimum of 1.
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       rt ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC,
                                       std::max(1, tex.Width()), std::max(1, tex.Height()));
    if (!t) {
      Log::Error(std::string("render: cannot create a texture: ") + SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    tex.gpu_ = t;
    tex.gpuOwner_ = this;
    textures_.insert(&tex);
    if (rt) {
      // A fresh target starts transparent.
      SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
      // SDL is called directly because SetTarget itself goes through Bind, and target_ must go on
      // naming the target in use.
      SDL_SetRenderTarget(renderer_, t);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
      SDL_RenderClear(renderer_);
      SDL_SetRenderTarget(renderer_, previous);
    } else {
      // The new SDL texture holds no pixels yet, so the changed area alone would not be enough.
      static_cast<Texture2D&>(tex).needsFullUpload_ = true;
    }
  }
  // Runs on every bind so that edits made since the last draw show; a render target's pixels come
  // from drawing and are not uploaded.
  if (!tex.isTarget_) Upload(static_cast<Texture2D&>(tex));
  return static_cast<SDL_Texture*>(tex.gpu_);
}

void SdlBackend::Upload(Texture2D& tex) {
  // Bind sets the owner before it calls back here, so the two do not recurse further.
  if (tex.gpuOwner_ != this) {
    Bind(tex);  // creates and uploads everything
    return;
  }
  SDL_Texture* t = static_cast<SDL_Texture*>(tex.gpu_);
  int w = tex.Width(), h = tex.Height();
  if (w <= 0 || h <= 0) return;
  SDL_Rect r;
  if (tex.needsFullUpload_) {
    r = {0, 0, w, h};
  } else {
    // The changed area is half open: x from 2 to 5 means columns 2, 3 and 4, a width of 3.
    if (tex.dirtyX1_ <= tex.dirtyX0_ || tex.dirtyY1_ <= tex.dirtyY0_) return;
    r = {tex.dirtyX0_, tex.dirtyY0_, tex.dirtyX1_ - tex.dirtyX0_, tex.dirtyY1_ - tex.dirtyY0_};
  }
  // Points at the area's first pixel: width 64, x 2 and y 3 give index 194. The pitch passed below
  // is a full row, so SDL steps over the pixels beside the area.
  const Pixel32* first = tex.RawRows() + static_cast<size_t>(r.y) * w + r.x;
  if (SDL_UpdateTexture(t, &r, first, w * 4) != 0)
    Log::Error(std::string("render: texture upload failed: ") + SDL_GetError());
  tex.uploadedPixels_ += static_cast<int64_t>(r.w) * r.h;
  tex.needsFullUpload_ = false;
  tex.dirtyX0_ = tex.dirtyY0_ = tex.dirtyX1_ = tex.dirtyY1_ = 0;
}

void SdlBackend::Release(Texture& tex) {
  if (tex.gpuOwner_ != this) return;
  // The texture must stop being the target before it is destroyed.
  if (target_ == &tex) SetTarget(nullptr);
  if (tex.gpu_) SDL_DestroyTexture(static_cast<SDL_Texture*>(tex.gpu_));
  tex.gpu_ = nullptr;
  tex.gpuOwner_ = nullptr;
  textures_.erase(&tex);
}

// On failure target_ keeps its old value, so the reported target size still belongs to the earlier
// target.
bool SdlBackend::SetTarget(RenderTexture* target) {
  SDL_Texture* t = nullptr;
  if (target) {
    t = Bind(*target);
    if (!t) return false;
  }
  if (SDL_SetRenderTarget(renderer_, t) != 0) {
    Log::Error(std::string("render: cannot set the render target: ") + SDL_GetError());
    return false;
  }
  target_ = target;
  // A successful change drops the clip, so callers set the target first and the clip after it.
  SDL_RenderSetClipRect(renderer_, nullptr);
  return true;
}

int SdlBackend::TargetWidth() const { return target_ ? target_->Width() : Width(); }
int SdlBackend::TargetHeight() const { return target_ ? target_->Height() : Height(); }

void SdlBackend::SetClip(const RectInt& clip) {
  // Empty means no clipping, so a caller that wants nothing drawn has to pass a non-empty
  // rectangle off the target.
  if (clip.Empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
  } else {
    SDL_Rect r = ToSdl(clip);
    SDL_RenderSetClipRect(renderer_, &r);
  }
}

void SdlBackend::Clear(const RectInt& area, Color c) {
  SDL_Rect r = ToSdl(area);
  // Without blending the colour replaces what is there, alpha included. A filled rectangle is used
  // because SDL_RenderClear would ignore `area` and wipe the whole target.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
  SDL_RenderFillRect(renderer_, &r);
  ++drawCalls_;
}

void SdlBackend::FillRect(const Rect& area, Color c) {
  SDL_FRect r{area.x, area.y, area.width, area.height};
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
  SDL_RenderFillRectF(renderer_, &r);
  ++drawCalls_;
}

// Corners run from the source's top left through top right and bottom right to bottom left.
// Upright quads, mirrored or not, take the copy path; others are drawn as two triangles.
void SdlBackend::DrawTexture(Texture& tex, const RectInt& src, const Vector2 c[4], Color tint) {
  if (src.Empty() || tint.a <= 0.0f) return;
  SDL_Texture* t = Bind(tex);
  if (!t) return;
  ++drawCalls_;
  constexpr float kEps = 0.01f;
  // A level first edge and an upright left edge are enough to tell; a quarter turn fails the test
  // and goes to the triangles.
  bool axisAligned = std::fabs(c[1].y - c[0].y) < kEps && std::fabs(c[3].x - c[0].x) < kEps;
  if (axisAligned) {
    SDL_SetTextureColorMod(t, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
    SDL_SetTextureAlphaMod(t, ToByte(tint.a));
    // Round the edges (not the size) so neighbours tile and an unscaled sprite stays unscaled.
    float xa = std::min(c[0].x, c[1].x), xb = std::max(c[0].x, c[1].x);
    float ya = std::min(c[0].y, c[3].y), yb = std::max(c[0].y, c[3].y);
    int x0 = static_cast<int>(std::lround(xa)), x1 = static_cast<int>(std::lround(xb));
    int y0 = static_cast<int>(std::lround(ya)), y1 = static_cast<int>(std::lround(yb));
    // A quad thinner than a pixel can round away: 10.1 to 10.4 has both edges at 10 and draws
    // nothing.
    if (x1 <= x0 || y1 <= y0) return;
    SDL_Rect s = ToSdl(src);
    SDL_Rect d{x0, y0, x1 - x0, y1 - y0};
    int flip = SDL_FLIP_NONE;
    // Taking the minimum and maximum lost the direction, so mirroring is read from the corners:
    // c[0].x 50 and c[1].x 10 give a flipped copy at 10, 40 wide.
    if (c[1].x < c[0].x) flip |= SDL_FLIP_HORIZONTAL;
    if (c[3].y < c[0].y) flip |= SDL_FLIP_VERTICAL;
    if (flip == SDL_FLIP_NONE)
      SDL_RenderCopy(renderer_, t, &s, &d);
    else
      SDL_RenderCopyEx(renderer_, t, &s, &d, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return;
  }
  float tw = static_cast<float>(std::max(1, tex.Width())), th = static_cast<float>(std::max(1, tex.Height()));
  // Texels become fractions of the texture: x 16 and width 16 of 64 give u from 0.25 to 0.5.
  float u0 = src.x / tw, u1 = (src.x + src.width) / tw, v0 = src.y / th, v1 = (src.y + src.height) / th;
  SDL_Color col{ToByte(tint.r), ToByte(tint.g), ToByte(tint.b), ToByte(tint.a)};
  // The colour and alpha factors stay with the SDL texture after a copy, so they are reset here;
  // the tint travels in the vertices instead.
  SDL_SetTextureColorMod(t, 255, 255, 255);
  SDL_SetTextureAlphaMod(t, 255);
  SDL_Vertex v[4] = {{{c[0].x, c[0].y}, col, {u0, v0}},
                     {{c[1].x, c[1].y}, col, {u1, v0}},
                     {{c[2].x, c[2].y}, col, {u1, v1}},
                     {{c[3].x, c[3].y}, col, {u0, v1}}};
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, t, v, 4, kQuad, 6);
}

void SdlBackend::DrawTriangles(Texture* tex, const RenderVertex* vertices, int vertexCount, const int* indices,
                               int indexCount) {
  if (vertexCount <= 0) return;
  SDL_Texture* t = nullptr;
  if (tex) {
    t = Bind(*tex);
    if (!t) return;
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
  }
  scratch_.resize(static_cast<size_t>(vertexCount));
  for (int i = 0; i < vertexCount; ++i) {
    const RenderVertex& s = vertices[i];
    scratch_[static_cast<size_t>(i)] = {{s.position.x, s.position.y},
                                        {ToByte(s.color.r), ToByte(s.color.g), ToByte(s.color.b), ToByte(s.color.a)},
                                        {s.uv.x, s.uv.y}};
  }
  // Without indices SDL takes the vertices in order, three to a triangle; without a texture it
  // fills with the vertex colours alone.
  SDL_RenderGeometry(renderer_, t, scratch_.data(), vertexCount, indices, indices ? indexCount : 0);
  ++drawCalls_;
}

// Reads from the current target into tightly packed rows, top row first; `out` is resized to width
// * height.
bool SdlBackend::ReadPixels(const RectInt& area, std::vector<uint32_t>& out) {
  if (area.Empty()) return false;
  out.assign(static_cast<size_t>(area.width) * area.height, 0);
  SDL_Rect r = ToSdl(area);
  if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, out.data(), area.width * 4) != 0) {
    Log::Error(std::string("render: cannot read pixels back: ") + SDL_GetError());
    return false;
  }
  return true;
}

// ---- window ----

namespace {

class WindowBackend final : public SdlBackend {
 public:
  // Takes over both handles. The size is read at once so that Width and Height hold before the
  // first frame.
  WindowBackend(SDL_Window* window, SDL_Renderer* renderer) : window_(window) {
    renderer_ = renderer;
    SyncSize();
  }
  ~WindowBackend() override {
    // The renderer must go before its window, and the base destructor would come too late for
    // that.
    DestroyRenderer();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  float PixelDensity() const override {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Drawable pixels per window unit: 2560 over 1280 gives 2. A zero-width window counts as 1.
    return ww > 0 ? static_cast<float>(width_) / static_cast<float>(ww) : 1.0f;
  }
  bool IsHeadless() const override { return false; }
  void BeginFrame(bool clear) override {
    // The size is refreshed first because StartFrame clears by Width and Height.
    SyncSize();
    StartFrame(clear);
  }
  void EndFrame() override { SDL_RenderPresent(renderer_); }
  bool HandleEvent(const SDL_Event& e) override {
    if (e.type != SDL_WINDOWEVENT || e.window.windowID != SDL_GetWindowID(window_)) return false;
    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) SyncSize();
    // True means the event was for this window, even when it changed nothing here.
    return true;
  }
  void ToggleFullscreen() override {
    Uint32 flags = SDL_GetWindowFlags(window_);
    bool full = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
      Log::Warning(std::string("render: cannot switch full screen: ") + SDL_GetError());
    // Read back even after a failed switch, so the size follows what the window really has.
    SyncSize();
  }
  bool IsFullscreen() const override {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }

 private:
  // The drawable size (not the window's point size) is the screen: cameras keep their aspect from it.
  void SyncSize() {
    int w = 0, h = 0;
    // A failed query or a zero size keeps the last good size.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    // Must be stored before the density is used below, since PixelDensity divides width_ by the
    // window's width.
    width_ = w;
    height_ = h;
    if (Screen::Width() != w || Screen::Height() != h) Screen::SetSize(w, h);
    // The display's DPI is scaled to drawable pixels; if unknown, 96 stands in, so density 2 gives
    // 192.
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
      Screen::SetDpi(ddpi * PixelDensity());
    else
      Screen::SetDpi(96.0f * PixelDensity());
  }
  SDL_Window* window_;
  int width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<RenderBackend> CreateWindowBackend(const WindowOptions& o) {
  // A successful start must be matched by one SDL_QuitSubSystem: the failure paths below call it
  // themselves, and after success the backend's destructor does.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("render: cannot start SDL video: ") + SDL_GetError());
    return nullptr;
  }
  // SDL reads this hint when a texture is created, so it is set before there can be any; "1" asks
  // for linear filtering.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        o.width, o.height, flags);
  if (!window) {
    Log::Error(std::string("render: cannot open a window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  if (o.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, rflags);
  if (!renderer) {
    Log::Warning(std::string("render: no accelerated renderer (") + SDL_GetError() + "), using software");
    // The software renderer is asked for target textures too, since cameras draw into them, but
    // not for vsync.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!renderer) {
    Log::Error(std::string("render: cannot make a renderer: ") + SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::make_unique<WindowBackend>(window, renderer);
}

}  // namespace ph
