/*
 * Plays clips through voices: one main voice for the source's own clip and a list of one-shots.
 * StartVoice gives a voice a play id, a start time on the audio clock and, unless sounds are
 * simulated, a mixer channel. Whether a voice still sounds is read from its channel if it has one,
 * otherwise from the clock. Pausing records the clock, and resuming shifts the start times by the
 * span held. Sources register themselves so that a listener volume change reaches them.
 */
#include "platform/audio/AudioSource.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/assets/Registry.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"

namespace ph {

using namespace audio_detail;

AudioSource::AudioSource() { registrySlot_ = RegisterSource(this); }

AudioSource::~AudioSource() {
  Stop();
  UnregisterSource(registrySlot_);
}

void AudioSource::SetClip(AudioClipPtr clip) {
  if (clip == clip_) return;
  StopVoice(main_);
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  ApplyVolume();
}

int AudioSource::EffectiveMixerVolume(float scale) const {
  if (mute_) return 0;
  double v = static_cast<double>(volume_) * ListenerVolume() * std::clamp(scale, 0.0f, 1.0f);
  // A volume of 0.5 under a listener volume of 0.5, at scale 1, gives 0.25 * 128 = 32.
  return std::clamp(static_cast<int>(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

void AudioSource::ApplyVolume() {
  if (main_.channel >= 0) VolumeChannel(main_.channel, main_.playId, EffectiveMixerVolume());
  for (auto& v : oneShots_)
    if (v.channel >= 0) VolumeChannel(v.channel, v.playId, EffectiveMixerVolume(v.scale));
}

void AudioSource::StartVoice(Voice& v, bool music) {
  // Now() may bind a new world and clear the music play id, so it runs before that id is set. In a
  // paused source the voice starts at pausedAt_, and UnPause moves it forward with the others.
  v.startMicros = paused_ ? pausedAt_ : Now();
  v.playId = NextPlayId();
  v.channel = -1;
  if (music) MusicPlayId() = v.playId;
  if (!Simulated()) {
    // A result of -1 is accepted: the voice is then silent and ends by the clock.
    v.channel = PlayOnChannel(v.clip->Chunk(), v.loop, EffectiveMixerVolume(v.scale), music, v.playId);
    if (paused_) PauseChannel(v.channel, v.playId, true);
  }
}

void AudioSource::StopVoice(Voice& v) {
  if (v.playId == 0) return;
  if (v.channel >= 0) HaltChannel(v.channel, v.playId);
  // Music is released only if this play still holds it, since another source may have taken over.
  // The clip is let go last, after its channel was halted.
  if (MusicPlayId() == v.playId) MusicPlayId() = 0;
  v = Voice{};
}

bool AudioSource::VoiceActive(const Voice& v, int64_t now) const {
  if (v.playId == 0 || !v.clip) return false;
  if (&v == &main_ && music_ && MusicPlayId() != v.playId) return false;  // another music play took over
  if (v.channel >= 0) return ChannelHas(v.channel, v.playId);
  // A clip of 500000 microseconds begun at 2000000 is active at 2499999 and over at 2500000. A
  // loop does not run out.
  return v.loop || now - v.startMicros < v.clip->LengthMicros();
}

void AudioSource::PruneOneShots(int64_t now) {
  std::erase_if(oneShots_, [&](const Voice& v) { return !VoiceActive(v, now); });
}

void AudioSource::Play() {
  if (!clip_) {
    Log::Warning("AudioSource on '" + GetNode()->Path() + "': Play without a clip");
    return;
  }
  if (!IsActiveAndEnabled()) {
    Log::Warning("AudioSource on '" + GetNode()->Path() + "': cannot play while disabled");
    return;
  }
  // Must come before StartVoice, which would otherwise start the new play held. Held one-shots
  // resume as well.
  UnPause();
  StopVoice(main_);
  main_.clip = clip_;
  main_.loop = loop_;
  main_.scale = 1.0f;
  StartVoice(main_, music_);
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
  if (!clip) return;
  if (!IsActiveAndEnabled()) {
    Log::Warning("AudioSource on '" + GetNode()->Path() + "': cannot play while disabled");
    return;
  }
  // The audio clock runs on while only this source is paused, so held one-shots are judged at
  // pausedAt_; Now() could expire them early.
  PruneOneShots(paused_ ? pausedAt_ : Now());
  Voice v;
  v.clip = std::move(clip);
  v.scale = volumeScale;
  StartVoice(v, false);
  oneShots_.push_back(std::move(v));
}

void AudioSource::Stop() {
  StopVoice(main_);
  for (auto& v : oneShots_) StopVoice(v);
  oneShots_.clear();
  paused_ = false;
}

void AudioSource::Pause() {
  if (paused_) return;
  paused_ = true;
  pausedAt_ = Now();
  if (main_.channel >= 0) PauseChannel(main_.channel, main_.playId, true);
  for (auto& v : oneShots_)
    if (v.channel >= 0) PauseChannel(v.channel, v.playId, true);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  // Started at 1 s, paused at 3 s and resumed at 8 s: held is 5 s, the start becomes 6 s and the
  // position is again 2 s.
  int64_t held = Now() - pausedAt_;
  paused_ = false;
  main_.startMicros += held;
  if (main_.channel >= 0) PauseChannel(main_.channel, main_.playId, false);
  for (auto& v : oneShots_) {
    v.startMicros += held;
    if (v.channel >= 0) PauseChannel(v.channel, v.playId, false);
  }
}

bool AudioSource::IsPlaying() const {
  if (paused_) return false;
  int64_t now = Now();
  if (VoiceActive(main_, now)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const Voice& v) { return VoiceActive(v, now); });
}

double AudioSource::Time() const {
  int64_t now = paused_ ? pausedAt_ : Now();
  if (!VoiceActive(main_, now)) return 0.0;
  int64_t pos = now - main_.startMicros;
  int64_t len = main_.clip->LengthMicros();
  if (len <= 0) return 0.0;
  // The position comes from the clock even when a mixer channel plays. Five seconds into a looping
  // clip of 2 s gives 1 s.
  pos = main_.loop ? pos % len : std::min(pos, len);
  return static_cast<double>(pos) / 1e6;
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

// ---- listener ----

float AudioListener::Volume() { return ListenerVolume(); }

void AudioListener::SetVolume(float volume) {
  SetListenerVolume(volume);
  // Slots of destroyed sources can be null.
  for (AudioSource* s : Sources())
    if (s) s->ApplyVolume();
}

bool AudioListener::Pause() { return ListenerPaused(); }

void AudioListener::SetPause(bool paused) { SetListenerPaused(paused); }

// ---- content ----

namespace {
// Content that names a clip loads it through Resources while it is parsed: the loader must be there.
[[maybe_unused]] const bool kClipsLoadable = (RegisterAudioAssets(), true);
}  // namespace

PH_COMPONENT(AudioSource) {
  Property("clip", &AudioSource::Clip, &AudioSource::SetClip);
  Property("loop", &AudioSource::Loop, &AudioSource::SetLoop);
  Property("volume", &AudioSource::Volume, &AudioSource::SetVolume);
  Property("mute", &AudioSource::Mute, &AudioSource::SetMute);
  Property("playOnAwake", &AudioSource::PlayOnAwake, &AudioSource::SetPlayOnAwake);
  Property("musicChannel", &AudioSource::MusicChannel, &AudioSource::SetMusicChannel);
  Method("Play", &AudioSource::Play);
  Method("Stop", &AudioSource::Stop);
  Method("Pause", &AudioSource::Pause);
  Method("UnPause", &AudioSource::UnPause);
}

PH_COMPONENT(AudioListener) {}

}  // namespace ph
