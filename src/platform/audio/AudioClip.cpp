/*
 * Makes clips from memory, files, resource paths or raw samples, all of which end in FromMemory.
 * That decodes through the mixer when one is open and otherwise reads a WAV just for its length.
 * Resource loads go through Resources and the loader installed by RegisterAudioAssets, so they are
 * cached and know their resource path; plain file loads make a new clip each time. The two folder
 * loads share one walk that logs the files it skips.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/assets/Resources.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"

namespace ph {
namespace {

std::string JoinPath(std::string_view folder, std::string_view rest) {
  std::string out(folder);
  while (!out.empty() && out.back() == '/') out.pop_back();
  if (!out.empty()) out += '/';
  out += rest;
  return out;
}

// The name part of a file name: up to its first dot.
std::string SplitFileName(const std::string& fileName) { return fileName.substr(0, fileName.find('.')); }

// Appends the lowest byte first: 22050 is 0x5622, so with two bytes it becomes 0x22, 0x56.
void PutLE(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

AudioClip::~AudioClip() {
  if (chunk_) Mix_FreeChunk(chunk_);
}

// Adding half the frequency rounds to the nearest microsecond: 2 frames at 22050 Hz last 90.7,
// which gives 91 where plain division gives 90. The frequency must not be zero.
int64_t AudioClip::LengthMicros() const {
  return (frames_ * 1000000 + frequency_ / 2) / frequency_;
}

// The data is read in place and decoded before the call returns, so the caller may free it
// afterwards. Empty or undecodable input logs an error and gives null. origin appears only in
// those messages.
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
    // alen counts bytes after conversion to the mixer's format, so the division uses the mixer's
    // sample size and channels, not the file's. With 2-byte mono samples, 44100 bytes are 22050
    // frames.
    clip->frames_ = static_cast<int64_t>(chunk->alen) / frameBytes;
    return clip;
  }
  // No mixer at all: a WAV still has a length, so it can be timed silently.
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  // SDL itself reads only WAV, so an .ogg file is refused on this path.
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1, &spec, &buf, &len)) {
    Log::Error("Audio: cannot decode '" + origin + "' without a mixer: " + SDL_GetError());
    return nullptr;
  }
  // Here the file's own format counts: 16-bit stereo takes 16 / 8 * 2 = 4 bytes a frame.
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
  return FromMemory(SplitFileName(file.filename().string()), bytes.data(), bytes.size(), file.string());
}

// Registers first, since without a loader Resources would return null for every clip. A file that
// does not decode logs twice: once for the decoding and once here.
AudioClipPtr AudioClip::Load(std::string_view resourcePath) {
  RegisterAudioAssets();
  AudioClipPtr clip = Resources::Load<AudioClip>(resourcePath);
  if (!clip) Log::Error("Audio: no clip at resource path '" + std::string(resourcePath) + "'");
  return clip;
}

namespace {

// Resource names end at the first dot of the file name ("tone.ogg" is "tone"), as everywhere else.
std::pair<std::string, std::string> SplitName(const std::string& fileName) {
  size_t dot = fileName.find('.');
  if (dot == std::string::npos) return {fileName, ""};
  return {fileName.substr(0, dot), fileName.substr(dot)};
}

// Must agree with the extensions given in RegisterAudioAssets: LoadAll filters by this test but
// loads through that list. Case counts, so ".WAV" is skipped.
bool IsClipExtension(const std::string& ext) { return ext == ".wav" || ext == ".ogg"; }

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

// Walks a folder: clip files go to `take` (relative path, resource-style name), the rest are reported.
template <class Take>
void WalkClips(const std::filesystem::path& folder, const std::string& shownAs, Take take) {
  for (const std::string& rel : ListFiles(folder)) {
    size_t slash = rel.rfind('/');
    // Keeps its trailing slash: "ui/click.wav" splits into "ui/" and "click.wav", and take gets
    // the name "ui/click".
    std::string dir = slash == std::string::npos ? "" : rel.substr(0, slash + 1);
    auto [stem, ext] = SplitName(rel.substr(dir.size()));
    if (stem.empty() || !IsClipExtension(ext)) {
      Log::Warning("Audio: skipping '" + JoinPath(shownAs, rel) + "', not a sound file");
      continue;
    }
    if (!take(folder / rel, dir + stem)) Log::Warning("Audio: skipping '" + JoinPath(shownAs, rel) + "', it does not decode");
  }
}

}  // namespace

std::vector<AudioClipPtr> AudioClip::LoadFolderFiles(const std::filesystem::path& folder) {
  std::vector<AudioClipPtr> out;
  WalkClips(folder, folder.string(), [&](const std::filesystem::path& file, const std::string&) {
    AudioClipPtr clip = LoadFile(file);
    if (!clip) return false;
    out.push_back(std::move(clip));
    return true;
  });
  return out;
}

std::vector<AudioClipPtr> AudioClip::LoadAll(std::string_view folder) {
  RegisterAudioAssets();
  std::string norm;
  std::filesystem::path dir;
  std::error_code ec;
  if (Resources::NormalizePath(folder, norm)) dir = std::filesystem::path(Resources::ResourcesFolder()) / norm;
  // dir stays empty when the path is refused, so a bad path and a missing folder end in the same
  // warning. An empty folder name means the whole Resources tree.
  if (dir.empty() || !std::filesystem::is_directory(dir, ec)) {
    Log::Warning("Audio: no resource folder '" + std::string(folder) + "'");
    return {};
  }
  std::vector<AudioClipPtr> out;
  // The folder's own walk (not Resources::ListFolder) so that stray files are named in the log.
  WalkClips(dir, norm, [&](const std::filesystem::path&, const std::string& name) {
    AudioClipPtr clip = Resources::Load<AudioClip>(JoinPath(norm, name));
    if (!clip) return false;
    out.push_back(std::move(clip));
    return true;
  });
  return out;
}

void RegisterAudioAssets() {
  // Registering again would drop the cached clips, because Resources clears a type's cache on
  // registration, and this runs before each Load.
  static bool done = false;
  if (done) return;
  done = true;
  Resources::RegisterLoader<AudioClip>("audio clip", {".wav", ".ogg"}, [](const AssetFile& f) {
    AudioClipPtr clip = AudioClip::LoadFile(f.filePath);
    if (clip) {
      clip->name_ = f.name;
      clip->resourcePath_ = f.resourcePath;
    }
    return clip;
  });
}

AudioClipPtr AudioClip::Create(std::string name, std::span<const int16_t> samples, int frequency, int channels) {
  // Wrapped as a WAV so the mixer converts it like any file.
  channels = std::clamp(channels, 1, 2);
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
  std::vector<uint8_t> wav;
  // The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the data
  // chunk's head. The RIFF size leaves out its own first 8 bytes, hence 36 + dataBytes below.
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
  // Copied first, since name is moved from in the call below and the error message still needs its
  // text.
  std::string origin = name;
  return FromMemory(std::move(name), wav.data(), wav.size(), origin);
}

// Reaches only clips loaded by resource path; those from LoadFile, LoadFolderFiles and Create were
// never in the cache.
void AudioClip::ClearCache() { Resources::ClearCache<AudioClip>(); }

}  // namespace ph
