// Insides of the audio module: the mixer, its channel table and the audio clock.
// Not for the game: include Audio.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;

namespace ph {
class AudioSource;
}

namespace ph::audio_detail {

// Opens with Auto when nothing opened yet. True when a mixer is open (a real or a dummy device).
bool EnsureOpen();
bool MixerOpen();
bool Simulated();
// The mixer's output format (valid while it is open).
int MixerFrequency();
int MixerChannels();
int MixerBytesPerSample();

uint64_t NextPlayId();
// The play that holds the music channel (0: none). Kept in both modes, so take-over behaves the same.
uint64_t& MusicPlayId();

// Starts `chunk` on a mixer channel (channel 0 for music, else the first free one, growing the table
// when all are busy). Returns the channel, or -1 when nothing could be started.
int PlayOnChannel(Mix_Chunk* chunk, bool loop, int volume, bool music, uint64_t playId);
// The channel still plays (or holds paused) the play `playId`.
bool ChannelHas(int channel, uint64_t playId);
void HaltChannel(int channel, uint64_t playId);
void PauseChannel(int channel, uint64_t playId, bool paused);
void VolumeChannel(int channel, uint64_t playId, int volume);

// The audio clock in microseconds (the world's unscaled clock less the listener's pauses).
int64_t Now();
// Listener state (reset when the world it was used with is torn down).
float ListenerVolume();
void SetListenerVolume(float v);
bool ListenerPaused();
void SetListenerPaused(bool paused);

// Live sources, for settings that apply to all of them.
int32_t RegisterSource(AudioSource* s);
void UnregisterSource(int32_t slot);
const std::vector<AudioSource*>& Sources();

}  // namespace ph::audio_detail
