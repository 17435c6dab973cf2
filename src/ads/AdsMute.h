// Sound and music are off while any full-screen ad holds the mute, and back to 1 when the last lets
// go, so an app-open ad closing cannot bring the sound back under an interstitial (or the other way).
// Main thread only.
#pragma once

struct AdsMute {
  // `holder` takes (muted true) or lets go of (false) the mute; repeating either is harmless.
  static void Hold(const void* holder, bool muted);
  static bool Held();
  static void Clear();  // tests: forgets holders without touching the volumes
};
