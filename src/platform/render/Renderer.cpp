/*
 * Runs the per-frame render pass and on-demand camera renders over one process-wide state record
 * that holds the attached world, the backend, the overlays and the pending screenshots. Attach
 * fills the record and hooks RenderFrame into the world; a frame then resolves each camera's
 * target, sets it on the backend, draws the camera's list, hands the screen to the overlays
 * through ScreenDraw and saves the queued screenshots. Cameras and overlays measure y upward from
 * the bottom left, the backend downward from the top left, so the flip is made here.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Text.h"

namespace ph {

void LinkRenderContent();

namespace {

struct Overlay {
  Renderer::OverlayId id;
  int order;
  std::function<void(ScreenDraw&)> draw;
  Ref<Object> owner;
  // Tells an overlay that never had an owner from one whose owner is destroyed: `owner` tests
  // false for both, but only the second is dropped.
  bool owned;
};

// Overlays, their ids and the quality scale survive Detach, which resets only the attachment, the
// screenshot queue and the warnings.
struct State {
  World* world = nullptr;
  RenderBackend* backend = nullptr;
  World::HookId hook = 0;
  std::vector<Overlay> overlays;  // sorted by order, then by id
  Renderer::OverlayId nextOverlay = 0;
  std::vector<std::string> screenshots;
  float quality = 1.0f;
  RenderStats stats;
  DrawList list;
  std::unordered_set<const Camera*> warnedDeadTarget;
};

State& S() {
  static State s;
  return s;
}

RectInt RoundRect(float x, float y, float w, float h) {
  int x0 = static_cast<int>(std::lround(x)), y0 = static_cast<int>(std::lround(y));
  int x1 = static_cast<int>(std::lround(x + w)), y1 = static_cast<int>(std::lround(y + h));
  return {x0, y0, x1 - x0, y1 - y0};
}

// Disjoint inputs give a zero size, never a negative one: x spans 0 to 10 and 20 to 30 give x 20,
// width 0.
RectInt Intersect(const RectInt& a, const RectInt& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Draws `camera` into whatever target the backend has now; the camera's target must already be set.
void DrawCamera(Camera& camera, RenderBackend& b) {
  ++S().stats.cameras;
  const int tw = b.TargetWidth(), th = b.TargetHeight();
  Rect pr = camera.PixelRect();  // bottom-left origin on the target
  // Flips to a top-left origin and trims to the target: on a target 600 high, a viewport at y 100
  // with height 200 has its top at 300.
  RectInt vp = Intersect(RoundRect(pr.x, static_cast<float>(th) - pr.yMax(), pr.width, pr.height), {0, 0, tw, th});
  if (vp.Empty()) return;
  b.SetClip(vp);
  if (camera.clearColor) b.Clear(vp, camera.backgroundColor);

  // The orthographic mapping from world to target pixels, taken from the camera's own conversions.
  float z = camera.GetNode()->Position().z + camera.nearClipPlane;
  // Three probes fix the whole affine mapping: world (x, y) lands on origin + x * ax + y * ay. At
  // 50 pixels a unit, with world zero at screen (400, 300) of a 600-high target, ax is (50, 0), ay
  // is (0, -50), and world (2, 1) lands on (500, 250).
  Vector3 s0 = camera.WorldToScreenPoint({0, 0, z});
  Vector3 sx = camera.WorldToScreenPoint({1, 0, z});
  Vector3 sy = camera.WorldToScreenPoint({0, 1, z});
  Vector2 origin{s0.x, static_cast<float>(th) - s0.y};
  Vector2 ax{sx.x - s0.x, -(sx.y - s0.y)};
  Vector2 ay{sy.x - s0.x, -(sy.y - s0.y)};
  DrawContext ctx(camera, b, ax, ay, origin);

  DrawList& list = S().list;
  // All camera draws share this one list, so a component's Draw must not render another camera
  // while the loop below walks it.
  BuildDrawList(camera, list);
  S().stats.candidates += list.candidates;
  S().stats.culled += list.culled;
  S().stats.drawn += static_cast<int>(list.items.size());
  for (RenderComponent* r : list.items) r->Draw(ctx);
  b.SetClip({});
}

// A camera's target as the backend should see it: null for the screen; false when it points at a
// render texture that no longer exists.
bool ResolveTarget(const Camera& camera, RenderTexture*& target) {
  target = camera.targetTexture;
  // Liveness is checked on the pointer before anything reads through it. On false, `target` still
  // holds the dead pointer, so callers must skip the camera.
  if (target && !RenderTexture::IsLive(target)) {
    if (S().warnedDeadTarget.insert(&camera).second)
      Log::Warning("render: camera " + camera.GetNode()->Path() + " targets a render texture that is gone");
    return false;
  }
  return true;
}

// Reads an area, given from the top left, of a target (null for the screen) and puts the earlier
// target back. Null if the target cannot be set or read.
std::shared_ptr<Texture2D> ReadTarget(RenderBackend& b, RenderTexture* target, const RectInt& topLeftArea) {
  RenderTexture* previous = b.Target();
  if (!b.SetTarget(target)) return nullptr;
  std::vector<uint32_t> rows;
  std::shared_ptr<Texture2D> tex;
  if (b.ReadPixels(topLeftArea, rows)) {
    tex = std::make_shared<Texture2D>(topLeftArea.width, topLeftArea.height);
    std::copy(rows.begin(), rows.end(), tex->RawRows());
    // The copy wrote straight into the texture's storage, so the whole area is marked by hand for
    // the next upload.
    tex->MarkRawDirty(0, 0, tex->Width(), tex->Height());
  }
  b.SetTarget(previous);
  return tex;
}

bool SaveScreen(RenderBackend& b, const std::string& path) {
  auto tex = ReadTarget(b, nullptr, {0, 0, b.Width(), b.Height()});
  return tex && tex->SavePng(path);
}

}  // namespace

// ---- Renderer ----

void Renderer::Attach(World& world, RenderBackend& backend) {
  RegisterRenderAssets();
  LinkRenderContent();
  State& s = S();
  // Only one world is attached at a time; without this the old world's hook would keep rendering
  // as well.
  if (s.world) Detach();
  s.world = &world;
  s.backend = &backend;
  s.hook = world.AddPhaseHook(Phase::Render, [] { RenderFrame(); });
  World* w = &world;
  world.AddShutdownHook([w] {
    State& st = S();
    // A world that was replaced before it shut down must not clear the newer attachment.
    if (st.world != w) return;
    st.world = nullptr;  // the world is going: its hooks go with it
    st.backend = nullptr;
  });
}

void Renderer::Detach() {
  State& s = S();
  if (s.world) s.world->RemovePhaseHook(s.hook);
  s.world = nullptr;
  s.backend = nullptr;
  s.screenshots.clear();
  s.warnedDeadTarget.clear();
}

RenderBackend* Renderer::Backend() { return S().backend; }

void Renderer::ForgetBackend(const RenderBackend* backend) {
  if (S().backend == backend) Detach();
}

// The derived backend is already destroyed when this runs, so ForgetBackend and Detach may compare
// and drop the pointer but not call through it.
RenderBackend::~RenderBackend() { Renderer::ForgetBackend(this); }

void Renderer::RenderFrame() {
  State& s = S();
  RenderBackend* b = s.backend;
  if (!b) return;
  s.stats = {};
  std::vector<Camera*> cameras = Camera::AllCameras();
  // Black first, unless the first camera on the screen clears all of it anyway.
  bool covered = false;
  for (Camera* c : cameras) {
    // Only the first screen camera decides: an opaque one with rect (0, 0, 1, 1) makes the black
    // clear needless, while one on the left half still needs it for the right.
    if (c->targetTexture) continue;
    Rect r = c->rect;
    covered = c->clearColor && c->backgroundColor.a >= 1.0f && r.x <= 0 && r.y <= 0 && r.xMax() >= 1 &&
              r.yMax() >= 1;
    break;
  }
  b->BeginFrame(!covered);
  // Pass 0 takes the cameras with a texture and pass 1 those on the screen, so the textures are up
  // to date when screen cameras show them.
  for (int pass = 0; pass < 2; ++pass) {
    for (Camera* c : cameras) {
      RenderTexture* target = nullptr;
      if (!ResolveTarget(*c, target)) continue;
      if ((pass == 0) != (target != nullptr)) continue;
      if (!b->SetTarget(target)) continue;
      DrawCamera(*c, *b);
    }
  }
  b->SetTarget(nullptr);
  if (!s.overlays.empty()) {
    std::erase_if(s.overlays, [](const Overlay& o) { return o.owned && !o.owner; });
    // Walking a copy means an overlay added during the loop first draws next frame, and one
    // removed during it still draws in this one.
    std::vector<Overlay> overlays = s.overlays;  // an overlay may add or remove overlays
    for (const Overlay& o : overlays) {
      // Checked again because an overlay drawn earlier in this loop may have destroyed the owner.
      if (o.owned && !o.owner) continue;
      ScreenDraw draw(*b);
      o.draw(draw);
      // Each overlay starts on the unclipped screen, whatever target or clip the one before left
      // behind.
      b->SetTarget(nullptr);
      b->SetClip({});
    }
  }
  std::vector<std::string> shots;
  // The queue is emptied before saving, so a failed screenshot is not tried again.
  shots.swap(s.screenshots);
  for (const auto& path : shots)
    if (SaveScreen(*b, path)) Log::Info("render: screenshot " + path);
  s.stats.drawCalls = b->DrawCalls();
  b->EndFrame();
}

void Renderer::RenderCamera(Camera& camera) {
  RenderBackend* b = S().backend;
  if (!b) {
    Log::Error("render: RenderCamera needs a render backend");
    return;
  }
  RenderTexture* target = nullptr;
  if (!ResolveTarget(camera, target)) return;
  // The earlier target is put back so that a call from within an overlay can go on drawing where
  // it was; clipping is left off.
  RenderTexture* previous = b->Target();
  if (b->SetTarget(target)) DrawCamera(camera, *b);
  b->SetTarget(previous);
}

std::shared_ptr<Texture2D> Renderer::CaptureCamera(Camera& camera, Rect rect, TextureFormat format) {
  RenderBackend* b = S().backend;
  if (!b) {
    Log::Error("render: CaptureCamera needs a render backend");
    return nullptr;
  }
  int w = static_cast<int>(std::lround(rect.width)), h = static_cast<int>(std::lround(rect.height));
  if (w <= 0 || h <= 0) {
    Log::Error("render: CaptureCamera needs a non-empty rectangle");
    return nullptr;
  }
  RenderTexture rt(w, h);
  RenderTexture* previousTarget = camera.targetTexture;
  RenderTexture* previousActive = RenderTexture::active;
  camera.targetTexture = &rt;
  RenderCamera(camera);
  auto tex = std::make_shared<Texture2D>(w, h, format);
  RenderTexture::active = &rt;
  tex->ReadPixels(rect, 0, 0);
  tex->Apply();
  // Both pointers name the local `rt`, so they must be restored before it is destroyed on return.
  RenderTexture::active = previousActive;
  camera.targetTexture = previousTarget;
  return tex;
}

Renderer::OverlayId Renderer::AddOverlay(std::function<void(ScreenDraw&)> draw, int order, const Object* owner) {
  State& s = S();
  // Ids start at 1, so 0 never names an overlay.
  Overlay o{++s.nextOverlay, order, std::move(draw), Ref<Object>(owner), owner != nullptr};
  // upper_bound places the new overlay after its equals, keeping ties in the order added: into
  // orders 0, 0, 1000 another 0 goes at index 2.
  auto at = std::upper_bound(s.overlays.begin(), s.overlays.end(), order,
                             [](int ord, const Overlay& x) { return ord < x.order; });
  s.overlays.insert(at, std::move(o));
  return s.nextOverlay;
}

void Renderer::RemoveOverlay(OverlayId id) {
  auto& v = S().overlays;
  v.erase(std::remove_if(v.begin(), v.end(), [id](const Overlay& o) { return o.id == id; }), v.end());
}

void Renderer::RequestScreenshot(const std::string& pngPath) { S().screenshots.push_back(pngPath); }

bool Renderer::SaveScreenshot(const std::string& pngPath) {
  RenderBackend* b = S().backend;
  if (!b) {
    Log::Error("render: no render backend for a screenshot");
    return false;
  }
  return SaveScreen(*b, pngPath);
}

bool Renderer::SaveCameraScreenshot(Camera& camera, const std::string& pngPath) {
  if (!S().backend) {
    Log::Error("render: no render backend for a screenshot");
    return false;
  }
  Rect pr = camera.PixelRect();
  // Render on a target the size of the camera's own, then keep its viewport.
  RenderTexture* own = nullptr;
  if (!ResolveTarget(camera, own)) return false;
  int tw = own ? own->Width() : S().backend->Width(), th = own ? own->Height() : S().backend->Height();
  RenderTexture rt(tw, th);
  RenderTexture* previousTarget = camera.targetTexture;
  camera.targetTexture = &rt;
  RenderCamera(camera);
  camera.targetTexture = previousTarget;
  // The same flip and trim as in DrawCamera, so the file holds exactly the area that was drawn.
  RectInt area = Intersect(RoundRect(pr.x, static_cast<float>(th) - pr.yMax(), pr.width, pr.height), {0, 0, tw, th});
  if (area.Empty()) {
    Log::Error("render: camera " + camera.GetNode()->Path() + " has an empty viewport");
    return false;
  }
  auto tex = ReadTarget(*S().backend, &rt, area);
  return tex && tex->SavePng(pngPath);
}

// Zero, negative and NaN scales all fall back to 1.
void Renderer::SetQualityScale(float scale) { S().quality = scale > 0 ? scale : 1.0f; }
float Renderer::QualityScale() { return S().quality; }
const RenderStats& Renderer::LastFrameStats() { return S().stats; }

// ---- ScreenDraw ----

RectInt ScreenDraw::ToTargetRect(const Rect& r) const {
  return RoundRect(r.x, static_cast<float>(Height()) - r.yMax(), r.width, r.height);
}

void ScreenDraw::FillRect(const Rect& r, Color c) {
  // Unlike ToTargetRect this keeps fractions: y 10 with height 20 on a 600-high target gives a top
  // of 570.
  backend_.FillRect(Rect(r.x, static_cast<float>(Height()) - r.yMax(), r.width, r.height), c);
}

void ScreenDraw::DrawTexture(Texture& tex, const Rect& r, Color tint, Rect uv) {
  float tw = static_cast<float>(tex.Width()), th = static_cast<float>(tex.Height());
  // v is flipped because texel rows count from the top: the lower half (y 0, height 0.5) of a
  // 64-high texture starts at row 32. The corners below run top left, top right, bottom right,
  // bottom left.
  RectInt src{static_cast<int>(std::lround(uv.x * tw)), static_cast<int>(std::lround((1.0f - uv.yMax()) * th)),
              static_cast<int>(std::lround(uv.width * tw)), static_cast<int>(std::lround(uv.height * th))};
  float h = static_cast<float>(Height());
  Vector2 c[4] = {{r.x, h - r.yMax()}, {r.xMax(), h - r.yMax()}, {r.xMax(), h - r.y}, {r.x, h - r.y}};
  backend_.DrawTexture(tex, src, c, tint);
}

void ScreenDraw::DrawTriangles(Texture* tex, const RenderVertex* vertices, int vertexCount, const int* indices,
                               int indexCount) {
  static std::vector<RenderVertex> scratch;
  // Only the copy is flipped, so the caller's vertices stay as they were. The buffer is static and
  // shared by every ScreenDraw, so calls must not overlap on several threads.
  scratch.assign(vertices, vertices + std::max(0, vertexCount));
  float h = static_cast<float>(Height());
  for (auto& v : scratch) v.position.y = h - v.position.y;
  backend_.DrawTriangles(tex, scratch.data(), vertexCount, indices, indexCount);
}

void ScreenDraw::DrawGlyphs(const Font& font, int pixelSize, const TextVertex* vertices, int vertexCount,
                            const Matrix4& toScreen, Color tint) {
  float h = static_cast<float>(Height());
  DrawGlyphStream(backend_, font, pixelSize, vertices, vertexCount, tint, [&](Vector2 p) {
    Vector3 s = toScreen.MultiplyPoint({p.x, p.y, 0});
    return Vector2{s.x, h - s.y};
  });
}

void ScreenDraw::PushClip(const Rect& r) {
  RectInt c = ToTargetRect(r);
  // Each entry is already cut by all those beneath it, so PopClip need only reapply the new last
  // one.
  if (!clips_.empty()) c = Intersect(c, clips_.back());
  clips_.push_back(c);
  // An empty intersection must clip everything (an empty clip would mean no clipping).
  backend_.SetClip(c.Empty() ? RectInt{-1, -1, 1, 1} : c);
}

void ScreenDraw::PopClip() {
  // A pop without a matching push is ignored.
  if (clips_.empty()) return;
  clips_.pop_back();
  if (clips_.empty())
    backend_.SetClip({});
  else
    backend_.SetClip(clips_.back().Empty() ? RectInt{-1, -1, 1, 1} : clips_.back());
}

}  // namespace ph
