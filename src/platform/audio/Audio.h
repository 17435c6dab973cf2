// The audio system: clips, sources and the listener over SDL2_mixer.
//
// Two modes. With a sound card, sources play through mixer channels and IsPlaying follows the mixer.
// Simulated (headless, tests, no sound device, or asked for), nothing is heard and a play lasts exactly
// its clip's length on the audio clock, so "wait until the sound ends" is deterministic.
//
// The audio clock is the world's UNSCALED game clock, less the time the listener was paused: sounds
// are not slowed by the time scale (a paused or slowed game still finishes its voice line).
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"

namespace ph {

enum class AudioMode {
  Auto,       // the sound card when there is one; otherwise simulated (one log line says so)
  Device,     // mixer channels on whatever device SDL opens (even a dummy one); simulated if none opens
  Simulated,  // silent, timed by the audio clock
};

struct Audio {
  // Opens the mixer (22050 Hz mono, 32 effect channels and a separate music channel). Called on first
  // use with Auto; call it before loading clips to choose. Opening twice keeps the first choice.
  // Returns the mode in use (Device or Simulated).
  static AudioMode Open(AudioMode mode = AudioMode::Auto);
  // Stops every channel, drops the clip cache and closes the mixer. Clips still held stay usable: the
  // next audio call opens the mixer again (same format).
  static void Close();
  static bool IsOpen();
  static bool IsSimulated();
  // Mixer channels allocated now (grows when every effect channel is busy).
  static int ChannelCount();
  // Microseconds on the audio clock (see above).
  static int64_t NowMicros();
};

}  // namespace ph
