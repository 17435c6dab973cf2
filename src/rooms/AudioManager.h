// Plays the game's sounds. So far the music channel only; the effect channels come with the audio work.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "shell/Enums.h"
#include "shell/MonoSingleton.h"

class AudioManager : public MonoSingleton<AudioManager> {
 public:
  ph::Ref<ph::AudioSource> musicAudioSource;  // made on creation, on the manager's node
  float musicVolume = 1;

  // Fades the current music out over 0.5 s, then plays the clip of id on the music channel.
  void PlayMusic(SoundType id, bool loop);

 protected:
  void Awake() override;
  void Start() override;
};
