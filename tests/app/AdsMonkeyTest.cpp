// The flaky ads stand-in answering from its thread while a monkey switches rooms of the real main scene
// for 100,000 frames: every switch ends once (none lost behind an ad, none started twice by a close),
// the sound is back after every ad, and no interstitial shows within the cool-down of the last.
#include <random>

#include "MainSceneSupport.h"
#include "ads/AdMobInterstitialAds.h"
#include "ads/AdsMainThread.h"
#include "ads/AdsMute.h"
#include "ads/AdsSetup.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/sdk/Ads.h"
#include "platform/sdk/Consent.h"
#include "rooms/AudioManager.h"
#include "shell/DontDestory.h"
#include "shell/MyEvent.h"

namespace apptest {
namespace {

using R = SceneNameType;
using ph::ads::AdsStandIn;

class AdsMonkey : public GameFixture {
 protected:
  ~AdsMonkey() override {
    AdsStandIn::Reset();
    AdsMainThread::Clear();
    AdsMute::Clear();
    AdMobInterstitialAds::isInitMobileAdsSDK = false;
    ph::consent::ConsentStandIn::Reset();
  }
};

TEST_F(AdsMonkey, RoomsSwitchWhileFlakyAdsAnswer) {
  ph::Log::SetLevel(ph::LogLevel::Warning);
  AdsStandIn::Reset();
  AdsStandIn::SetMode(ph::ads::AdsMode::Flaky);
  AdsStandIn::SetFlaky(0.3f, 3, 11);
  MyGlobal* hub = OpenMain();
  ASSERT_TRUE(hub);
  AdsStartUp();
  auto* ads = AdMobInterstitialAds::Instances();
  AudioManager* audio = AudioManager::Instances();
  DontDestory* dd = DontDestory::Instances();
  int done = 0;
  MyEvent::Instances()->LoadSceneDone.AddListener([&](SceneNameType) { ++done; });

  const R rooms[] = {R::Apartment, R::Princess_Room, R::Sports_Room, R::Ins_Room, R::Ocean_Room,
                     R::Space_Room, R::Royal_Room, R::Ice_Room, R::Bopu_Room};
  std::mt19937 rng(3);
  int started = 0, shows = 0, volumeFaults = 0, coolDownFaults = 0, shownBefore = ads->shown;
  double switchStarted = -1, closeAt = -1, lastCoolDownStart = -1e9, lastNoAdsUntil = 0;
  for (int frame = 0; frame < 100000; ++frame) {
    double now = ph::Time::TimeSinceStart();
    bool switching = switchStarted >= 0;
    if (switching && done == started && !MaskOn()) switchStarted = -1;
    // As a player can: only while no switch runs (the touch mask is off) and no ad is up.
    if (!switching && !AdsStandIn::Showing() && rng() % 30 == 0) {
      dd->LoadSceneFakeAsync(rooms[rng() % 9], rng() % 2 == 0);
      ++started;
      switchStarted = now;
    }
    if (AdsStandIn::Showing()) {
      if (closeAt < 0) closeAt = now + 1.6 + (rng() % 100) / 60.0;
      if (now >= closeAt) {
        AdsStandIn::CloseShowing();
        closeAt = -1;
      }
    }
    if (ads->shown != shownBefore) {
      shownBefore = ads->shown;
      ++shows;
      if (now - lastCoolDownStart < AdMobInterstitialAds::kCoolDown - 1e-6) ++coolDownFaults;
    }
    world->Step();
    if (ads->NoAds && ads->noAdsUntil != lastNoAdsUntil) {
      lastNoAdsUntil = ads->noAdsUntil;
      lastCoolDownStart = ads->noAdsUntil - AdMobInterstitialAds::kCoolDown;
    }
    bool silent = audio->soundVolume == 0 && audio->musicVolume == 0;
    bool loud = audio->soundVolume == 1 && audio->musicVolume == 1;
    if (AdsMute::Held() ? !silent : !loud) ++volumeFaults;
    // A switch never hangs: one held behind an ad goes on once the ad closes.
    if (switchStarted >= 0 && now - switchStarted > 12) {
      ADD_FAILURE() << "switch " << started << " never ended (frame " << frame << ")";
      break;
    }
  }
  for (int i = 0; i < 5; ++i) {
    AdsStandIn::CloseShowing();
    AdsStandIn::WaitIdle();
    world->StepSeconds(3.1);
  }
  EXPECT_EQ(done, started) << "each switch ends once";
  EXPECT_EQ(volumeFaults, 0);
  EXPECT_EQ(coolDownFaults, 0);
  EXPECT_FALSE(AdsMute::Held());
  EXPECT_EQ(audio->soundVolume, 1);
  EXPECT_EQ(audio->musicVolume, 1);
  EXPECT_GT(shows, 10);
  std::printf("monkey: %d switches, %d interstitials, %d finished, %d ad requests\n", started, shows, ads->finished,
              AdsStandIn::LoadRequests());
  ph::Log::SetLevel(ph::LogLevel::Info);
}

}  // namespace
}  // namespace apptest
