// Game time. The clock is kept in integer microseconds so fixed steps add up exactly
// (at 60 Hz the 30th frame is at 0.5 s, not 0.49999).
#pragma once

#include <cstdint>

namespace ph {

struct Time {
  static float DeltaTime();          // scaled seconds of this frame
  static float UnscaledDeltaTime();  // real seconds of this frame
  static double TimeSinceStart();    // scaled seconds since the world began ("time")
  static double UnscaledTime();
  static double RealtimeSinceStartup();
  static int64_t FrameCount();
  static float TimeScale();
  static void SetTimeScale(float scale);
  // Microsecond forms, for code that must not drift.
  static int64_t DeltaMicros();
  static int64_t UnscaledDeltaMicros();
  static int64_t NowMicros();          // scaled
  static int64_t UnscaledNowMicros();  // unscaled game clock
};

}  // namespace ph
