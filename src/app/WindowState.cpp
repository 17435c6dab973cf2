/*
 * Reads the window's size and full-screen flag from the preference store, writes them back when
 * they differ, and quiets the program while its window is away. Loading and storing apply the same
 * size limits, so a size outside them is neither written nor used.
 */
#include "app/WindowState.h"

#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/store/PrefsStore.h"

namespace ph::app {
namespace {
constexpr const char* kWidth = "window.width";
constexpr const char* kHeight = "window.height";
constexpr const char* kFullscreen = "window.fullscreen";
// Both limits are included and both sides must pass: 320 by 16384 is kept, 319 by 600 is not.
constexpr int kMinSide = 320, kMaxSide = 16384;
}  // namespace

WindowOptions RememberedWindow(const WindowOptions& fallback, bool sizeGiven) {
  WindowOptions o = fallback;
  if (!PrefsStore::IsOpen()) return o;
  // Both keys are needed, so a stored width is never paired with the fallback's height.
  if (!sizeGiven && PrefsStore::HasKey(kWidth) && PrefsStore::HasKey(kHeight)) {
    int w = PrefsStore::GetInt(kWidth), h = PrefsStore::GetInt(kHeight);
    if (w >= kMinSide && w <= kMaxSide && h >= kMinSide && h <= kMaxSide) {
      o.width = w;
      o.height = h;
    }
  }
  if (PrefsStore::HasKey(kFullscreen)) o.fullscreen = PrefsStore::GetInt(kFullscreen) == 1;
  return o;
}

void RememberWindow(const RenderBackend& window) {
  if (!PrefsStore::IsOpen() || window.IsHeadless()) return;
  bool full = window.IsFullscreen();
  // The key test makes a first run store a value even when the window is not full screen.
  if (!PrefsStore::HasKey(kFullscreen) || (PrefsStore::GetInt(kFullscreen) == 1) != full)
    PrefsStore::SetInt(kFullscreen, full ? 1 : 0);
  if (full) return;
  // 2560 pixels at density 2 are stored as 1280. A density of 0 or less counts as 1, which avoids
  // dividing by zero.
  float density = window.PixelDensity() > 0 ? window.PixelDensity() : 1.0f;
  int w = static_cast<int>(std::lround(static_cast<float>(window.Width()) / density));
  int h = static_cast<int>(std::lround(static_cast<float>(window.Height()) / density));
  if (w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide) return;
  if (PrefsStore::GetInt(kWidth) != w || !PrefsStore::HasKey(kWidth)) PrefsStore::SetInt(kWidth, w);
  if (PrefsStore::GetInt(kHeight) != h || !PrefsStore::HasKey(kHeight)) PrefsStore::SetInt(kHeight, h);
}

void WindowAway::Lost(World& world) {
  // Each time, not only the first: a finger that went down while away (a touch screen) is let go too.
  Input::Reset();
  if (away_) return;
  away_ = true;
  if (!AudioListener::Pause()) {
    AudioListener::SetPause(true);
    pausedSound_ = true;
  }
  world.NotifyFocus(false);
}

void WindowAway::Back(World& world) {
  if (!away_) return;
  away_ = false;
  if (pausedSound_ && AudioListener::Pause()) AudioListener::SetPause(false);
  pausedSound_ = false;
  world.NotifyFocus(true);
}

}  // namespace ph::app
