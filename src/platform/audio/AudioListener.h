// The listener: the master volume and the global pause of every source. The component marks where the
// ears are in a scene; the settings are global and go back to defaults when the world is torn down.
#pragma once

#include "platform/core/Node.h"

namespace ph {

class AudioListener : public Component {
 public:
  // 0..1 (clamped), multiplied into every source; applied to playing sounds at once.
  static float Volume();
  static void SetVolume(float volume);
  // While paused the audio clock stands still: nothing advances, nothing ends, IsPlaying stays true.
  static bool Pause();
  static void SetPause(bool paused);
};

}  // namespace ph
