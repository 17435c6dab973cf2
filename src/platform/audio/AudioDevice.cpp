/*
 * Runs the one SDL_mixer device, a table tying each mixer channel to the play started on it, the
 * audio clock and the list of live sources. Audio::Open decides whether sounds use mixer channels
 * or are merely timed by the clock. Each play has an id that is not used again, and the halt,
 * pause and volume calls check it, so an old channel number cannot disturb a later sound. Listener
 * settings bind to the current world on use and reset when it shuts down.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace ph::audio_detail {
namespace {

constexpr int kFrequency = 22050;  // every clip of the game is made at this rate, mono
constexpr int kEffectChannels = 32;
constexpr int kMaxChannels = 512;
constexpr int kMusicChannel = 0;

struct Channel {
  uint64_t playId = 0;
  bool sourcePaused = false;  // held by its source's Pause (a listener resume must not wake it)
};

// `mixer` and `simulated` are separate facts: a dummy device gives an open mixer with simulated
// plays, so clips can be decoded while no channel is used.
struct State {
  bool tried = false;
  bool mixer = false;
  bool simulated = true;
  bool sdlAudioOurs = false;
  bool mixInitOurs = false;
  int frequency = kFrequency;
  int channels = 1;
  int bytesPerSample = 2;
  std::vector<Channel> table;
  uint64_t nextPlayId = 0;
  uint64_t musicPlayId = 0;
  bool warnedFull = false;

  // Listener and clock, bound to one world.
  World* world = nullptr;
  float listenerVolume = 1.0f;
  bool paused = false;
  int64_t pausedTotal = 0;
  int64_t pauseStart = 0;

  std::vector<AudioSource*> sources;
};

State& St() {
  static State s;
  return s;
}

int64_t WorldUnscaled() {
  World* w = World::Current();
  return w ? w->UnscaledNowMicros() : 0;
}

void ResetListener(State& s) {
  s.listenerVolume = 1.0f;
  s.paused = false;
  s.pausedTotal = 0;
  s.pauseStart = 0;
  s.musicPlayId = 0;
}

// The clock and the listener settings belong to the world they are used with; a new world starts
// them afresh (tests make one world after another).
void BindWorld() {
  State& s = St();
  World* w = World::Current();
  if (!w || s.world == w) return;
  ResetListener(s);
  s.world = w;
  // Halting the channels and clearing the table makes older play ids fail ChannelHas, so a source
  // that outlives the world sees its channel plays as ended.
  w->AddShutdownHook([] {
    State& st = St();
    if (st.mixer) Mix_HaltChannel(-1);
    for (auto& c : st.table) c = Channel{};
    ResetListener(st);
    st.world = nullptr;
  });
}

// With no driver named, whatever SDL audio already runs will do. For a named driver that is not
// the current one, the subsystem is restarted, but only if this module started it.
bool InitSdlAudio(State& s, const char* driver) {
  if (SDL_WasInit(SDL_INIT_AUDIO)) {
    if (!driver) return true;
    const char* cur = SDL_GetCurrentAudioDriver();
    if (cur && std::strcmp(cur, driver) == 0) return true;
    if (!s.sdlAudioOurs) return false;  // someone else runs SDL audio; do not pull it from under them
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.sdlAudioOurs = false;
  }
  std::string saved;
  bool hadHint = false;
  if (driver) {
    if (const char* h = SDL_GetHint(SDL_HINT_AUDIODRIVER)) {
      // SDL_SetHint replaces the stored string, so the old value is copied before the pointer goes
      // stale.
      saved = h;
      hadHint = true;
    }
    SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
  }
  bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, hadHint ? saved.c_str() : nullptr);
  // Close quits the subsystem only when this flag is set, so audio started elsewhere keeps
  // running.
  if (ok) s.sdlAudioOurs = true;
  return ok;
}

bool OpenMixer(State& s) {
  // No format changes allowed: SDL converts to the hardware, and the decoded clips stay small
  // (22050 Hz mono is what every clip is made at).
  if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) return false;
  int freq = 0, ch = 0;
  Uint16 fmt = 0;
  Mix_QuerySpec(&freq, &fmt, &ch);
  s.frequency = freq > 0 ? freq : kFrequency;
  s.channels = ch > 0 ? ch : 1;
  s.bytesPerSample = static_cast<int>(SDL_AUDIO_BITSIZE(fmt)) / 8;
  if (s.bytesPerSample <= 0) s.bytesPerSample = 2;
  Mix_AllocateChannels(kEffectChannels + 1);
  Mix_ReserveChannels(1);  // channel 0 is the music channel
  // One entry per mixer channel, 33 at the start. Table and mixer must grow together, because the
  // table's size is the bound used for channel numbers elsewhere.
  s.table.assign(kEffectChannels + 1, Channel{});
  s.mixer = true;
  return true;
}

void CloseAtExit() { Audio::Close(); }

}  // namespace

bool EnsureOpen() {
  if (!St().tried) Audio::Open(AudioMode::Auto);
  return St().mixer;
}
bool MixerOpen() { return St().mixer; }
bool Simulated() {
  EnsureOpen();
  return St().simulated;
}
int MixerFrequency() { return St().frequency; }
int MixerChannels() { return St().channels; }
int MixerBytesPerSample() { return St().bytesPerSample; }
uint64_t NextPlayId() { return ++St().nextPlayId; }
uint64_t& MusicPlayId() { return St().musicPlayId; }

int PlayOnChannel(Mix_Chunk* chunk, bool loop, int volume, bool music, uint64_t playId) {
  State& s = St();
  if (!s.mixer || s.simulated || !chunk) return -1;
  int channel = -1;
  if (music) {
    channel = kMusicChannel;
    Mix_HaltChannel(channel);
  } else {
    // Mix_Playing is also true for a paused channel, so a held sound keeps its place. The search
    // starts at 1 to stay off the music channel.
    for (int c = 1; c < static_cast<int>(s.table.size()); ++c)
      if (!Mix_Playing(c)) {
        channel = c;
        break;
      }
    if (channel < 0 && static_cast<int>(s.table.size()) < kMaxChannels) {
      // The first new index is the old size: a full table of 33 gives channel 33 and grows to 49.
      // Growth stops at 512.
      channel = static_cast<int>(s.table.size());
      int grown = std::min(kMaxChannels, channel + 16);
      Mix_AllocateChannels(grown);
      s.table.resize(static_cast<size_t>(grown));
    }
    if (channel < 0) {
      if (!s.warnedFull) Log::Warning("Audio: every mixer channel is busy; further sounds are silent");
      s.warnedFull = true;
      return -1;
    }
  }
  Mix_Volume(channel, volume);
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    Log::Warning(std::string("Audio: cannot play on channel ") + std::to_string(channel) + ": " + Mix_GetError());
    return -1;
  }
  // A sound begun during a listener pause is held at its start, in step with the audio clock,
  // which stands still then.
  if (s.paused) Mix_Pause(channel);
  s.table[static_cast<size_t>(channel)] = Channel{playId, false};
  return channel;
}

// A sound that ended by itself leaves its id in the table, so a matching id is not enough and the
// mixer is asked too.
bool ChannelHas(int channel, uint64_t playId) {
  State& s = St();
  if (!s.mixer || channel < 0 || channel >= static_cast<int>(s.table.size())) return false;
  return s.table[static_cast<size_t>(channel)].playId == playId && Mix_Playing(channel) != 0;
}

void HaltChannel(int channel, uint64_t playId) {
  if (!ChannelHas(channel, playId)) return;
  Mix_HaltChannel(channel);
  St().table[static_cast<size_t>(channel)] = Channel{};
}

void PauseChannel(int channel, uint64_t playId, bool paused) {
  if (!ChannelHas(channel, playId)) return;
  State& s = St();
  // The flag is stored even while the listener is paused and nothing is resumed; SetListenerPaused
  // reads it later to decide whether this channel wakes.
  s.table[static_cast<size_t>(channel)].sourcePaused = paused;
  if (paused)
    Mix_Pause(channel);
  else if (!s.paused)
    Mix_Resume(channel);
}

void VolumeChannel(int channel, uint64_t playId, int volume) {
  if (ChannelHas(channel, playId)) Mix_Volume(channel, volume);
}

int64_t Now() {
  BindWorld();
  State& s = St();
  int64_t now = WorldUnscaled();
  // Paused at 5 s and read at 8 s, the clock gives 8 - 0 - 3 = 5 s. Resumed at 8 s and read at 10
  // s, it gives 10 - 3 = 7 s.
  return now - s.pausedTotal - (s.paused ? now - s.pauseStart : 0);
}

float ListenerVolume() {
  BindWorld();
  return St().listenerVolume;
}
void SetListenerVolume(float v) {
  BindWorld();
  St().listenerVolume = std::clamp(v, 0.0f, 1.0f);
}
bool ListenerPaused() {
  BindWorld();
  return St().paused;
}
void SetListenerPaused(bool paused) {
  BindWorld();
  State& s = St();
  // A repeated call must stop here: a second pause would move pauseStart, and a second resume
  // would add the paused span again.
  if (s.paused == paused) return;
  int64_t now = WorldUnscaled();
  if (paused) {
    s.pauseStart = now;
  } else {
    s.pausedTotal += now - s.pauseStart;
  }
  s.paused = paused;
  if (!s.mixer) return;
  if (paused) {
    Mix_Pause(-1);
  } else {
    for (int c = 0; c < static_cast<int>(s.table.size()); ++c)
      if (!s.table[static_cast<size_t>(c)].sourcePaused) Mix_Resume(c);
  }
}

int32_t RegisterSource(AudioSource* src) {
  auto& v = St().sources;
  v.push_back(src);
  return static_cast<int32_t>(v.size() - 1);
}
void UnregisterSource(int32_t slot) {
  auto& v = St().sources;
  if (slot < 0 || slot >= static_cast<int32_t>(v.size())) return;
  // The slot is nulled, not erased, so the slots of other sources stay valid. Only nulls at the
  // tail are dropped, and those indices are handed out again.
  v[static_cast<size_t>(slot)] = nullptr;
  while (!v.empty() && v.back() == nullptr) v.pop_back();
}
const std::vector<AudioSource*>& Sources() { return St().sources; }

}  // namespace ph::audio_detail

namespace ph {

AudioMode Audio::Open(AudioMode mode) {
  using namespace audio_detail;
  State& s = St();
  if (s.tried) return s.simulated ? AudioMode::Simulated : AudioMode::Device;
  s.tried = true;
  static bool atExit = false;
  if (!atExit) {
    // St() was constructed above, before this registration, so at exit the handler runs before
    // that state is destroyed.
    std::atexit(CloseAtExit);
    atExit = true;
  }
  if (Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) s.mixInitOurs = true;

  bool opened = false;
  std::string failure;
  if (mode != AudioMode::Simulated) {
    opened = InitSdlAudio(s, nullptr) && OpenMixer(s);
    // Read now, because the dummy attempt below can overwrite SDL's error text.
    if (!opened) failure = SDL_GetError();
  }
  if (opened) {
    // The dummy and disk drivers play in real time but nobody hears them: under Auto, time sounds by
    // the clock. Device asked for explicitly keeps the mixer channels even there.
    const char* drv = SDL_GetCurrentAudioDriver();
    bool unheard = drv && (std::strcmp(drv, "dummy") == 0 || std::strcmp(drv, "disk") == 0);
    s.simulated = mode == AudioMode::Auto && unheard;
    if (s.simulated) Log::Info(std::string("Audio: '") + drv + "' driver, sounds are silent and timed by the game clock");
  } else {
    // Simulated: a dummy device still decodes clips to the mixer's format.
    s.simulated = true;
    // InitSdlAudio refuses when other code runs SDL audio on another driver. The mixer then stays
    // closed, and plays are still timed by the clock.
    opened = InitSdlAudio(s, "dummy") && OpenMixer(s);
    if (mode != AudioMode::Simulated)
      Log::Warning("Audio: no sound device (" + failure + "); the game goes on silent, sounds timed by the game clock");
    if (!opened) Log::Warning(std::string("Audio: no mixer either (") + SDL_GetError() + "); only WAV clips load");
  }
  return s.simulated ? AudioMode::Simulated : AudioMode::Device;
}

// Clearing `tried` lets a later Open start over, in another mode if wanted. nextPlayId is kept, so
// ids from before the close match no later play.
void Audio::Close() {
  using namespace audio_detail;
  State& s = St();
  if (!s.tried) return;
  AudioClip::ClearCache();
  if (s.mixer) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
  }
  s.mixer = false;
  s.table.clear();
  if (s.mixInitOurs) Mix_Quit();
  s.mixInitOurs = false;
  if (s.sdlAudioOurs) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.sdlAudioOurs = false;
  s.tried = false;
  s.simulated = true;
}

bool Audio::IsOpen() { return audio_detail::St().mixer; }
bool Audio::IsSimulated() { return audio_detail::Simulated(); }
int Audio::ChannelCount() { return static_cast<int>(audio_detail::St().table.size()); }
int64_t Audio::NowMicros() { return audio_detail::Now(); }

}  // namespace ph
