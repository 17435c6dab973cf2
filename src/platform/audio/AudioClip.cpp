#include "platform/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"

namespace ph {
namespace {

std::map<std::string, AudioClipPtr, std::less<>>& Cache() {
  static std::map<std::string, AudioClipPtr, std::less<>> cache;
  return cache;
}

std::string JoinPath(std::string_view folder, std::string_view rest) {
  std::string out(folder);
  while (!out.empty() && out.back() == '/') out.pop_back();
  if (!out.empty()) out += '/';
  out += rest;
  return out;
}

void PutLE(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

AudioClip::~AudioClip() {
  if (chunk_) Mix_FreeChunk(chunk_);
}

int64_t AudioClip::LengthMicros() const {
  return (frames_ * 1000000 + frequency_ / 2) / frequency_;
}

AudioClipPtr AudioClip::FromMemory(std::string name, const void* data, size_t size, const std::string& origin) {
  auto clip = AudioClipPtr(new AudioClip());
  clip->name_ = std::move(name);
  if (audio_detail::EnsureOpen()) {
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1);
    if (!chunk) {
      Log::Error("Audio: cannot decode '" + origin + "': " + Mix_GetError());
      return nullptr;
    }
    int frameBytes = audio_detail::MixerBytesPerSample() * audio_detail::MixerChannels();
    clip->chunk_ = chunk;
    clip->frequency_ = audio_detail::MixerFrequency();
    clip->channels_ = audio_detail::MixerChannels();
    clip->frames_ = static_cast<int64_t>(chunk->alen) / frameBytes;
    return clip;
  }
  // No mixer at all: a WAV still has a length, so it can be timed silently.
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1, &spec, &buf, &len)) {
    Log::Error("Audio: cannot decode '" + origin + "' without a mixer: " + SDL_GetError());
    return nullptr;
  }
  int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(spec.format)) / 8 * std::max<int>(1, spec.channels);
  clip->frequency_ = spec.freq > 0 ? spec.freq : 22050;
  clip->channels_ = spec.channels;
  clip->frames_ = frameBytes > 0 ? static_cast<int64_t>(len) / frameBytes : 0;
  SDL_FreeWAV(buf);
  return clip;
}

AudioClipPtr AudioClip::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Audio: cannot read '" + file.string() + "'");
    return nullptr;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromMemory(file.stem().string(), bytes.data(), bytes.size(), file.string());
}

AudioClipPtr AudioClip::Load(std::string_view resourcePath) {
  auto& cache = Cache();
  if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
  std::filesystem::path file = audio_detail::FindClipFile(resourcePath);
  if (file.empty()) {
    Log::Error("Audio: no clip at resource path '" + std::string(resourcePath) + "'");
    return nullptr;
  }
  AudioClipPtr clip = LoadFile(file);
  if (!clip) return nullptr;
  clip->resourcePath_ = std::string(resourcePath);
  cache.emplace(std::string(resourcePath), clip);
  return clip;
}

namespace {

// Files under `folder`, as paths relative to it with '/' separators, sorted byte-wise.
std::vector<std::string> ListFiles(const std::filesystem::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return out;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec)) out.push_back(std::filesystem::relative(it->path(), folder, ec).generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<AudioClipPtr> AudioClip::LoadFolderFiles(const std::filesystem::path& folder) {
  std::vector<AudioClipPtr> out;
  for (const std::string& rel : ListFiles(folder)) {
    std::filesystem::path file = folder / rel;
    if (!audio_detail::IsClipExtension(file)) {
      Log::Warning("Audio: skipping '" + file.string() + "', not a sound file");
      continue;
    }
    if (AudioClipPtr clip = LoadFile(file)) {
      out.push_back(std::move(clip));
    } else {
      Log::Warning("Audio: skipping '" + file.string() + "', it does not decode");
    }
  }
  return out;
}

std::vector<AudioClipPtr> AudioClip::LoadAll(std::string_view folder) {
  std::filesystem::path dir = audio_detail::ResourceRoot() / std::filesystem::path(folder);
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    Log::Warning("Audio: no resource folder '" + std::string(folder) + "'");
    return {};
  }
  std::vector<AudioClipPtr> out;
  auto& cache = Cache();
  for (const std::string& rel : ListFiles(dir)) {
    std::filesystem::path file = dir / rel;
    if (!audio_detail::IsClipExtension(file)) {
      Log::Warning("Audio: skipping '" + JoinPath(folder, rel) + "', not a sound file");
      continue;
    }
    std::string resourcePath = JoinPath(folder, std::filesystem::path(rel).replace_extension().generic_string());
    if (auto it = cache.find(resourcePath); it != cache.end()) {
      out.push_back(it->second);
      continue;
    }
    AudioClipPtr clip = LoadFile(file);
    if (!clip) {
      Log::Warning("Audio: skipping '" + JoinPath(folder, rel) + "', it does not decode");
      continue;
    }
    clip->resourcePath_ = resourcePath;
    cache.emplace(resourcePath, clip);
    out.push_back(std::move(clip));
  }
  return out;
}

AudioClipPtr AudioClip::Create(std::string name, std::span<const int16_t> samples, int frequency, int channels) {
  // Wrapped as a WAV so the mixer converts it like any file.
  channels = std::clamp(channels, 1, 2);
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
  std::vector<uint8_t> wav;
  wav.reserve(44 + dataBytes);
  for (char c : std::string_view("RIFF")) wav.push_back(static_cast<uint8_t>(c));
  PutLE(wav, 36 + dataBytes, 4);
  for (char c : std::string_view("WAVEfmt ")) wav.push_back(static_cast<uint8_t>(c));
  PutLE(wav, 16, 4);
  PutLE(wav, 1, 2);  // PCM
  PutLE(wav, static_cast<uint32_t>(channels), 2);
  PutLE(wav, static_cast<uint32_t>(frequency), 4);
  PutLE(wav, static_cast<uint32_t>(frequency * channels * 2), 4);
  PutLE(wav, static_cast<uint32_t>(channels * 2), 2);
  PutLE(wav, 16, 2);
  for (char c : std::string_view("data")) wav.push_back(static_cast<uint8_t>(c));
  PutLE(wav, dataBytes, 4);
  for (int16_t s : samples) PutLE(wav, static_cast<uint16_t>(s), 2);
  std::string origin = name;
  return FromMemory(std::move(name), wav.data(), wav.size(), origin);
}

void AudioClip::ClearCache() { Cache().clear(); }

}  // namespace ph
