// The sound hub over a scratch sound set: the catalogue, recycled effect channels, volumes and music.
#include "rooms/AudioManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RoomsTestSupport.h"
#include "platform/assets/Resources.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace {

// A 16-bit mono WAV of `seconds` at 22050 Hz.
void WriteWav(const std::filesystem::path& file, double seconds) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  uint32_t frames = static_cast<uint32_t>(seconds * 22050 + 0.5);
  out.write("RIFF", 4);
  put(36 + frames * 2, 4);
  out.write("WAVEfmt ", 8);
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(22050, 4);
  put(22050 * 2, 4);
  put(2, 2);
  put(16, 2);
  out.write("data", 4);
  put(frames * 2, 4);
  for (uint32_t i = 0; i < frames; ++i) put(static_cast<uint16_t>((i % 64) * 100), 2);
}

class AudioManagerTest : public ::testing::Test {
 protected:
  AudioManagerTest() : oldRoot_(ph::Resources::Root()) {
    ph::Audio::Close();
    ph::Audio::Open(ph::AudioMode::Simulated);
    ph::Resources::SetRoot(assets_.Path().string());
    ph::Resources::ClearCache();
    Sound("Sounds/click1", 0.2);
    Sound("Sounds/click2", 0.1);
    Sound("Sounds/waterPool", 0.3);
    Sound("Sounds/apartment_Bg", 2.0);
    Sound("Sounds/princess_room_Bg", 2.0);
    Sound("Sounds_en/welcome_", 0.5);
  }
  ~AudioManagerTest() override {
    world.reset();
    ph::Resources::SetRoot(oldRoot_);
    ph::Resources::ClearCache();
    ph::Audio::Close();
  }
  void Sound(const std::string& path, double seconds) {
    WriteWav(assets_.Path() / "Resources" / (path + ".wav"), seconds);
  }
  // Node names of a channel list, as the order of their creation ("#0", "#1", ...).
  std::vector<int> Order(const std::vector<ph::Ref<AudioSourceItem>>& list) const {
    std::vector<int> out;
    for (auto& item : list)
      for (size_t i = 0; i < made.size(); ++i)
        if (made[i] == item.Get()) out.push_back(static_cast<int>(i));
    return out;
  }
  AudioSourceItem* Play(SoundType id, bool autoKill = true, bool loop = false) {
    AudioSourceItem* item = audio()->PlaySound(id, autoKill, loop);
    if (item && std::find(made.begin(), made.end(), item) == made.end()) made.push_back(item);
    return item;
  }
  AudioManager* audio() { return AudioManager::Instances(); }

  roomstest::TempFolder assets_;
  std::string oldRoot_;
  std::unique_ptr<ph::World> world = std::make_unique<ph::World>();
  std::vector<AudioSourceItem*> made;  // channels in the order they were first handed out
};

TEST_F(AudioManagerTest, CatalogueTakesBothFoldersAndRefusesStrayNames) {
  Sound("Sounds/Click1", 0.1);          // wrong case: no SoundType
  Sound("Sounds_en/click1", 0.4);       // repeats a name of "Sounds"
  std::ofstream(assets_.Path() / "Resources/Sounds/notes.txt") << "not a sound";
  ph::LogCapture log;
  AudioManager* m = audio();
  EXPECT_TRUE(log.Contains(ph::LogLevel::Info, "ClipsLength:6"));
  EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "Sounds/Click1"));
  EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "Sounds_en/click1"));
  ASSERT_TRUE(m->myAudioClip.contains(SoundType::welcome_));
  EXPECT_NEAR(m->myAudioClip[SoundType::click1]->Length(), 0.2, 1e-4);  // the first one stays
  ASSERT_TRUE(m->musicAudioSource);
  EXPECT_TRUE(m->musicAudioSource->MusicChannel());
  EXPECT_TRUE(m->unusedSoundAudioSourceList.empty());
  EXPECT_TRUE(m->usedSoundAudioSourceList.empty());

  // An id without a clip: the warning, no channel taken.
  log.Clear();
  EXPECT_EQ(m->PlaySound(SoundType::eraser, true, false), nullptr);
  EXPECT_TRUE(log.Contains(ph::LogLevel::Warning, "eraser声音不存在"));
  EXPECT_EQ(m->GetNode()->ChildCount(), 0);
}

TEST_F(AudioManagerTest, OneShotsRecycleTheOldestIdleChannel) {
  int completed[2] = {0, 0};
  AudioSourceItem* a = Play(SoundType::click1);  // 0.2 s
  AudioSourceItem* b = Play(SoundType::click2);  // 0.1 s, same frame: a second channel
  ASSERT_TRUE(a && b);
  ASSERT_NE(a, b);
  a->OnComplete.AddListener([&] { ++completed[0]; });
  b->OnComplete.AddListener([&] { ++completed[1]; });
  EXPECT_EQ(a->GetNode()->Name(), "MyAudioSource");
  EXPECT_EQ(a->GetNode()->Parent(), audio()->GetNode());
  EXPECT_EQ(Order(audio()->usedSoundAudioSourceList), (std::vector<int>{0, 1}));
  EXPECT_TRUE(a->audioSource->IsPlaying() && b->audioSource->IsPlaying());

  world->StepSeconds(0.15);  // b has ended, a has not
  EXPECT_EQ(Order(audio()->usedSoundAudioSourceList), (std::vector<int>{0}));
  EXPECT_EQ(Order(audio()->unusedSoundAudioSourceList), (std::vector<int>{1}));
  world->StepSeconds(0.1);
  EXPECT_TRUE(audio()->usedSoundAudioSourceList.empty());
  EXPECT_EQ(Order(audio()->unusedSoundAudioSourceList), (std::vector<int>{1, 0}));
  EXPECT_EQ(completed[0], 1);
  EXPECT_EQ(completed[1], 1);
  EXPECT_EQ(a->OnComplete.ListenerCount(), 0);  // emptied after the invocation

  // The third one-shot takes the channel that went idle first; no node is made.
  EXPECT_EQ(Play(SoundType::welcome_), b);
  EXPECT_EQ(audio()->GetNode()->ChildCount(), 2);
  world->StepSeconds(1);
  EXPECT_EQ(completed[1], 1);  // the listener of the earlier sound is gone
}

TEST_F(AudioManagerTest, CompletionCanChainTheNextLine) {
  AudioSourceItem* first = Play(SoundType::click2);
  AudioSourceItem* next = nullptr;
  first->OnComplete.AddListener([&] { next = Play(SoundType::welcome_); });
  world->StepSeconds(0.2);
  ASSERT_TRUE(next);
  EXPECT_NE(next, first);  // the finishing channel is still busy while its listeners run
  EXPECT_TRUE(next->audioSource->IsPlaying());
  EXPECT_EQ(Order(audio()->usedSoundAudioSourceList), (std::vector<int>{1}));
  EXPECT_EQ(Order(audio()->unusedSoundAudioSourceList), (std::vector<int>{0}));
}

TEST_F(AudioManagerTest, LoopsRunUntilStoppedAndStopDoesNotComplete) {
  int completed = 0;
  AudioSourceItem* water = Play(SoundType::waterPool, false, true);
  water->OnComplete.AddListener([&] { ++completed; });
  world->StepSeconds(1.0);  // three times the clip
  EXPECT_TRUE(water->audioSource->IsPlaying());
  EXPECT_EQ(audio()->usedSoundAudioSourceList.size(), 1u);

  audio()->StopSound(water);
  EXPECT_FALSE(water->audioSource->IsPlaying());
  EXPECT_EQ(Order(audio()->unusedSoundAudioSourceList), (std::vector<int>{0}));
  EXPECT_TRUE(audio()->usedSoundAudioSourceList.empty());

  // The channel's next sound ends without calling the stopped sound's listener.
  EXPECT_EQ(Play(SoundType::click2), water);
  world->StepSeconds(0.5);
  EXPECT_EQ(completed, 0);
  // Stopping a channel that is idle again changes nothing.
  audio()->StopSound(water);
  EXPECT_EQ(audio()->unusedSoundAudioSourceList.size(), 1u);
}

TEST_F(AudioManagerTest, StopAllSoundReturnsTheLastTakenFirst) {
  Play(SoundType::waterPool, false, true);
  Play(SoundType::click1);
  Play(SoundType::welcome_);
  int completed = 0;
  for (auto& item : audio()->usedSoundAudioSourceList) item->OnComplete.AddListener([&] { ++completed; });
  audio()->StopAllSound();
  EXPECT_TRUE(audio()->usedSoundAudioSourceList.empty());
  EXPECT_EQ(Order(audio()->unusedSoundAudioSourceList), (std::vector<int>{2, 1, 0}));
  for (AudioSourceItem* item : made) EXPECT_FALSE(item->audioSource->IsPlaying());
  world->StepSeconds(1);
  EXPECT_EQ(completed, 0);
}

TEST_F(AudioManagerTest, SoundVolumeReachesIdleBusyAndLaterChannels) {
  AudioSourceItem* idle = Play(SoundType::click2);
  AudioSourceItem* busy = Play(SoundType::waterPool, false, true);
  world->StepSeconds(0.2);  // the click is idle again
  ASSERT_EQ(Order(audio()->unusedSoundAudioSourceList), (std::vector<int>{0}));

  audio()->ChangeSoundVolume(0);
  EXPECT_EQ(busy->audioSource->EffectiveMixerVolume(), 0);
  EXPECT_EQ(Play(SoundType::click1), idle);  // a one-shot on the idle channel is silent
  EXPECT_TRUE(idle->audioSource->IsPlaying());
  EXPECT_EQ(idle->audioSource->EffectiveMixerVolume(), 0);
  AudioSourceItem* fresh = Play(SoundType::welcome_);  // a channel made now starts silent too
  EXPECT_EQ(audio()->GetNode()->ChildCount(), 3);
  EXPECT_EQ(fresh->audioSource->Volume(), 0.0f);

  audio()->ChangeSoundVolume(1);
  for (AudioSourceItem* item : {idle, busy, fresh}) EXPECT_EQ(item->audioSource->Volume(), 1.0f);
  EXPECT_FLOAT_EQ(audio()->soundVolume, 1.0f);

  audio()->ChangeMusicVolume(0.25f);
  EXPECT_FLOAT_EQ(audio()->musicAudioSource->Volume(), 0.25f);
  EXPECT_FLOAT_EQ(audio()->musicVolume, 0.25f);
  EXPECT_EQ(busy->audioSource->Volume(), 1.0f);  // effects keep theirs
}

TEST_F(AudioManagerTest, MusicFadesOutThenStartsAtTheMusicVolume) {
  ph::AudioSource* music = audio()->musicAudioSource.Get();
  audio()->PlayMusic(SoundType::apartment_Bg, true);
  world->StepSeconds(0.25);
  EXPECT_FALSE(music->IsPlaying());  // the old (empty) channel is still fading
  world->StepSeconds(0.3);
  ASSERT_TRUE(music->Clip());
  EXPECT_EQ(music->Clip()->Name(), "apartment_Bg");
  EXPECT_TRUE(music->Loop());
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_FLOAT_EQ(music->Volume(), 1.0f);

  // Switching: the running music fades, then the new clip starts at the stored volume.
  audio()->ChangeMusicVolume(0.5f);
  world->StepSeconds(1.0);
  audio()->PlayMusic(SoundType::princess_room_Bg, false);
  world->StepSeconds(0.25);
  EXPECT_EQ(music->Clip()->Name(), "apartment_Bg");
  EXPECT_GT(music->Volume(), 0.0f);
  EXPECT_LT(music->Volume(), 0.5f);
  world->StepSeconds(0.3);
  EXPECT_EQ(music->Clip()->Name(), "princess_room_Bg");
  EXPECT_FALSE(music->Loop());
  EXPECT_FLOAT_EQ(music->Volume(), 0.5f);

  // The clip that already plays starts again from its beginning.
  world->StepSeconds(1.0);
  EXPECT_GT(music->Time(), 0.9);
  audio()->PlayMusic(SoundType::princess_room_Bg, false);
  world->StepSeconds(0.55);
  EXPECT_LT(music->Time(), 0.1);
  EXPECT_TRUE(music->IsPlaying());

  // A missing clip leaves the music as it is.
  ph::LogCapture log;
  audio()->PlayMusic(SoundType::ice_room_Bg, true);
  world->StepSeconds(0.6);
  EXPECT_TRUE(log.Contains(ph::LogLevel::Warning, "ice_room_Bg声音不存在"));
  EXPECT_EQ(music->Clip()->Name(), "princess_room_Bg");
  EXPECT_FLOAT_EQ(music->Volume(), 0.5f);
}

}  // namespace
