/*
 * Keeps the screen's size, density, safe area and orientation in one function-local static that
 * the static methods share; size and orientation are stored before their event is invoked, so a
 * listener reading back sees the new value.
 */
#include "platform/core/Screen.h"

namespace ph {
namespace {
struct State {
  int width = 1920, height = 1080;
  float dpi = 96;
  Rect safe{};
  ScreenOrientation orientation = ScreenOrientation::Landscape;
  Event<> sizeChanged;
  Event<ScreenOrientation> orientationChanged;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

int Screen::Width() { return S().width; }
int Screen::Height() { return S().height; }
float Screen::Dpi() { return S().dpi; }
Rect Screen::SafeArea() {
  const Rect& r = S().safe;
  // Worked out on each call, so the fallback follows later resizes: after SetSize(800, 600) an
  // unset area reads {0, 0, 800, 600}.
  if (r.width <= 0 || r.height <= 0) return {0, 0, static_cast<float>(S().width), static_cast<float>(S().height)};
  return r;
}
ScreenOrientation Screen::Orientation() { return S().orientation; }
void Screen::SetSize(int w, int h) {
  if (w == S().width && h == S().height) return;
  S().width = w;
  S().height = h;
  S().sizeChanged.Invoke();
}
void Screen::SetDpi(float dpi) { S().dpi = dpi; }
void Screen::SetSafeArea(Rect area) { S().safe = area; }
void Screen::SetOrientation(ScreenOrientation o) {
  if (o == S().orientation) return;
  S().orientation = o;
  S().orientationChanged.Invoke(o);
}
Event<>& Screen::SizeChanged() { return S().sizeChanged; }
Event<ScreenOrientation>& Screen::OrientationChanged() { return S().orientationChanged; }

}  // namespace ph
