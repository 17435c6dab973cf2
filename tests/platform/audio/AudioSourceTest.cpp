// Sources in the simulated mode: a play lasts exactly its clip's length on the audio clock.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/core/World.h"

using namespace ph;
using ph::test::MakeClip;

namespace {

// Plays short clips through a source in the simulated mode and checks position, playing state and
// volume as the world is stepped. The fixture closes any earlier audio mode, opens the simulated
// one, then puts a source on a node; its world is a member, so it exists before that node is made.
// Each test sets up the source, steps the world by frames or seconds and reads the state back. A
// frame is 1/60 s, so the half-second clip lasts 30 frames. TearDown closes the audio while the
// world still lives.
class SimulatedAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    Audio::Close();
    ASSERT_EQ(Audio::Open(AudioMode::Simulated), AudioMode::Simulated);
    src = Node::Create("speaker")->AddComponent<AudioSource>();
    half = MakeClip("half", 0.5);
    ASSERT_TRUE(half);
  }
  void TearDown() override { Audio::Close(); }
  World world;
  AudioSource* src = nullptr;
  AudioClipPtr half;
};

}  // namespace

// All four scales must give the same result. A position that followed game time would stand still
// at scale 0 and would end the clip after 10 frames at scale 3.
TEST_F(SimulatedAudio, PlayEndsExactlyAtTheClipLengthWhateverTheTimeScale) {
  for (float scale : {1.0f, 0.25f, 0.0f, 3.0f}) {
    SCOPED_TRACE(scale);
    world.SetTimeScale(scale);
    src->SetClip(half);
    src->Play();
    EXPECT_TRUE(src->IsPlaying());
    world.StepFrames(15);
    EXPECT_DOUBLE_EQ(src->Time(), 0.25);
    world.StepFrames(14);  // 29 frames = 0.4833 s
    EXPECT_TRUE(src->IsPlaying());
    world.StepFrames(1);  // 30 frames = 0.5 s exactly
    EXPECT_FALSE(src->IsPlaying());
    EXPECT_EQ(src->Time(), 0.0);
  }
}

// 0.75 s into a 0.5 s loop is one full round plus 0.25 s, which is the position expected below.
TEST_F(SimulatedAudio, LoopWrapsAndKeepsPlayingUntilStopped) {
  src->SetClip(half);
  src->SetLoop(true);
  src->Play();
  world.StepSeconds(0.75);
  EXPECT_TRUE(src->IsPlaying());
  EXPECT_NEAR(src->Time(), 0.25, 1e-9);
  world.StepSeconds(10);
  EXPECT_TRUE(src->IsPlaying());
  src->Stop();
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_EQ(src->Time(), 0.0);
  // Loop is read by Play: clearing it during a play leaves that play looping; the next one ends.
  src->Play();
  src->SetLoop(false);
  // One second is two clip lengths, so still playing here shows that the running play kept its
  // loop after the flag was cleared.
  world.StepSeconds(1);
  EXPECT_TRUE(src->IsPlaying());
  src->Play();
  world.StepSeconds(0.5);
  EXPECT_FALSE(src->IsPlaying());
}

TEST_F(SimulatedAudio, PlayAgainRestartsAndAClipChangeStops) {
  src->SetClip(half);
  src->Play();
  // The two steps add up to 0.8 s, more than the clip lasts, so only a restart can leave it
  // playing at 0.4 s.
  world.StepSeconds(0.4);
  src->Play();  // from the start again
  world.StepSeconds(0.4);
  EXPECT_TRUE(src->IsPlaying());
  EXPECT_NEAR(src->Time(), 0.4, 1e-9);
  src->SetClip(half);  // the same clip: nothing changes
  EXPECT_TRUE(src->IsPlaying());
  src->SetClip(MakeClip("other", 1.0));
  EXPECT_FALSE(src->IsPlaying());
  src->SetClip(nullptr);
  // The capture has to exist before Play, because the warning is logged during that call.
  LogCapture log;
  src->Play();
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "without a clip"));
}

TEST_F(SimulatedAudio, PauseHoldsThePositionAndUnPauseGoesOn) {
  src->SetClip(half);
  src->Play();
  world.StepSeconds(0.2);
  src->Pause();
  EXPECT_TRUE(src->IsPaused());
  EXPECT_FALSE(src->IsPlaying());
  // Five seconds is ten clip lengths; a pause that let the position move would show up here.
  world.StepSeconds(5);
  EXPECT_NEAR(src->Time(), 0.2, 1e-9);
  src->UnPause();
  EXPECT_TRUE(src->IsPlaying());
  // 0.2 s before the pause and 0.2 s after it leave 0.1 s, which the last step uses up.
  world.StepSeconds(0.2);
  EXPECT_TRUE(src->IsPlaying());
  world.StepSeconds(0.1);
  EXPECT_FALSE(src->IsPlaying());
}

TEST_F(SimulatedAudio, ListenerPauseStopsTheClockButSoundsStillCountAsPlaying) {
  src->SetClip(half);
  src->Play();
  world.StepSeconds(0.3);
  // Unlike a pause on the source itself, a listener pause leaves IsPlaying true and only holds the
  // position.
  AudioListener::SetPause(true);
  world.StepSeconds(2);
  EXPECT_TRUE(src->IsPlaying());
  EXPECT_NEAR(src->Time(), 0.3, 1e-9);
  AudioListener::SetPause(false);
  // 0.3 s is 18 frames, so these 11 make 29 and the single step after them reaches the 30th, where
  // the clip ends.
  world.StepFrames(11);  // 0.3 s + 11 frames of the 0.2 s left
  EXPECT_TRUE(src->IsPlaying());
  world.Step();
  EXPECT_FALSE(src->IsPlaying());
}

// IsPlaying covers the clip and the one-shots together, while Time follows the clip alone: after 1
// s it is back at 0 although the source still plays.
TEST_F(SimulatedAudio, OneShotsPlayBesideTheClipAndStopEndsThemAll) {
  src->SetClip(half);
  src->Play();
  src->PlayOneShot(MakeClip("long", 2.0));
  world.StepSeconds(1);
  EXPECT_TRUE(src->IsPlaying());  // the clip ended, the one-shot runs
  EXPECT_EQ(src->Time(), 0.0);
  world.StepSeconds(1);
  EXPECT_FALSE(src->IsPlaying());
  src->PlayOneShot(MakeClip("long", 2.0));
  src->PlayOneShot(nullptr);  // ignored
  src->Stop();
  EXPECT_FALSE(src->IsPlaying());
}

// Nothing is played here. The expected value is 128 × volume × listener volume × scale, with the
// volume first held to 0..1: 0.5 × 0.5 × 128 = 32, 2 counts as 1 and gives 128, and -1 gives 0.
// Mute gives 0 whatever the rest says.
TEST_F(SimulatedAudio, VolumeMuteAndListenerVolumeMakeTheMixerVolume) {
  struct Case {
    float volume, listener, scale;
    bool mute;
    int expected;
  } cases[] = {
      {1, 1, 1, false, 128}, {0.5f, 1, 1, false, 64}, {2, 1, 1, false, 128}, {-1, 1, 1, false, 0},
      {0.5f, 0.5f, 1, false, 32}, {1, 1, 0.25f, false, 32}, {1, 1, 1, true, 0},
  };
  for (const Case& c : cases) {
    src->SetVolume(c.volume);
    src->SetMute(c.mute);
    AudioListener::SetVolume(c.listener);
    EXPECT_EQ(src->EffectiveMixerVolume(c.scale), c.expected) << c.volume << " " << c.listener << " " << c.scale;
  }
  // The limits are applied when the value is set, so the getters return the limited value and not
  // the one passed in.
  src->SetVolume(7);
  EXPECT_EQ(src->Volume(), 1.0f);
  AudioListener::SetVolume(-3);
  EXPECT_EQ(AudioListener::Volume(), 0.0f);
}

TEST_F(SimulatedAudio, MusicChannelTakesOverFromTheSourceThatHadIt) {
  auto* other = Node::Create("radio")->AddComponent<AudioSource>();
  for (AudioSource* s : {src, other}) {
    s->SetMusicChannel(true);
    s->SetClip(half);
    s->SetLoop(true);
  }
  src->Play();
  other->Play();
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_TRUE(other->IsPlaying());
  // other gives up the channel first, so this time src starts on a free one; having lost it before
  // must not keep src from playing again.
  other->Stop();
  src->Play();
  EXPECT_TRUE(src->IsPlaying());
}

TEST_F(SimulatedAudio, DisablingStopsAndPlayOnAwakePlaysOnEnable) {
  Node* n = src->GetNode();
  src->SetClip(half);
  src->SetLoop(true);
  // The source is switched off without having been played, so the play after reactivation can only
  // come from the enable.
  n->SetActive(false);
  EXPECT_FALSE(src->IsPlaying());
  n->SetActive(true);  // play on awake
  EXPECT_TRUE(src->IsPlaying());
  n->SetActive(false);
  EXPECT_FALSE(src->IsPlaying());
  LogCapture log;
  src->Play();  // refused while switched off
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "disabled"));
  // With the flag off, switching the node on again starts nothing, even though the clip and the
  // loop are still set.
  src->SetPlayOnAwake(false);
  n->SetActive(true);
  EXPECT_FALSE(src->IsPlaying());
}

// Listener volume and pause are set through static calls, with no listener object in hand. The
// inner scope ends the first world before the second is built, so its settings would show if they
// carried over.
TEST(AudioListenerTest, ANewWorldStartsWithAFreshListener) {
  {
    World first;
    AudioListener::SetVolume(0.2f);
    AudioListener::SetPause(true);
    first.StepFrames(3);
  }
  World second;
  EXPECT_EQ(AudioListener::Volume(), 1.0f);
  EXPECT_FALSE(AudioListener::Pause());
  EXPECT_EQ(Audio::NowMicros(), 0);
}
