// Every sound of the game: one music channel and pooled effect channels.
//
// Clips are catalogued by SoundType from the resource folders "Sounds" and "Sounds_en" when the manager
// is made. An effect channel is an AudioSourceItem on a child node "MyAudioSource"; a finished one goes
// back to the idle list and is handed out again, so frequent one-shots make no nodes once warm.
// Main thread only.
#pragma once

#include <map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "shell/MonoSingleton.h"
#include "shell/SoundType.h"

// One effect channel.
class AudioSourceItem : public ph::Component {
 public:
  ph::Ref<ph::AudioSource> audioSource;  // made on the first play
  // Invoked once when an auto-returning sound ends; emptied after each invocation.
  ph::Event<> OnComplete;
  // The end watch runs: the sound playing now returns the channel by itself when it ends. It is polled
  // in Update rather than run as a routine, so a one-shot costs no allocation.
  bool stopSounds = false;

  // Plays `clip` from its start (null: a warning, nothing played). With autoKill the channel returns to
  // the idle list when the sound ends, after OnComplete. Returns this item.
  AudioSourceItem* PlaySound(ph::AudioClipPtr clip, bool autoKill, bool loop);
  // Silences the channel and hands it back to the idle list; OnComplete is not invoked.
  void StopImmediately();

 protected:
  void Update() override;
};

class AudioManager : public MonoSingleton<AudioManager> {
 public:
  ph::Ref<ph::AudioSource> musicAudioSource;                       // on the manager's own node
  std::vector<ph::Ref<AudioSourceItem>> unusedSoundAudioSourceList;  // idle channels, oldest first
  std::vector<ph::Ref<AudioSourceItem>> usedSoundAudioSourceList;    // busy channels, in the order taken
  float musicVolume = 1;
  float soundVolume = 1;
  std::map<SoundType, ph::AudioClipPtr> myAudioClip;  // the clip catalogue

  // Fades the current music out over 0.5 s, then plays the clip of id from its start at musicVolume.
  // An id without a clip: a warning, and the music goes on as it was.
  void PlayMusic(SoundType id, bool loop);
  // Plays the clip of id on an idle (or new) channel. An id without a clip: a warning and null.
  // One-shots: autoKill true, loop false. Looping sounds: autoKill false, loop true; keep the item
  // and end it with StopSound. The item is valid until it is handed back (and then reused).
  AudioSourceItem* PlaySound(SoundType id, bool autoKill, bool loop);
  // The same with a clip loaded elsewhere (null: a warning and null).
  AudioSourceItem* PlaySound(ph::AudioClipPtr clip, bool autoKill, bool loop);
  void StopSound(AudioSourceItem* item);
  // Stops every busy channel, the last taken first.
  void StopAllSound();
  // Stores the volume (0..1) and applies it to the music channel at once.
  void ChangeMusicVolume(float volume);
  // Stores the volume (0..1) and applies it to every idle and busy channel. Channels made later start
  // with it too.
  void ChangeSoundVolume(float volume);

  // Channel bookkeeping (the items use UsedToUnused).
  // A new channel node under the manager, appended to the idle list.
  AudioSourceItem* AddAudioSource();
  // Moves the oldest idle channel to the end of the busy list and returns it (null when none is idle).
  AudioSourceItem* UnusedToUsed();
  // Silences the item if it plays and moves it from the busy list to the end of the idle list. An item
  // that is not busy is left where it is.
  void UsedToUnused(AudioSourceItem* item);

 protected:
  void Awake() override;

 private:
  void BuildCatalogue();
};
