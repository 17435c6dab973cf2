// Sources on real mixer channels (the dummy driver, opened as a device): channel use, volumes, pause and
// the music channel, checked on the mixer itself. Nothing here waits for a sound to end.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include "AudioTestSupport.h"
#include "platform/core/World.h"

using namespace ph;
using ph::test::MakeClip;

namespace {

class MixerAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    Audio::Close();
    if (Audio::Open(AudioMode::Device) != AudioMode::Device) GTEST_SKIP() << "no audio driver opens here";
    src = Node::Create("speaker")->AddComponent<AudioSource>();
    tune = MakeClip("tune", 5.0);
  }
  void TearDown() override { Audio::Close(); }
  // Effect channels (1..) playing now, with their volumes.
  std::vector<int> PlayingVolumes() const {
    std::vector<int> v;
    for (int c = 1; c < Audio::ChannelCount(); ++c)
      if (Mix_Playing(c)) v.push_back(Mix_Volume(c, -1));
    return v;
  }
  World world;
  AudioSource* src = nullptr;
  AudioClipPtr tune;
};

}  // namespace

TEST_F(MixerAudio, PlayStopAndVolumeGoThroughAChannel) {
  EXPECT_FALSE(Audio::IsSimulated());
  src->SetClip(tune);
  src->SetVolume(0.5f);
  src->Play();
  EXPECT_TRUE(src->IsPlaying());
  EXPECT_EQ(PlayingVolumes(), (std::vector<int>{64}));
  src->SetVolume(0.25f);
  EXPECT_EQ(PlayingVolumes(), (std::vector<int>{32}));
  AudioListener::SetVolume(0.5f);
  EXPECT_EQ(PlayingVolumes(), (std::vector<int>{16}));
  src->SetMute(true);
  EXPECT_EQ(PlayingVolumes(), (std::vector<int>{0}));
  src->Stop();
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_TRUE(PlayingVolumes().empty());
}

TEST_F(MixerAudio, ChannelsGrowWhenEveryOneIsBusyAndAreFreedByDestroy) {
  int before = Audio::ChannelCount();
  EXPECT_EQ(before, 33);  // music + 32 effects
  for (int i = 0; i < 40; ++i) src->PlayOneShot(tune);
  EXPECT_GT(Audio::ChannelCount(), before);
  EXPECT_EQ(PlayingVolumes().size(), 40u);
  Destroy(src->GetNode());
  world.Step();  // the destroy happens at the end of the frame
  EXPECT_TRUE(PlayingVolumes().empty());
}

TEST_F(MixerAudio, MusicHasItsOwnChannelAndATakeOverStopsTheFirst) {
  auto* other = Node::Create("radio")->AddComponent<AudioSource>();
  src->SetMusicChannel(true);
  other->SetMusicChannel(true);
  src->SetClip(tune);
  other->SetClip(MakeClip("song", 5.0));
  src->Play();
  EXPECT_TRUE(Mix_Playing(0));
  EXPECT_TRUE(PlayingVolumes().empty());
  other->Play();
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_TRUE(other->IsPlaying());
  src->Stop();  // the channel is no longer src's: stopping it leaves the music alone
  EXPECT_TRUE(Mix_Playing(0));
}

TEST_F(MixerAudio, ListenerResumeLeavesASourcePausedOnItsOwn) {
  auto* other = Node::Create("radio")->AddComponent<AudioSource>();
  src->SetClip(tune);
  other->SetClip(tune);
  src->Play();
  other->Play();
  other->Pause();
  AudioListener::SetPause(true);
  EXPECT_TRUE(src->IsPlaying());
  EXPECT_EQ(Mix_Paused(-1), 2);
  AudioListener::SetPause(false);
  EXPECT_EQ(Mix_Paused(-1), 1);
  EXPECT_FALSE(other->IsPlaying());
  other->UnPause();
  EXPECT_EQ(Mix_Paused(-1), 0);
  EXPECT_TRUE(other->IsPlaying());
}
