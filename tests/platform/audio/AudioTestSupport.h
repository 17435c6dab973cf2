// Helpers for the audio tests: WAV files written on the spot, clips of exact lengths, temp folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"

namespace ph::test {

// Makes the input for audio tests: WAV files written byte by byte, clips built straight from
// samples, and a folder that removes itself. WriteWav creates the parent folder, then writes a
// 44-byte header and 16-bit samples, low byte first, so 22050 (0x5622) goes out as 22 56 00 00.
inline void WriteWav(const std::filesystem::path& file, int frames, int rate = 22050, int channels = 1) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  uint32_t data = static_cast<uint32_t>(frames * channels * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
  put(36 + data, 4);
  out.write("WAVEfmt ", 8);
  put(16, 4);
  put(1, 2);
  put(static_cast<uint32_t>(channels), 2);
  put(static_cast<uint32_t>(rate), 4);
  put(static_cast<uint32_t>(rate * channels * 2), 4);
  put(static_cast<uint32_t>(channels * 2), 2);
  put(16, 2);
  out.write("data", 4);
  put(data, 4);
  for (int i = 0; i < frames * channels; ++i) put(static_cast<uint16_t>((i % 64) * 100), 2);
}

// A clip of exactly `seconds` at 22050 Hz (seconds × 22050 must be whole for an exact length).
inline AudioClipPtr MakeClip(const std::string& name, double seconds) {
  // Adding 0.5 rounds to the nearest sample count before the cast cuts off the fraction.
  std::vector<int16_t> samples(static_cast<size_t>(seconds * 22050 + 0.5), 1000);
  return AudioClip::Create(name, samples, 22050);
}

// Owns a randomly named folder, so copying is disabled: two owners would both delete it. The
// destructor uses the error_code form, because an exception must not leave it.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("ph_audio_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace ph::test
