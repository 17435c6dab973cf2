/*
 * Ties the UI to the frame of one world at a time, through the single UISystem instance. Attach
 * hooks pointer handling into the input phase and Sync into the tween and render phases, and
 * Shutdown drops the per-world state. Sync refreshes root canvases, rebuilds dirty caches, polls
 * components for changed plain fields and finally runs the layout work that was marked. The UI
 * functions at the end only forward to that instance.
 */
#include "platform/ui/UISystem.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace ph {

UISystem& UISystem::S() {
  static UISystem s;
  return s;
}

// With no current world nothing happens, and an earlier attachment stays in place.
void UISystem::EnsureAttached() {
  World* w = World::Current();
  if (w && world != w) Attach(*w);
}

void UISystem::Attach(World& w) {
  if (world == &w) return;
  if (world) Shutdown();
  world = &w;
  // Input first, so the pointer pass reads this frame's touches.
  Input::Attach(w);
  inputHook = w.AddPhaseHook(Phase::Input, [] { S().ProcessPointers(); });
  // Layout lands after updates and tweens, before cameras draw the sprites of UI nodes; the render
  // phase checks again for what late updates changed.
  tweenHook = w.AddPhaseHook(Phase::Tweens, [] { S().Sync(true); });
  renderHook = w.AddPhaseHook(Phase::Render, [] { S().Sync(true); });
  if (!overlayAdded) {
    overlay = Renderer::AddOverlay([](ScreenDraw& draw) { S().DrawOverlays(draw.Backend()); }, UI::kOverlayOrder);
    overlayAdded = true;
  }
  World* self = &w;
  // The hook compares worlds first, so an old world that shuts down late does not tear down the
  // state of a newer one.
  w.AddShutdownHook([self] {
    if (S().world == self) S().Shutdown();
  });
}

void UISystem::Shutdown() {
  if (overlayAdded) Renderer::RemoveOverlay(overlay);
  overlayAdded = false;
  pointers.clear();
  pendingLayout.clear();
  hoverActive = false;
  lastMouseKnown = false;
  polledFrame = -1;
  world = nullptr;
}

void UISystem::Sync(bool forcePoll) {
  ++stats.syncs;
  bool changed = false;
  for (size_t i = 0; i < canvases.size(); ++i) {
    Canvas& c = *canvases[i];
    if (!c.IsRootCanvas()) continue;
    RefreshCanvasTransform(c);
    CanvasCache& cache = CacheOf(c);
    // A canvas already marked dirty skips the shape check, since it is rebuilt anyway.
    if (!cache.dirty && !ValidateShape(c)) cache.dirty = true;
    if (cache.dirty) {
      BuildCache(c);
      changed = true;
    }
  }
  int64_t frame = world ? world->FrameCount() : -1;
  // Unforced syncs poll once per frame: a second Sync(false) in frame 10 skips the poll unless a
  // cache was rebuilt.
  if (forcePoll || changed || polledFrame != frame) {
    polledFrame = frame;
    Poll();
  }
  // This comes after Poll, which adds to the pending layouts.
  RunPendingLayout();
}

void UISystem::Poll() {
  PollSafeArea();
  for (LayoutElement* e : elements)
    if (e->PollChanged()) {
      RectTransform* rt = RectTransform::Of(e->GetNode());
      // ignoreLayout changes the parent's list of children.
      if (RectTransform* prt = rt ? RectTransform::Of(rt->GetNode()->Parent()) : nullptr)
        if (LayoutGroup* pg = prt->Group()) pg->childrenKnown_ = false;
      MarkLayout(rt);
    }
  for (LayoutGroup* g : groups) {
    // Both results are computed before they are tested. Joining the calls with || would skip
    // RefreshChildren whenever the settings had changed.
    bool settings = g->PollSettings();
    bool children = g->ChildrenMayHaveChanged() && g->RefreshChildren();
    if (settings || children) MarkLayout(g->OwnRect());
  }
  for (ContentSizeFitter* f : fitters)
    if (f->PollChanged()) MarkLayout(RectTransform::Of(f->GetNode()));
  for (Canvas* c : canvases) {
    // A dirty cache may hold pointers to graphics that are gone, so its entries are not read.
    if (!c->cache_ || c->cache_->dirty) continue;
    for (auto& e : c->cache_->graphics)
      if (e.graphic->PollLayoutInput()) MarkLayout(e.rect);
  }
}

void UISystem::PollSafeArea() {
  Rect safe = Screen::SafeArea();
  Vector2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  ScreenOrientation o = Screen::Orientation();
  bool changed = !(safe == seenSafe) || screen != seenScreen || o != seenOrientation;
  // seenSafe starts with width -1, so the first poll only records values and raises no event.
  bool first = seenSafe.width < 0;
  seenSafe = safe;
  seenScreen = screen;
  seenOrientation = o;
  for (SafeAreaFitter* f : safeAreas) {
    uint8_t flags = static_cast<uint8_t>((f->conformX ? 1 : 0) | (f->conformY ? 2 : 0));
    if (!(f->applied_ == safe) || f->appliedScreen_ != screen || f->appliedFlags_ != flags) f->Apply();
  }
  // The event comes after the fitters have applied, so handlers find the new anchors in place.
  if (changed && !first) safeAreaChanged.Invoke(safe);
}

// ---- SafeAreaFitter ----

void SafeAreaFitter::OnEnable() {
  RectTransform::GetOrAdd(GetNode());
  UISystem::Add(UISystem::S().safeAreas, this);
  Apply();
}

void SafeAreaFitter::OnDisable() { UISystem::Remove(UISystem::S().safeAreas, this); }

void SafeAreaFitter::Apply() {
  RectTransform* rt = RectTransform::Of(GetNode());
  if (!rt) return;
  Rect safe = Screen::SafeArea();
  Vector2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  // The inputs are recorded before the early return, so a screen without size is not retried at
  // every poll.
  applied_ = safe;
  appliedScreen_ = screen;
  appliedFlags_ = static_cast<uint8_t>((conformX ? 1 : 0) | (conformY ? 2 : 0));
  if (screen.x <= 0 || screen.y <= 0) return;
  // On a screen 2000 high with a safe area from 100 to 1900, the y anchors become 0.05 and 0.95.
  // An axis that does not conform spans 0 to 1.
  Vector2 mn{conformX ? safe.xMin() / screen.x : 0.0f, conformY ? safe.yMin() / screen.y : 0.0f};
  Vector2 mx{conformX ? safe.xMax() / screen.x : 1.0f, conformY ? safe.yMax() / screen.y : 1.0f};
  rt->SetAnchors(mn, mx);
  // Zero offsets: the rectangle covers the anchors' span whatever its pivot.
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
}

// ---- UI facade ----

void UI::Attach(World& world) { UISystem::S().Attach(world); }
void UI::Sync() { UISystem::S().Sync(true); }
void UI::DrawOverlays(RenderBackend& backend) { UISystem::S().DrawOverlays(backend); }
Event<Rect>& UI::SafeAreaChanged() { return UISystem::S().safeAreaChanged; }
const UIStats& UI::Stats() { return UISystem::S().stats; }

}  // namespace ph
