// Clips: lengths from the decoded samples, names, loading by resource path and by folder.
#include <gtest/gtest.h>

#include <fstream>

#include "AudioTestSupport.h"
#include "platform/assets/Content.h"
#include "platform/assets/Resources.h"
#include "platform/core/World.h"

using namespace ph;
using ph::test::TempDir;
using ph::test::WriteWav;

namespace {

// Gives each test a simulated audio device, a world and a scratch folder of its own.
class ClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Closing first lets Open start afresh, whatever an earlier test left running.
    Audio::Close();
    Audio::Open(AudioMode::Simulated);
  }
  void TearDown() override {
    // Runs before the members are destroyed, so the resources stop pointing at the scratch folder
    // before that folder goes away.
    Resources::SetRoot(PLAYHOUSE_SOURCE_DIR "/assets");
    Audio::Close();
  }
  // Points the resources at a scratch assets folder; returns its Resources/ folder.
  std::filesystem::path UseScratchResources() {
    // The root is the folder above Resources/, while paths such as "Fx/pop" count from inside it.
    // Files therefore have to be written below the returned folder.
    Resources::SetRoot(dir.Path().string());
    return dir.Path() / "Resources";
  }
  World world;
  TempDir dir;
};

}  // namespace

TEST_F(ClipTest, LengthComesFromTheDecodedSamples) {
  // The expected seconds are frames divided by rate: 11025 / 22050 is 0.5 and 11025 / 44100 is
  // 0.25. Channels do not count, so 22050 stereo frames at 22050 last 1.0.
  struct Case {
    const char* file;
    int frames, rate, channels;
    double seconds;
  } cases[] = {
      {"mono.wav", 11025, 22050, 1, 0.5},
      {"fast.wav", 11025, 44100, 1, 0.25},  // resampled to the mixer's rate
      {"stereo.wav", 22050, 22050, 2, 1.0},
      {"slow.wav", 4000, 8000, 1, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteWav(dir.Path() / c.file, c.frames, c.rate, c.channels);
    AudioClipPtr clip = AudioClip::LoadFile(dir.Path() / c.file);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), std::filesystem::path(c.file).stem().string());
    // Allows an error of one sample at 22050, as resampling may not come out at a whole number of
    // samples.
    EXPECT_NEAR(clip->Length(), c.seconds, 1.0 / 22050);
    // Samples and Frequency must describe the same data as Length, also after a change of rate.
    EXPECT_NEAR(static_cast<double>(clip->Samples()) / clip->Frequency(), clip->Length(), 1e-12);
  }
  AudioClipPtr ogg = AudioClip::LoadFile(std::filesystem::path(PLAYHOUSE_SOURCE_DIR) / "tests/platform/audio/data/tone.ogg");
  ASSERT_TRUE(ogg);
  EXPECT_EQ(ogg->Name(), "tone");
  EXPECT_NEAR(ogg->Length(), 0.75, 1.0 / 22050);
  // 11025 samples at 22050 are exactly half a second, so the microseconds are compared without a
  // tolerance.
  EXPECT_EQ(AudioClip::Create("exact", std::vector<int16_t>(11025), 22050)->LengthMicros(), 500000);
}

TEST_F(ClipTest, UndecodableFilesAreRefusedWithAnError) {
  std::ofstream(dir.Path() / "noise.wav") << "not a wave at all";
  // Must exist before the loads, or their messages would be missed.
  LogCapture log;
  EXPECT_FALSE(AudioClip::LoadFile(dir.Path() / "noise.wav"));
  EXPECT_FALSE(AudioClip::LoadFile(dir.Path() / "missing.wav"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "noise.wav"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "missing.wav"));
}

TEST_F(ClipTest, FolderGivesEveryClipInSortedOrderAndSkipsStrayFiles) {
  std::filesystem::path fx = dir.Path() / "Fx";
  // Written out of order, so a sorted result cannot come from the order of creation.
  WriteWav(fx / "b.wav", 100);
  WriteWav(fx / "a.wav", 100);
  WriteWav(fx / "B.wav", 100);
  WriteWav(fx / "deep/c.wav", 100);
  std::filesystem::copy_file(std::filesystem::path(PLAYHOUSE_SOURCE_DIR) / "tests/platform/audio/data/tone.ogg",
                             fx / "d.ogg");
  std::ofstream(fx / "notes.txt") << "stray";
  WriteWav(fx / "two.dots.wav", 100);  // a resource name ends at its first dot: not a sound file
  std::ofstream(fx / "broken.wav") << "RIFF garbage";
  LogCapture log;
  std::vector<std::string> names;
  for (auto& c : AudioClip::LoadFolderFiles(fx)) names.push_back(c->Name());
  // Names are compared byte by byte: "B" comes before "a" because upper case sorts first, and
  // "d.ogg" before "deep/c" because a dot sorts before the letter e.
  EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "b", "d", "c"}));  // "deep/c" sorts after "d.ogg"
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "notes.txt"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "broken.wav"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "two.dots.wav"));
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "/a.wav"));
  // A folder that does not exist gives an empty list, not an error the caller has to handle.
  EXPECT_TRUE(AudioClip::LoadFolderFiles(dir.Path() / "nothing").empty());
}

TEST_F(ClipTest, ResourcePathsAreCachedAndShareClipsWithTheirFolder) {
  std::filesystem::path res = UseScratchResources();
  WriteWav(res / "Fx/pop.wav", 2205);
  std::filesystem::copy_file(std::filesystem::path(PLAYHOUSE_SOURCE_DIR) / "tests/platform/audio/data/tone.ogg",
                             res / "Fx/tone.ogg");
  std::ofstream(res / "Fx/readme.txt") << "stray";
  AudioClipPtr pop = AudioClip::Load("Fx/pop");
  ASSERT_TRUE(pop);
  EXPECT_EQ(pop->ResourcePath(), "Fx/pop");
  EXPECT_EQ(AudioClip::Load("Fx/pop"), pop);
  // The general Resources call and AudioClip::Load share one cache, so both return the same clip.
  EXPECT_EQ(Resources::Load<AudioClip>("Fx/pop"), pop);
  AudioClipPtr tone = AudioClip::Load("Fx/tone");  // no .wav: the .ogg is taken
  ASSERT_TRUE(tone);
  EXPECT_NEAR(tone->Length(), 0.75, 1.0 / 22050);
  // Capture starts after the single loads, so the warning about the stray file must come from
  // LoadAll.
  LogCapture log;
  auto all = AudioClip::LoadAll("Fx/");
  // An ASSERT because the next lines index both elements.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], pop);
  EXPECT_EQ(all[1], tone);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Fx/readme.txt"));
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "Fx/pop"));
  EXPECT_FALSE(AudioClip::Load("Fx/none"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Fx/none"));
  EXPECT_TRUE(AudioClip::LoadAll("Nope").empty());
  EXPECT_TRUE(AudioClip::LoadAll("../Resources").empty());  // never outside the resources
  // A file that appears later is found by a later load; the cache only holds what was found.
  WriteWav(res / "Fx/none.wav", 10);
  EXPECT_TRUE(AudioClip::Load("Fx/none"));
}

TEST_F(ClipTest, ContentSourcesGetTheirClipByResourcePathAndPlayOnAwake) {
  std::filesystem::path res = UseScratchResources();
  WriteWav(res / "Fx/pop.wav", 11025);
  ContentError error;
  // The clip is written as a resource path, and loading the template turns it into the same cached
  // clip that AudioClip::Load returns.
  TemplatePtr t = Content::LoadTemplateText(R"({"name": "Radio", "components": [{"type": "AudioSource",
      "fields": {"clip": "Fx/pop", "loop": true, "volume": 0.5, "playOnAwake": true}}]})", "radio.template.json", &error);
  ASSERT_TRUE(t) << error.Message();
  // The template itself does not wake. Only the copy made here does, and that starts playOnAwake.
  Node* radio = Instantiate(t);
  ASSERT_TRUE(radio);
  auto* src = radio->GetComponent<AudioSource>();
  ASSERT_TRUE(src);
  EXPECT_EQ(src->Clip(), AudioClip::Load("Fx/pop"));
  EXPECT_EQ(src->Volume(), 0.5f);
  EXPECT_TRUE(src->IsPlaying());
  // The step has to outlast the clip, or looping and a first run through it would look the same.
  world.StepSeconds(2);
  EXPECT_TRUE(src->IsPlaying());  // looping
  // A clip that cannot be found refuses the whole template, and the message names the path so the
  // author can find it.
  EXPECT_FALSE(Content::LoadTemplateText(R"({"name": "Bad", "components": [{"type": "AudioSource",
      "fields": {"clip": "Fx/missing"}}]})", "bad.template.json", &error));
  EXPECT_NE(error.Message().find("Fx/missing"), std::string::npos) << error.Message();
}
