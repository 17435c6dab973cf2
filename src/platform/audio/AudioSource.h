// An audio source: a component that plays a clip.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Node.h"

namespace ph {

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  // Changing the clip stops what the source plays (its one-shots go on).
  const AudioClipPtr& Clip() const { return clip_; }
  void SetClip(AudioClipPtr clip);
  // Read when Play starts; changing it during a play affects the next one.
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  // 0..1 (clamped), applied at once, also to running one-shots.
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  bool Mute() const { return mute_; }
  void SetMute(bool mute);
  // Plays the clip each time the component is enabled (content sources; code-made ones have no clip
  // yet when enabled, so nothing happens).
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
  // On the mixer's music channel: one music play at a time; a new one takes the channel over and the
  // source that had it stops.
  bool MusicChannel() const { return music_; }
  void SetMusicChannel(bool music) { music_ = music; }

  // Plays the clip from its start (restarts a running play; ends a pause). No clip: a warning.
  void Play();
  // Plays `clip` once beside whatever the source plays, at volume × volumeScale. Null does nothing.
  void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
  // Stops the clip and every one-shot.
  void Stop();
  // Holds the position of the clip and the one-shots until UnPause (or Play).
  void Pause();
  void UnPause();
  bool IsPaused() const { return paused_; }
  // The clip or a one-shot is sounding (true while the listener pauses everything, false after Pause).
  bool IsPlaying() const;
  // Seconds into the clip (wrapping for a loop); 0 when it is not playing.
  double Time() const;

  // The mixer volume (0..128) this source's clip gets now, listener volume included.
  int EffectiveMixerVolume(float scale = 1.0f) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioListener;
  struct Voice {
    AudioClipPtr clip;
    int64_t startMicros = 0;  // audio-clock time at which position 0 played
    uint64_t playId = 0;      // 0: not playing
    int channel = -1;         // mixer channel, -1 when simulated
    float scale = 1.0f;
    bool loop = false;
  };
  bool VoiceActive(const Voice& v, int64_t now) const;
  void StartVoice(Voice& v, bool music);
  void StopVoice(Voice& v);
  void ApplyVolume();
  void PruneOneShots(int64_t now);

  AudioClipPtr clip_;
  bool loop_ = false;
  float volume_ = 1.0f;
  bool mute_ = false;
  bool playOnAwake_ = true;
  bool music_ = false;
  bool paused_ = false;
  int64_t pausedAt_ = 0;
  Voice main_;
  std::vector<Voice> oneShots_;
  int32_t registrySlot_ = -1;
};

}  // namespace ph
