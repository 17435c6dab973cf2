// The desktop window's state kept between launches (its size and whether it was full screen, in the
// preference store), and what a lost focus or a minimised window does: sound pauses and held props drop.
#pragma once

#include "platform/render/RenderBackend.h"

namespace ph {
class World;
}

namespace ph::app {

// The window to open: the remembered size and full-screen state, over `fallback` (the command line's
// --screen, which wins when `sizeGiven`). Values out of reason in the store are ignored.
WindowOptions RememberedWindow(const WindowOptions& fallback, bool sizeGiven);
// Stores the window's state when it differs from what is stored. A full-screen window keeps the last
// windowed size, so leaving full screen next time gives the window back as it was.
void RememberWindow(const RenderBackend& window);

// Pauses the sound and lets go of every finger while the window is away (focus lost or minimised), and
// resumes the sound when it is back, unless something else (an ad) paused it meanwhile.
class WindowAway {
 public:
  void Lost(World& world);
  void Back(World& world);
  bool IsAway() const { return away_; }

 private:
  bool away_ = false;
  bool pausedSound_ = false;
};

}  // namespace ph::app
