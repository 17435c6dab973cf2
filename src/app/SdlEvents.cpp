#include "app/SdlEvents.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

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

// Real fingers get small ids from 1 (0 is the mouse), each held while its finger is down and given back
// when it lifts, so any number of touches in a row keep working; several devices never share one. A
// lifted finger's id stays taken until the next pump: a lift and a new touch in one frame stay apart.
class FingerIds {
 public:
  int Get(SDL_TouchID device, SDL_FingerID finger) {
    auto key = std::make_pair(device, finger);
    if (auto it = ids_.find(key); it != ids_.end()) return it->second;
    int id = 1;
    while (Taken(id)) ++id;
    ids_[key] = id;
    return id;
  }
  void Release(SDL_TouchID device, SDL_FingerID finger) {
    auto it = ids_.find(std::make_pair(device, finger));
    if (it == ids_.end()) return;
    lifted_.push_back(it->second);
    ids_.erase(it);
  }
  void NextPump() { lifted_.clear(); }
  void Clear() { ids_.clear(); }

 private:
  bool Taken(int id) const {
    for (auto& [key, value] : ids_)
      if (value == id) return true;
    return std::find(lifted_.begin(), lifted_.end(), id) != lifted_.end();
  }
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> ids_;
  std::vector<int> lifted_;
};

FingerIds& Fingers() {
  static FingerIds ids;
  return ids;
}
}  // namespace

void PumpSdlEvents(RenderBackend& backend, WindowEvents& out) {
  float density = backend.PixelDensity();
  float h = static_cast<float>(backend.Height());
  auto mousePos = [&](int x, int y) {
    return Vector2{static_cast<float>(x) * density, h - static_cast<float>(y) * density};
  };
  Fingers().NextPump();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The backend follows its window's size; the event goes on to the cases below all the same.
    backend.HandleEvent(e);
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
        Input::InjectTouch(Fingers().Get(e.tfinger.touchId, e.tfinger.fingerId), ph, p);
        if (e.type == SDL_FINGERUP) Fingers().Release(e.tfinger.touchId, e.tfinger.fingerId);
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
        switch (e.window.event) {
          // A minimised window is away even where the window manager leaves it the focus.
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            out.focus = 0;
            Fingers().Clear();  // their lifts may never come; Input lets go of them as well
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: out.focus = 1; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: out.resized = true; break;
          default: break;
        }
        break;
      default: break;
    }
  }
}

}  // namespace ph::app
