// The screen the game draws on: size in pixels, pixel density, safe area, orientation.
// The window/headless backend sets these; tests may set them directly.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace ph {

// Landscape is the left-hand landscape (home button on the right), where a phone game starts.
enum class ScreenOrientation { LandscapeLeft, Portrait, LandscapeRight, Landscape = LandscapeLeft };

struct Screen {
  static int Width();
  static int Height();
  static float Dpi();
  // Safe area in pixels, origin bottom-left; the whole screen unless set.
  static Rect SafeArea();
  static ScreenOrientation Orientation();
  static void SetSize(int width, int height);  // raises SizeChanged when it changes
  static void SetDpi(float dpi);
  static void SetSafeArea(Rect area);          // an empty rect means the whole screen
  static void SetOrientation(ScreenOrientation o);  // raises OrientationChanged when it changes
  static Event<>& SizeChanged();
  static Event<ScreenOrientation>& OrientationChanged();
};

}  // namespace ph
