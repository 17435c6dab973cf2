#include "app/SdlEvents.h"

#include <map>

#include "platform/input/Input.h"
#include "platform/render/RenderBackend.h"

namespace ph::app {
namespace {
KeyCode MapKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    default: break;
  }
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  return KeyCode::None;
}

// Real fingers get ids 1..; 0 is the mouse.
int FingerId(SDL_FingerID id) {
  static std::map<SDL_FingerID, int> ids;
  auto it = ids.find(id);
  if (it != ids.end()) return it->second;
  int next = 1;
  for (auto& [k, v] : ids) next = std::max(next, v + 1);
  if (next > 9) {
    ids.clear();
    next = 1;
  }
  ids[id] = next;
  return next;
}
}  // namespace

void PumpSdlEvents(RenderBackend& backend, WindowEvents& out) {
  float density = backend.PixelDensity();
  float h = static_cast<float>(backend.Height());
  auto mousePos = [&](int x, int y) {
    return Vector2{static_cast<float>(x) * density, h - static_cast<float>(y) * density};
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (backend.HandleEvent(e)) continue;
    switch (e.type) {
      case SDL_QUIT: out.quit = true; break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches come as finger events
        Input::InjectMouseMove(mousePos(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        Input::InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, mousePos(e.button.x, e.button.y));
        break;
      }
      case SDL_MOUSEWHEEL:
        Input::InjectMouseScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        Vector2 p{e.tfinger.x * static_cast<float>(backend.Width()), h - e.tfinger.y * h};
        TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                        : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                 : TouchPhase::Moved;
        Input::InjectTouch(FingerId(e.tfinger.fingerId), ph, p);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        KeyCode k = MapKey(e.key.keysym.sym);
        if (k == KeyCode::None) break;
        bool down = e.type == SDL_KEYDOWN;
        if (down && k == KeyCode::F11) out.toggleFullscreen = true;
        if (down && k == KeyCode::F1) out.toggleOverlay = true;
        Input::InjectKey(k, down);
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::Reset();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.focus = 0;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.focus = 1;
        break;
      default: break;
    }
  }
}

}  // namespace ph::app
