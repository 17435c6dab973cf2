// The game's clips: one for every SoundType value across "Sounds" and "Sounds_en", nothing else, at
// the level and format the generator promises, and byte for byte what tools/sounds/generate makes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "AudioTestSupport.h"
#include "Sha256.h"
#include "platform/core/World.h"
#include "shell/SoundType.h"

using namespace ph;

namespace {

// Checks the sound files in the source tree from three sides. The fixture tests load the clips
// through AudioClip and compare their names with the SoundType list, then read the raw WAV bytes
// for format and peak level. The manifest tests need no world or audio mode: one compares SHA-256
// sums with the committed manifest, the other runs the generator's own check. Paths start at the
// source directory set by the build.
const std::filesystem::path kSource = PLAYHOUSE_SOURCE_DIR;
const std::filesystem::path kResources = kSource / "assets/Resources";

// A file that can't be opened gives an empty string and no error, so callers have to notice it by
// size or checksum.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool IsVoiceLine(std::string_view name) { return name.ends_with("_"); }

class SoundContent : public ::testing::Test {
 protected:
  void SetUp() override {
    Audio::Close();
    Audio::Open(AudioMode::Simulated);
  }
  void TearDown() override { Audio::Close(); }
  World world;
};

}  // namespace

TEST_F(SoundContent, EverySoundTypeHasExactlyOneClipAndEveryClipIsASoundType) {
  // Captures from before the loading, so that warnings about skipped files are seen at the end.
  LogCapture log;
  std::map<std::string, std::string> folderOf;
  std::vector<std::string> problems;
  for (const char* folder : {"Sounds", "Sounds_en"}) {
    for (const AudioClipPtr& clip : AudioClip::LoadAll(folder)) {
      const std::string& name = clip->Name();
      if (!ParseSoundType(name)) problems.push_back(std::string(folder) + "/" + name + " is no SoundType value");
      // emplace keeps the first folder and reports false for a name already present, which catches
      // a clip that sits in both folders.
      if (!folderOf.emplace(name, folder).second) problems.push_back(name + " is in two places");
      if (clip->Length() <= 0.05 || clip->Length() > 20.0)
        problems.push_back(name + " lasts " + std::to_string(clip->Length()) + " s");
    }
  }
  for (std::string_view name : kSoundTypeNames) {
    auto it = folderOf.find(std::string(name));
    if (it == folderOf.end()) {
      problems.push_back(std::string(name) + " has no clip");
    } else if (IsVoiceLine(name) && it->second != "Sounds_en") {
      problems.push_back(std::string(name) + " is a voice line outside Sounds_en");
    }
  }
  // Problems are collected and compared with an empty list, so one run shows all of them instead
  // of stopping at the first.
  EXPECT_EQ(problems, std::vector<std::string>{});
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "skipping"));
  EXPECT_EQ(folderOf.size(), static_cast<size_t>(kSoundTypeCount));
}

TEST_F(SoundContent, ClipsAreMono22kWavPeakingAtMinusSixDb) {
  for (const char* folder : {"Sounds", "Sounds_en"}) {
    for (const auto& entry : std::filesystem::directory_iterator(kResources / folder)) {
      SCOPED_TRACE(entry.path().string());
      std::string data = ReadFile(entry.path());
      ASSERT_GT(data.size(), 44u);
      // The generator writes the plain 44-byte header: PCM, 1 channel, 22050 Hz, 16 bits.
      const auto* b = reinterpret_cast<const unsigned char*>(data.data());
      // Puts little-endian bytes together whatever the host's byte order: 22 56 becomes 0x5622,
      // which is 22050.
      auto u16 = [&](size_t at) { return static_cast<uint32_t>(b[at] | (b[at + 1] << 8)); };
      auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
      ASSERT_EQ(data.substr(0, 4), "RIFF");
      ASSERT_EQ(data.substr(36, 4), "data");
      EXPECT_EQ(u16(20), 1u);
      EXPECT_EQ(u16(22), 1u);
      EXPECT_EQ(u32(24), 22050u);
      EXPECT_EQ(u16(34), 16u);
      int peak = 0;
      // Samples start after the 44-byte header, and the i + 1 test keeps an odd last byte from
      // being read past the end. Each sample is widened to int before abs, since -32768 has no
      // positive 16-bit counterpart.
      for (size_t i = 44; i + 1 < data.size(); i += 2)
        peak = std::max(peak, std::abs(static_cast<int>(static_cast<int16_t>(u16(i)))));
      // -6 dB is about 0.501 of full scale, a peak near 16423; the tolerance of 0.1 dB allows
      // roughly 16236 to 16613. A silent file gives minus infinity and fails.
      double db = 20 * std::log10(peak / 32768.0);
      EXPECT_NEAR(db, -6.0, 0.1);
    }
  }
}

TEST(SoundManifest, CommittedClipsMatchTheGeneratorsManifest) {
  std::ifstream in(kSource / "tools/sounds/manifest.txt");
  ASSERT_TRUE(in) << "tools/sounds/manifest.txt is missing";
  std::map<std::string, std::string> listed;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // A line holds the checksum, two spaces and the path below the resources folder. Cutting at
    // the first double space leaves the path whole even if it has spaces of its own.
    auto gap = line.find("  ");
    ASSERT_NE(gap, std::string::npos) << line;
    listed[line.substr(gap + 2)] = line.substr(0, gap);
  }
  std::set<std::string> present;
  for (const char* folder : {"Sounds", "Sounds_en", "time", "Jingles"})  // "time": the speaking clock's words
    for (const auto& entry : std::filesystem::directory_iterator(kResources / folder))
      present.insert(std::string(folder) + "/" + entry.path().filename().string());
  std::set<std::string> inManifest;
  for (auto& [rel, sum] : listed) {
    inManifest.insert(rel);
    EXPECT_EQ(test::Sha256Hex(ReadFile(kResources / rel)), sum) << rel << " is not what the generator made";
  }
  // Comparing both sets finds files the manifest doesn't list as well as entries that have no
  // file.
  EXPECT_EQ(present, inManifest);
  // The well-known SHA-256 result for "abc" checks the hash helper itself.
  EXPECT_EQ(test::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Regenerates every clip (python3 and espeak-ng, which scripts/test installs) and compares byte for byte.
TEST(SoundManifest, GeneratorStillMakesTheCommittedClips) {
  if (std::system("command -v python3 >/dev/null 2>&1 && command -v espeak-ng >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3 or espeak-ng is not installed";
  // popen reads standard output only, so errors are redirected into it to appear in the failure
  // message. The quotes keep a path with spaces in one piece.
  std::string cmd = "python3 '" + (kSource / "tools/sounds/generate").string() + "' --check 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // The output is read to its end before pclose, so the generator can't block on a full pipe while
  // it is being waited for.
  int status = pclose(p);
  EXPECT_EQ(status, 0) << out;
}
