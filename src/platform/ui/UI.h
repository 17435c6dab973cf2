// The UI layer: canvases, rectangle transforms, widgets, layout and pointer events.
//
// Nothing needs wiring: the first enabled Canvas attaches the UI to the current world (pointer events
// right after its input phase; layout after its tweens and again in its render phase; overlay canvases
// draw through Renderer's overlays, after every camera; camera and world canvases are drawn by their
// cameras). UI::Attach does the same explicitly.
#pragma once

#include <cstdint>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"

namespace ph {

class World;
class RenderBackend;

// Work counters (benchmarks and tests read them; they only grow).
struct UIStats {
  int64_t syncs = 0;            // layout points passed
  int64_t canvasRebuilds = 0;   // a canvas re-read its tree (hierarchy changed)
  int64_t layoutRuns = 0;       // layouts rebuilt (one per outermost group chain)
  int64_t layoutRects = 0;      // rectangles visited by those layouts
  int64_t raycasts = 0;
  int64_t textBuilds = 0;       // glyph layouts made
  int64_t drawnGraphics = 0;
};

struct UI {
  // Hooks the UI into `world` (once per world; the first Canvas does it by itself).
  static void Attach(World& world);
  // Brings every canvas up to date (tree, screen, layout) now; what hit tests and drawing do first.
  static void Sync();
  // Draws the overlay canvases on `backend` now (the render phase does this by itself).
  static void DrawOverlays(RenderBackend& backend);
  // The overlay order the UI draws at among Renderer's overlays.
  static constexpr int kOverlayOrder = 0;
  // Raised with the safe area (pixels) when it, the screen size or the orientation changed.
  static Event<Rect>& SafeAreaChanged();
  static const UIStats& Stats();
};

}  // namespace ph
