// A looping sound a prop keeps until it stops it (running water, a pouring can).
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"
#include "shell/SoundType.h"

class AudioSourceItem;

class LoopingSound {
 public:
  // Starts id looping unless this one already runs.
  void Play(SoundType id);
  // Stops it, only when the channel still plays what this one started: a channel handed back by
  // someone else (the loading cover stops every sound) may already carry another sound.
  void Stop();
  bool Running() const;

 private:
  ph::Ref<AudioSourceItem> item_;
  ph::AudioClipPtr clip_;
};
