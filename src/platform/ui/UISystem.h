// Internal to the UI module: shared state, the per-canvas caches, the painter. Game code includes UI.h.
//
// Walk safety: the caches hold raw pointers that are only read between a Sync and the next callback into
// game code. Everything that can invalidate them (a graphic, group or mask switched off or destroyed, a
// node moved in the tree) marks the canvas dirty or is caught by the shape check at the next Sync, so
// raycasts and drawing, which start with a Sync and call no game code, never see a stale entry. Event
// dispatch holds Ref handles and re-checks them around every handler call.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UI.h"

namespace ph {

// Maps world points to target pixels (top-left origin): target = origin + axisX * x + axisY * y.
struct UIPainter {
  RenderBackend& backend;
  Vector2 origin, axisX, axisY;
  RectInt baseClip;  // the clip to go back to ({}: none)
  Rect targetBounds;  // target pixels, for culling
  Vector2 ToTarget(Vector3 w) const {
    return {origin.x + axisX.x * w.x + axisY.x * w.y, origin.y + axisX.y * w.x + axisY.y * w.y};
  }
  // Target pixels per world unit along y (text raster size).
  float PixelsPerUnit() const { return axisY.Magnitude(); }
};

struct CanvasCache {
  struct GraphicEntry {
    Graphic* graphic;
    RectTransform* rect;
    int group;  // nearest canvas group, -1 none
    int mask;   // nearest RectMask2D (own node included), -1 none
  };
  struct GroupEntry {
    CanvasGroup* group;
    int parent;
    float alpha = 1;
    bool interactable = true;
    bool blocks = true;
  };
  struct MaskEntry {
    RectMask2D* mask;
    RectTransform* rect;
    int parent;
    Rect screen;   // scratch per raycast / draw
    bool contains = true;
  };
  std::vector<Node*> shape;  // active nodes in pre-order, as of the last build
  std::vector<GraphicEntry> graphics;  // draw order
  std::vector<GroupEntry> groups;
  std::vector<MaskEntry> masks;
  bool dirty = true;
  uint64_t buildSerial = 0;  // bumped by every rebuild (layout groups inside re-read their children)
  uint64_t viewSerial = 1;  // bumped when the screen mapping of the canvas changed
  // What the screen mapping was computed from.
  uint64_t camTransform = 0;
  Rect camRect{-1, -1, -1, -1};
  float camSize = -1;
  Vector2 screenSize;
};

struct UISystem {
  static UISystem& S();

  // Attachment
  World* world = nullptr;
  World::HookId inputHook = 0;
  World::HookId tweenHook = 0;
  World::HookId renderHook = 0;
  Renderer::OverlayId overlay = 0;
  bool overlayAdded = false;
  void EnsureAttached();
  void Attach(World& w);
  void Shutdown();

  // Registries (enabled components only; each removes itself when disabled or destroyed).
  std::vector<Canvas*> canvases;
  std::vector<LayoutGroup*> groups;
  std::vector<LayoutElement*> elements;
  std::vector<ContentSizeFitter*> fitters;
  std::vector<SafeAreaFitter*> safeAreas;
  std::vector<EventSystem*> eventSystems;
  uint64_t nextCanvasSerial = 0;
  template <class T>
  static void Add(std::vector<T*>& v, T* x) {
    for (T* y : v)
      if (y == x) return;
    v.push_back(x);
  }
  template <class T>
  static void Remove(std::vector<T*>& v, T* x) {
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] == x) {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }

  // Structure
  static void MarkCanvasOf(const Node* node);  // the canvas above `node` must re-read its tree
  static void MarkAllCanvases();
  static void MarkCanvas(Canvas* c);
  void RefreshCanvasTransform(Canvas& c);
  bool ValidateShape(Canvas& c);
  void BuildCache(Canvas& c);
  CanvasCache& CacheOf(Canvas& c);
  std::vector<Canvas*> RootCanvases();  // in draw order of overlays, then the others

  // Layout
  std::vector<Ref<RectTransform>> pendingLayout;  // roots
  std::vector<Ref<RectTransform>> touchedRects;   // run flags to clear
  uint64_t layoutSerial = 0;
  bool inLayout = false;
  bool layoutForceAll = false;
  RectTransform* layoutRoot = nullptr;  // of the run going on
  int64_t polledFrame = -1;
  // A group seen in a canvas tree re-reads its children only when that tree changed.
  static void NoteGroupInCanvas(LayoutGroup* g, Canvas& c);
  // The children of `parent` changed in a way the tree shape does not show (a rectangle added).
  static void ChildrenChanged(Node* parent);
  // The outermost group chain `rt` takes part in.
  static RectTransform* LayoutRootOf(RectTransform* rt);
  void MarkLayout(RectTransform* rt);
  void RectChanged(RectTransform* rt, bool sizeChanged);
  void TouchRect(RectTransform* rt);
  void RunLayout(RectTransform* root, bool all = false);
  void RunPendingLayout();
  void ClearRunFlags();
  void Poll();

  // Safe area
  Rect seenSafe{-1, -1, -1, -1};
  Vector2 seenScreen;
  ScreenOrientation seenOrientation = ScreenOrientation::Landscape;
  Event<Rect> safeAreaChanged;
  void PollSafeArea();

  // Sync: tree, screen and layout. `poll`: also re-read plain fields (once per frame unless forced).
  void Sync(bool forcePoll);

  // Raycasts
  void Raycast(Vector2 screen, std::vector<RaycastResult>& out, bool firstOnly);
  bool HitCanvas(Canvas& c, Vector2 screen, std::vector<RaycastResult>& out, bool firstOnly);
  // Screen quad of a graphic's rectangle for hit tests (cached on the graphic).
  static const Vector2* ScreenQuadOf(const Graphic& g, const RectTransform& rt, Canvas& canvas,
                                     const CanvasCache& cache, Rect& bounds);

  // Drawing
  void DrawOverlays(RenderBackend& backend);
  void DrawCanvas(Canvas& c, const UIPainter& painter);

  // Pointers
  std::map<int, PointerEventData> pointers;  // by finger id, while down (or hovering: the mouse)
  bool hoverActive = false;
  Vector2 lastMouse;
  bool lastMouseKnown = false;
  void ProcessPointers();

  UIStats stats;
};

// World point to screen pixels for a canvas (overlay: the identity on x, y).
Vector2 CanvasWorldToScreen(Canvas& canvas, Vector3 world);

}  // namespace ph
