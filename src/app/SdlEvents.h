// Window mode: SDL events into the input layer (mouse as finger 0, real touches by small ids, keys).
#pragma once

#include <SDL2/SDL.h>

namespace ph {
class RenderBackend;
}

namespace ph::app {

struct WindowEvents {
  bool quit = false;
  bool toggleFullscreen = false;
  bool toggleOverlay = false;
  bool resized = false;
  int focus = -1;  // 1: the window gained the focus, 0: lost it or was minimised, -1: no change
};

// Drains SDL's queue; positions are converted to drawable pixels with the origin at the bottom left.
void PumpSdlEvents(RenderBackend& backend, WindowEvents& out);

}  // namespace ph::app
