// Audio clips: decoded sounds loaded by resource path ("Sounds/click1", extension chosen by the loader:
// .wav, then .ogg) or by folder, cached by Resources. Clips are shared: holders keep the decoded data alive.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;

namespace ph {

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

// Makes clips loadable through Resources (Resources::Load<AudioClip>, content fields); idempotent.
// Every audio entry point calls it, so only code that goes to Resources first needs to.
void RegisterAudioAssets();

class AudioClip {
 public:
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // The file name up to its first dot ("click1"); the name sounds are looked up by.
  const std::string& Name() const { return name_; }
  // Seconds, from the decoded sample count (exact to the sample at the mixer's rate).
  double Length() const { return static_cast<double>(frames_) / frequency_; }
  // The length rounded to whole microseconds: the span a simulated play lasts on the audio clock.
  int64_t LengthMicros() const;
  // Sample frames at Frequency().
  int64_t Samples() const { return frames_; }
  int Frequency() const { return frequency_; }
  int Channels() const { return channels_; }
  // The resource path it was loaded from ("" for clips made in code or loaded from a plain file).
  const std::string& ResourcePath() const { return resourcePath_; }

  // Loads the clip at a resource path; cached, so the same path gives the same clip for the whole run.
  // Null (with a log error) when there is no such clip or it cannot be decoded.
  static AudioClipPtr Load(std::string_view resourcePath);
  // Every clip under a resource folder (sub-folders included), sorted by path relative to the folder,
  // byte order. A file that is not a WAV or OGG sound, or does not decode, is skipped with a warning.
  // Each clip is the one Load gives for its resource path.
  static std::vector<AudioClipPtr> LoadAll(std::string_view folder);
  // A file anywhere on disk, not cached. Null (log error) when it does not decode.
  static AudioClipPtr LoadFile(const std::filesystem::path& file);
  // The same walk as LoadAll over a folder on disk, not cached.
  static std::vector<AudioClipPtr> LoadFolderFiles(const std::filesystem::path& folder);
  // A clip made in code from 16-bit samples (interleaved when channels is 2).
  static AudioClipPtr Create(std::string name, std::span<const int16_t> samples, int frequency, int channels = 1);
  // Drops the cached clips (clips still held elsewhere stay valid).
  static void ClearCache();

  // Engine internals: the decoded chunk in the mixer's format, null when the mixer is not open.
  Mix_Chunk* Chunk() const { return chunk_; }

 private:
  friend void RegisterAudioAssets();
  AudioClip() = default;
  static AudioClipPtr FromMemory(std::string name, const void* data, size_t size, const std::string& origin);
  std::string name_;
  std::string resourcePath_;
  Mix_Chunk* chunk_ = nullptr;
  int64_t frames_ = 0;
  int frequency_ = 22050;
  int channels_ = 1;
};

}  // namespace ph
