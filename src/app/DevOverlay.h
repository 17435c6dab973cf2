// The developer overlay (F1): frame time, the room shown and the back stack, running tweens and
// routines, pool sizes, and a list of rooms; tapping a room goes in to it. Off at start; left out of
// screenshots unless they ask for it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace ph::app {

class DevOverlay {
 public:
  // Hooks into the world's input phase (after the input update) and the renderer's overlays.
  explicit DevOverlay(World& world);
  ~DevOverlay();
  DevOverlay(const DevOverlay&) = delete;
  DevOverlay& operator=(const DevOverlay&) = delete;

  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  // Leaves the overlay out of the frames drawn while set (frames that are screenshots).
  void SetHidden(bool hidden) { hidden_ = hidden; }

  // The text lines shown (for tests), refreshed every frame while visible.
  const std::vector<std::string>& Lines() const { return lines_; }
  // Screen rectangles (pixels, bottom-left origin) of the room entries as last drawn, with their rooms.
  struct Entry {
    Rect rect;
    int room;  // a SceneNameType value
    std::string name;
  };
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  void Frame();
  void Refresh();
  void Layout(float width, float height);
  void Draw(ScreenDraw& draw);

  World& world_;
  World::HookId hook_ = 0;
  Renderer::OverlayId overlay_ = 0;
  bool visible_ = false;
  bool hidden_ = false;
  std::chrono::steady_clock::time_point last_{};
  double frameMs_ = 0, averageMs_ = 0;
  std::vector<std::string> lines_;
  std::vector<Entry> entries_;
};

}  // namespace ph::app
