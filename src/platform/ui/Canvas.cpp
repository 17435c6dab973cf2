/*
 * Ties each UI canvas to the screen or to a camera, flattens its active node tree into a cache,
 * and uses that cache for pointer hits and drawing. Tree and component changes only set a dirty
 * flag; BuildCache later walks the tree depth first and lists graphics, groups and masks, parents
 * before children. That order serves everything after it: groups and nested masks resolve in one
 * forward pass, drawing runs front to back through the list and hit testing runs back to front.
 * Only root canvases are drawn or hit, since their cache also holds the graphics of canvases
 * nested inside them. Raycast and both drawing entry points call Sync first, and HitCanvas reads
 * the cache without rebuilding it.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/camera/Camera.h"
#include "platform/core/Screen.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace ph {

namespace {
// Exact comparison with no tolerance, so the smallest change of a camera's rectangle counts as a
// new view in RefreshCanvasTransform.
bool Same(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The corners may come in any order, so rotated and mirrored rectangles give a proper box too.
Rect QuadBounds(const Vector2* q) {
  float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, q[i].x);
    x1 = std::max(x1, q[i].x);
    y0 = std::min(y0, q[i].y);
    y1 = std::max(y1, q[i].y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

// Inside a convex quad (either winding), edges included.
bool InQuad(const Vector2* q, Vector2 p) {
  // The cross product tells on which side of each edge the point lies; seeing both signs means
  // outside. For the square (0,0) (0,2) (2,2) (2,0), the point (1,1) gives -2 for each edge and is
  // inside, while (3,1) gives -6 for the first edge and +2 for the third and is outside. A point
  // on an edge gives 0 there and sets neither flag.
  bool pos = false, neg = false;
  for (int i = 0; i < 4; ++i) {
    Vector2 a = q[i], b = q[(i + 1) & 3];
    float c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (c > 0) pos = true;
    if (c < 0) neg = true;
    if (pos && neg) return false;
  }
  return pos || neg;  // a degenerate (zero-area) quad holds nothing
}

bool Inside(const Rect& r, Vector2 p) { return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax(); }

// Rounds outwards so that partly covered pixels stay in: x from 1.2 to 3.1 becomes 1 to 4, width
// 3. Inverted input, such as a mask whose padding exceeds its size, gives size 0 rather than a
// negative one.
RectInt ToRectInt(const Rect& r) {
  int x0 = static_cast<int>(std::floor(r.xMin())), y0 = static_cast<int>(std::floor(r.yMin()));
  int x1 = static_cast<int>(std::ceil(r.xMax())), y1 = static_cast<int>(std::ceil(r.yMax()));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The all-zero rectangle acts as "unbounded" and returns the other operand. Rectangles that do not
// meet give a zero size: {0,0,10,10} with {20,0,5,5} yields {20,0,0,5}.
RectInt Intersect(const RectInt& a, const RectInt& b) {
  if (a.Empty() && a.x == 0 && a.y == 0 && a.width == 0) return b;  // {} is "no clip"
  if (b.Empty() && b.x == 0 && b.y == 0 && b.width == 0) return a;
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Only the exact all-zero value counts; an empty rectangle elsewhere, such as {20,0,0,5}, is still
// a clip.
bool IsNoClip(const RectInt& r) { return r.x == 0 && r.y == 0 && r.width == 0 && r.height == 0; }

}  // namespace

// ---- Canvas ----

Canvas::Canvas() = default;

// The system's list holds raw pointers, so the canvas must leave it before its memory goes.
Canvas::~Canvas() { UISystem::Remove(UISystem::S().canvases, this); }

// RefreshCanvasTransform writes size, pivot and anchors to the RectTransform and gives up when
// there is none.
void Canvas::Awake() { RectTransform::GetOrAdd(GetNode()); }

void Canvas::OnRendererEnable() {
  UISystem& ui = UISystem::S();
  ui.EnsureAttached();
  // Grows with each enable, so among canvases that otherwise sort equal the one enabled last is on
  // top.
  enableSerial_ = ++ui.nextCanvasSerial;
  UISystem::Add(ui.canvases, this);
  if (cache_) cache_->dirty = true;
  UISystem::MarkAllCanvases();  // a canvas inside another changes what the outer one holds
  // In place at once, so positions read before the next frame are already the screen's.
  if (IsRootCanvas()) ui.RefreshCanvasTransform(*this);
}

// This canvas has already left the list when the others are marked, so its own cache keeps its
// state; OnRendererEnable marks it when it comes back.
void Canvas::OnRendererDisable() {
  UISystem::Remove(UISystem::S().canvases, this);
  UISystem::MarkAllCanvases();
}

// A null result means world x, y are taken as screen pixels, except for a world-space canvas,
// which Raycast and HitCanvas skip without a camera. An assigned camera that is inactive counts as
// not assigned.
Camera* Canvas::EventCamera() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  Camera* c = worldCamera.Get();
  if (c && c->IsActiveAndEnabled()) return c;
  if (renderMode == RenderMode::ScreenSpaceCamera) return nullptr;  // no camera: drawn as an overlay
  return Camera::Main();
}

// Walks all the way up and keeps overwriting the result, so the outermost enabled canvas wins, not
// the nearest. With none above, the canvas is its own root.
Canvas* Canvas::RootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  for (Node* n = GetNode()->Parent(); n; n = n->Parent()) {
    if (!n->ActiveInHierarchy()) continue;
    for (int i = 0, k = n->ComponentCount(); i < k; ++i)
      if (auto* c = dynamic_cast<Canvas*>(n->GetComponentAt(i)); c && c->Enabled() && !c->IsDestroyPending()) root = c;
  }
  return root;
}

bool Canvas::IsRootCanvas() const { return RootCanvas() == this; }

void Canvas::ForceUpdateCanvases() { UISystem::S().Sync(true); }

Bounds Canvas::bounds() const {
  // Never culled on x, y: the graphics may lie anywhere around the canvas; each is culled when drawn.
  Vector3 p = GetNode()->Position();
  return Bounds(p, {1e7f, 1e7f, 0});
}

void Canvas::Draw(const DrawContext& ctx) const {
  UISystem& ui = UISystem::S();
  if (!IsRootCanvas()) return;
  Camera* cam = EventCamera();
  // A screen-space canvas belongs to one camera. When it has none, cam is null and this returns as
  // well, leaving the canvas to DrawOverlays.
  if (renderMode == RenderMode::ScreenSpaceCamera && cam != &ctx.GetCamera()) return;
  ui.Sync(false);
  // Samples the world-to-target mapping at the origin and at one unit along x and y; the painter
  // needs just this origin and these two axes, so z plays no part.
  Vector2 o = ctx.ToTarget({0, 0, 0});
  Vector2 ax = ctx.ToTarget({1, 0, 0}) - o, ay = ctx.ToTarget({0, 1, 0}) - o;
  RenderBackend& b = ctx.Backend();
  // The renderer clips a camera to its viewport; go back to that after masks.
  const Camera& c = ctx.GetCamera();
  Rect pr = c.PixelRect();
  float th = static_cast<float>(b.TargetHeight());
  // PixelRect counts y up from the bottom, the target counts down from the top. On a target 720
  // high, the lower half (y 0 to 360) starts at row 720 - 360 = 360.
  RectInt vp{static_cast<int>(std::lround(pr.x)), static_cast<int>(std::lround(th - pr.yMax())),
             static_cast<int>(std::lround(pr.width)), static_cast<int>(std::lround(pr.height))};
  vp = Intersect(vp, {0, 0, b.TargetWidth(), b.TargetHeight()});
  UIPainter painter{b, o, ax, ay, vp, Rect(0, 0, static_cast<float>(b.TargetWidth()), th)};
  ui.DrawCanvas(*const_cast<Canvas*>(this), painter);
}

// ---- CanvasScaler ----

float CanvasScaler::FactorFor(Vector2 screen) const {
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
      return scaleFactor > 0 ? scaleFactor : 1.0f;
    case ScaleMode::ConstantPhysicalSize: {
      float dpi = Screen::Dpi() > 0 ? Screen::Dpi() : fallbackScreenDPI;
      // Example: 192 dpi with a default of 96 gives 2. The fallback dpi is used when the screen
      // reports none.
      return defaultSpriteDPI > 0 ? dpi / defaultSpriteDPI : 1.0f;
    }
    case ScaleMode::ScaleWithScreenSize:
      break;
  }
  // Guards the divisions below and the logarithm of zero.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      // For a reference of 800 x 600 on a screen of 1600 x 900, sx is 2 and sy is 1.5. Expand
      // takes 1.5, so the canvas is about 1067 x 600 units and the whole reference fits; Shrink
      // takes 2, giving 800 x 450, so the canvas never exceeds the reference.
      return std::min(sx, sy);
    case ScreenMatchMode::Shrink:
      return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // Blend in log space, so that a screen twice as wide and half as high at 0.5 keeps the scale 1.
  float m = Mathf::Clamp01(matchWidthOrHeight);
  // m = 0 gives sx and m = 1 gives sy. With factors 2 and 1.5 at 0.5 the result is their geometric
  // mean, about 1.73.
  float lw = std::log2(sx), lh = std::log2(sy);
  return std::exp2(lw + (lh - lw) * m);
}

// ---- CanvasGroup / RectMask2D ----

void CanvasGroup::OnEnable() { UISystem::MarkCanvasOf(GetNode()); }
void CanvasGroup::OnDisable() { UISystem::MarkCanvasOf(GetNode()); }

// Reads the live components instead of the cache, so the answer holds even while the canvas is
// dirty. A group's own interactable flag is tested before ignoreParentGroups: a group can cut
// itself off from its ancestors but not from its own setting.
bool CanvasGroup::AllowsInteraction(const Node* node) {
  for (const Node* n = node; n; n = n->Parent()) {
    for (int i = 0, k = n->ComponentCount(); i < k; ++i) {
      auto* g = dynamic_cast<CanvasGroup*>(n->GetComponentAt(i));
      if (!g || !g->IsActiveAndEnabled() || g->IsDestroyPending()) continue;
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

// BuildCache drops a mask whose node has no RectTransform, hence the GetOrAdd.
void RectMask2D::OnEnable() {
  RectTransform::GetOrAdd(GetNode());
  UISystem::MarkCanvasOf(GetNode());
}
void RectMask2D::OnDisable() { UISystem::MarkCanvasOf(GetNode()); }

// ---- UISystem: canvases ----

void UISystem::MarkCanvasOf(const Node* node) {
  // Does not stop at the nearest canvas: the root's cache holds this node's entries too, so each
  // canvas up the path must be marked. One without a cache has nothing to mark.
  for (const Node* n = node; n; n = n->Parent())
    for (int i = 0, k = n->ComponentCount(); i < k; ++i)
      if (auto* c = dynamic_cast<Canvas*>(n->GetComponentAt(i)); c && c->cache_) c->cache_->dirty = true;
}

void UISystem::MarkCanvas(Canvas* c) {
  if (c && c->cache_) c->cache_->dirty = true;
}

void UISystem::MarkAllCanvases() {
  for (Canvas* c : S().canvases)
    if (c->cache_) c->cache_->dirty = true;
}

// Made on first use and held by pointer, so the reference stays good while the canvas list
// changes.
CanvasCache& UISystem::CacheOf(Canvas& c) {
  if (!c.cache_) c.cache_ = std::make_unique<CanvasCache>();
  return *c.cache_;
}

std::vector<Canvas*> UISystem::RootCanvases() {
  std::vector<Canvas*> out;
  for (Canvas* c : canvases)
    if (c->IsRootCanvas()) out.push_back(c);
  return out;
}

void UISystem::RefreshCanvasTransform(Canvas& c) {
  CanvasCache& cache = CacheOf(c);
  Node* n = c.GetNode();
  RectTransform* rt = RectTransform::Of(n);
  if (!rt) return;
  Camera* cam = c.EventCamera();
  RenderMode mode = c.renderMode;
  // Same fallback as in EventCamera: without its camera the canvas is laid out as an overlay.
  if (mode == RenderMode::ScreenSpaceCamera && !cam) mode = RenderMode::ScreenSpaceOverlay;
  if (mode == RenderMode::WorldSpace) {
    // A world-space canvas keeps the transform it was given; only the view check at the end
    // applies to it.
    c.scaleFactor_ = 1.0f;
  } else {
    Vector2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    Rect pr(0, 0, screen.x, screen.y);
    if (mode == RenderMode::ScreenSpaceCamera) pr = cam->PixelRect();
    CanvasScaler* scaler = n->GetComponent<CanvasScaler>();
    float f = scaler && scaler->Enabled() ? scaler->FactorFor(pr.size()) : 1.0f;
    // The size is divided by f below, so zero, negative, NaN and infinite factors become 1. The
    // negated test is what catches NaN.
    if (!(f > 0) || !std::isfinite(f)) f = 1.0f;
    c.scaleFactor_ = f;
    Vector3 pos, scale;
    Quaternion rot;
    if (mode == RenderMode::ScreenSpaceOverlay) {
      // In overlay mode one world unit is one screen pixel, which lets CanvasWorldToScreen return
      // world x, y unchanged.
      pos = {screen.x * 0.5f, screen.y * 0.5f, 0};
      scale = {f, f, 1};
    } else {
      // Keeps the plane within the camera's depth range; std::clamp needs near not to exceed far.
      float d = std::clamp(c.planeDistance, cam->nearClipPlane, cam->farClipPlane);
      pos = cam->ViewportToWorldPoint({0.5f, 0.5f, d});
      // orthographicSize is half the visible height: size 5 over 1000 pixels gives 2 * 5 / 1000 =
      // 0.01 units per pixel.
      float unitsPerPixel = pr.height > 0 ? 2.0f * cam->orthographicSize / pr.height : 1.0f;
      scale = {f * unitsPerPixel, f * unitsPerPixel, f * unitsPerPixel};
      rot = cam->GetNode()->Rotation();
    }
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // The size is in canvas units and the scale brings it back to pixels: 1600 pixels at f = 2 are
    // 800 units, drawn at twice the size.
    rt->SetSizeDelta(pr.size() / f);
    // Position, rotation and scale are written only when they differ, since ScreenQuadOf
    // recomputes a quad whenever its node's TransformVersion has changed.
    if (n->Position() != pos) n->SetPosition(pos);
    if (n->Rotation() != rot) n->SetRotation(rot);
    // Divides out the parent's scale so the world scale comes out as wanted: a wanted 1 under a
    // parent of 2 needs a local 0.5. A zero parent axis keeps the wanted value, avoiding a
    // division by zero.
    Vector3 ps = n->Parent() ? n->Parent()->LossyScale() : Vector3::one();
    Vector3 ls{ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
               ps.z != 0 ? scale.z / ps.z : scale.z};
    if (n->LocalScale() != ls) n->SetLocalScale(ls);
  }
  // What the screen mapping of the graphics depends on besides their own transforms.
  Vector2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  uint64_t camT = cam ? cam->GetNode()->TransformVersion() : 0;
  Rect camR = cam ? cam->PixelRect() : Rect{};
  float camS = cam ? cam->orthographicSize : 0;
  // Raising viewSerial outdates the stored quads of all graphics at once, without visiting them. A
  // canvas without a camera compares zeros here, so only the screen size matters.
  if (camT != cache.camTransform || !Same(camR, cache.camRect) || camS != cache.camSize || screen != cache.screenSize) {
    cache.camTransform = camT;
    cache.camRect = camR;
    cache.camSize = camS;
    cache.screenSize = screen;
    ++cache.viewSerial;
  }
}

// Repeats BuildCache's walk and compares it with the recorded nodes, which reveals nodes added,
// removed, reordered or switched on or off. The recorded pointers are only compared, never
// followed. Component changes do not show here; they depend on the dirty flag.
bool UISystem::ValidateShape(Canvas& c) {
  CanvasCache& cache = CacheOf(c);
  const std::vector<Node*>& shape = cache.shape;
  size_t i = 0;
  struct Walk {
    static bool Do(const Node* n, const std::vector<Node*>& shape, size_t& i) {
      if (i >= shape.size() || shape[i] != n) return false;
      ++i;
      for (int k = 0, cnt = n->ChildCount(); k < cnt; ++k) {
        const Node* ch = n->GetChild(k);
        if (ch->ActiveInHierarchy() && !Do(ch, shape, i)) return false;
      }
      return true;
    }
  };
  // The size check catches nodes missing at the end, where every visited node still matched.
  return Walk::Do(c.GetNode(), shape, i) && i == shape.size();
}

// group and mask are indexes into the cache's lists, -1 for none. They are passed by value, so
// children inherit what their ancestors set while siblings do not affect each other. Any change to
// this walk's order or its active test must be repeated in ValidateShape.
void UISystem::BuildCache(Canvas& c) {
  CanvasCache& cache = CacheOf(c);
  ++stats.canvasRebuilds;
  ++cache.buildSerial;
  cache.shape.clear();
  cache.graphics.clear();
  cache.groups.clear();
  cache.masks.clear();
  struct Walk {
    static void Do(Node* n, Canvas* canvas, CanvasCache& cache, int group, int mask) {
      cache.shape.push_back(n);
      Graphic* graphic = nullptr;
      for (int i = 0, k = n->ComponentCount(); i < k; ++i) {
        Component* comp = n->GetComponentAt(i);
        if (comp->IsDestroyPending() || !comp->Enabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(comp)) {
          // Only the first enabled graphic of a node is drawn and hit; further ones are ignored.
          if (!graphic) graphic = g;
        } else if (auto* cg = dynamic_cast<CanvasGroup*>(comp)) {
          // The entry keeps the enclosing group as its parent before it becomes the current one,
          // so a parent's index is always smaller than its child's.
          cache.groups.push_back({cg, group});
          group = static_cast<int>(cache.groups.size()) - 1;
        } else if (auto* lg = dynamic_cast<LayoutGroup*>(comp)) {
          UISystem::NoteGroupInCanvas(lg, *canvas);
        } else if (auto* m = dynamic_cast<RectMask2D*>(comp)) {
          if (RectTransform* mrt = RectTransform::Of(n)) {
            cache.masks.push_back({m, mrt, mask, {}, true});
            mask = static_cast<int>(cache.masks.size()) - 1;
          }
        }
      }
      // Waits until all components are seen, so a group or mask on the same node applies to the
      // graphic even when it comes later in the component list.
      if (graphic) {
        RectTransform* rt = graphic->GetRectTransform();
        if (rt) {
          rt->EnsureParent();
          cache.graphics.push_back({graphic, rt, group, mask});
        }
      }
      for (int k = 0, cnt = n->ChildCount(); k < cnt; ++k) {
        Node* ch = n->GetChild(k);
        if (ch->ActiveInHierarchy()) Do(ch, canvas, cache, group, mask);
      }
    }
  };
  Walk::Do(c.GetNode(), &c, cache, -1, -1);
  // Graphics under a nested canvas are given the canvas being built, not the nearest one.
  for (auto& e : cache.graphics) e.graphic->canvas_ = &c;
  cache.dirty = false;
}

Vector2 CanvasWorldToScreen(Canvas& canvas, Vector3 world) {
  Camera* cam = canvas.EventCamera();
  if (!cam) return {world.x, world.y};
  Vector3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

const Vector2* UISystem::ScreenQuadOf(const Graphic& g, const RectTransform& rt, Canvas& canvas, const CanvasCache& cache,
                            Rect& bounds) {
  uint64_t tv = rt.GetNode()->TransformVersion();
  // The quad depends on the node's transform, its rectangle and the canvas's view; a change in any
  // one of them forces a new projection. The returned pointer refers to storage inside the
  // graphic, which the next recomputation overwrites.
  if (g.quadTransform_ != tv || g.quadRect_ != rt.RectVersion() || g.quadView_ != cache.viewSerial) {
    Vector3 w[4];
    rt.GetWorldCorners(w);
    for (int i = 0; i < 4; ++i) g.quad_[i] = CanvasWorldToScreen(canvas, w[i]);
    g.quadBounds_ = QuadBounds(g.quad_);
    g.quadTransform_ = tv;
    g.quadRect_ = rt.RectVersion();
    g.quadView_ = cache.viewSerial;
  }
  bounds = g.quadBounds_;
  return g.quad_;
}

namespace {

// Runs on every draw and hit test, so changing a group's values needs no rebuild. Parents precede
// children, hence a single pass: alpha 0.5 inside 0.5 gives 0.25, or 0.5 again if the inner group
// ignores its parents.
void ComputeGroups(CanvasCache& cache) {
  for (auto& e : cache.groups) {
    const CanvasCache::GroupEntry* p =
        e.parent >= 0 && !e.group->ignoreParentGroups ? &cache.groups[static_cast<size_t>(e.parent)] : nullptr;
    e.alpha = (p ? p->alpha : 1.0f) * e.group->alpha;
    e.interactable = (p ? p->interactable : true) && e.group->interactable;
    e.blocks = (p ? p->blocks : true) && e.group->blocksRaycasts;
  }
}

}  // namespace

bool UISystem::HitCanvas(Canvas& c, Vector2 screen, std::vector<RaycastResult>& out, bool firstOnly) {
  CanvasCache& cache = CacheOf(c);
  if (cache.graphics.empty()) return false;
  Camera* cam = c.EventCamera();
  if (c.renderMode == RenderMode::WorldSpace && !cam) return false;
  if (cam) {
    Rect pr = cam->PixelRect();
    if (!Inside(pr, screen)) return false;
    // Depth is tested once with the canvas node's z, not for each graphic.
    if (!cam->InDepthRange(c.GetNode()->Position().z)) return false;
  }
  ComputeGroups(cache);
  for (auto& m : cache.masks) {
    Vector3 w[4];
    m.rect->GetWorldCorners(w);
    Vector2 q[4];
    for (int i = 0; i < 4; ++i) q[i] = CanvasWorldToScreen(c, w[i]);
    Rect r = QuadBounds(q);
    Rect local = m.rect->GetRect();
    // Padding is in local units: a mask 100 units high covering 200 pixels has k = 2, so a padding
    // of 10 takes off 20 pixels.
    float k = local.height != 0 ? r.height / local.height : 1.0f;  // screen pixels per unit
    Vector4 pad = m.mask->padding;
    m.screen = Rect::MinMax(r.xMin() + pad.x * k, r.yMin() + pad.y * k, r.xMax() - pad.z * k, r.yMax() - pad.w * k);
    // The parent was settled earlier in this loop, so contains is true only if the pointer is
    // inside every enclosing mask as well.
    bool parentOk = m.parent < 0 || cache.masks[static_cast<size_t>(m.parent)].contains;
    m.contains = parentOk && Inside(m.screen, screen);
  }
  bool any = false;
  // Later entries are drawn over earlier ones, so going backwards finds the topmost graphic first,
  // and with firstOnly the search can end there.
  for (size_t i = cache.graphics.size(); i-- > 0;) {
    const auto& e = cache.graphics[i];
    Graphic* g = e.graphic;
    if (!g->raycastTarget) continue;
    if (e.group >= 0) {
      const auto& ge = cache.groups[static_cast<size_t>(e.group)];
      // A group that is not interactable lets the pointer through too (its elements take no events).
      if (!ge.blocks || !ge.interactable) continue;
    }
    if (e.mask >= 0 && !cache.masks[static_cast<size_t>(e.mask)].contains) continue;
    Rect b;
    const Vector2* q = ScreenQuadOf(*g, *e.rect, c, cache, b);
    // The box is a cheap first test; the quad test then rejects the corners of the box that a
    // rotated graphic does not cover.
    if (!Inside(b, screen) || !InQuad(q, screen)) continue;
    any = true;
    RaycastResult r;
    r.node = g->GetNode();
    r.graphic = g;
    r.canvas = &c;
    r.screenPosition = screen;
    r.depth = static_cast<int>(i);
    Vector3 world;
    if (RectTransformUtility::ScreenPointToWorldPointInRectangle(*e.rect, screen, cam, world)) r.worldPosition = world;
    out.push_back(r);
    if (firstOnly) return true;
  }
  return any;
}

void UISystem::Raycast(Vector2 screen, std::vector<RaycastResult>& out, bool firstOnly) {
  ++stats.raycasts;
  Sync(false);
  // Topmost canvas first: overlays (highest order, latest enabled first), then camera and world
  // canvases by camera depth, sorting layer and order.
  static std::vector<Canvas*> order;
  order.clear();
  for (Canvas* c : canvases)
    if (c->IsRootCanvas()) order.push_back(c);
  // The tuple is compared from left to right and sorted in descending order, so overlays (1) come
  // before canvases with a camera (0), and the enable serial settles ties. A world-space canvas
  // without a camera also lands among the overlays, but the loop below skips it.
  auto key = [](Canvas* c) {
    Camera* cam = c->EventCamera();
    bool overlay = !cam;
    return std::tuple<int, float, int, int, uint64_t>(overlay ? 1 : 0, cam ? cam->depth : 0.0f, c->sortingLayer,
                                                       c->sortingOrder, c->enableSerial_);
  };
  std::stable_sort(order.begin(), order.end(), [&](Canvas* a, Canvas* b) { return key(a) > key(b); });
  for (Canvas* c : order) {
    if (c->renderMode == RenderMode::WorldSpace && !c->EventCamera()) continue;
    // Results are appended, never cleared, so without firstOnly the hits of all canvases follow
    // one another, topmost canvas first.
    if (HitCanvas(*c, screen, out, firstOnly) && firstOnly) return;
  }
}

// ---- drawing ----

void UISystem::DrawOverlays(RenderBackend& backend) {
  Sync(false);
  static std::vector<Canvas*> order;
  order.clear();
  for (Canvas* c : canvases)
    if (!c->EventCamera() && c->renderMode != RenderMode::WorldSpace && c->IsRootCanvas()) order.push_back(c);
  // Lowest order first, so that later canvases paint over earlier ones.
  std::stable_sort(order.begin(), order.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->enableSerial_ < b->enableSerial_;
  });
  float h = static_cast<float>(backend.TargetHeight());
  // Flips y, as overlay positions count up from the bottom: with a height of 1080, world (100, 80)
  // lands on target (100, 1000). The empty base clip means no clip.
  UIPainter painter{backend, {0, h}, {1, 0}, {0, -1}, {}, Rect(0, 0, static_cast<float>(backend.TargetWidth()), h)};
  for (Canvas* c : order) DrawCanvas(*c, painter);
}

void UISystem::DrawCanvas(Canvas& c, const UIPainter& painter) {
  CanvasCache& cache = CacheOf(c);
  if (cache.dirty) BuildCache(c);
  ComputeGroups(cache);
  // Mask clips in target pixels.
  std::vector<RectInt> clips(cache.masks.size());
  for (size_t i = 0; i < cache.masks.size(); ++i) {
    auto& m = cache.masks[i];
    Vector3 w[4];
    m.rect->GetWorldCorners(w);
    Vector2 q[4];
    for (int k = 0; k < 4; ++k) q[k] = painter.ToTarget(w[k]);
    Rect r = QuadBounds(q);
    Vector4 pad = m.mask->padding;
    float ppu = painter.PixelsPerUnit() * std::fabs(m.rect->GetNode()->LossyScale().y);
    // Target y runs downwards, so the top padding (w) goes to yMin and the bottom padding (y) to
    // yMax, the reverse of HitCanvas.
    r = Rect::MinMax(r.xMin() + pad.x * ppu, r.yMin() + pad.w * ppu, r.xMax() - pad.z * ppu, r.yMax() - pad.y * ppu);
    RectInt ri = ToRectInt(r);
    // An empty rectangle may be all zeros, which Intersect would take as unbounded; one pixel
    // outside the target stands for "nothing visible".
    if (ri.Empty()) ri = {-1, -1, 1, 1};
    if (m.parent >= 0) ri = Intersect(ri, clips[static_cast<size_t>(m.parent)]);
    // Needed again after the parent: {-1,-1,1,1} with {0,0,50,50} gives {0,0,0,0}, which would
    // leave masks nested in this one unbounded.
    if (ri.Empty()) ri = {-1, -1, 1, 1};
    clips[i] = ri;
  }
  RenderBackend& b = painter.backend;
  // -2 matches neither a mask index nor -1 (no mask), so the first visible graphic always sets the
  // clip.
  int currentMask = -2;
  for (const auto& e : cache.graphics) {
    float alpha = 1.0f;
    bool interactable = true;
    if (e.group >= 0) {
      const auto& ge = cache.groups[static_cast<size_t>(e.group)];
      alpha = ge.alpha;
      interactable = ge.interactable;
    }
    if (alpha <= 0) continue;
    Color tint = e.graphic->DrawColor(interactable);
    tint.a *= alpha;
    if (tint.a <= 0) continue;
    // Neighbouring graphics under the same mask share one SetClip call; fully transparent ones
    // have already been skipped and cause none.
    if (e.mask != currentMask) {
      currentMask = e.mask;
      RectInt clip = e.mask >= 0 ? clips[static_cast<size_t>(e.mask)] : RectInt{};
      if (!IsNoClip(painter.baseClip)) clip = IsNoClip(clip) ? painter.baseClip : Intersect(clip, painter.baseClip);
      if (!IsNoClip(clip) && clip.Empty()) clip = {-1, -1, 1, 1};
      b.SetClip(clip);
    }
    ++stats.drawnGraphics;
    e.graphic->Draw(painter, tint);
  }
  // Hands the backend back with the base clip; if nothing was drawn the clip was never touched.
  if (currentMask != -2) b.SetClip(painter.baseClip);
}

}  // namespace ph
