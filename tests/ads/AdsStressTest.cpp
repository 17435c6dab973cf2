// The flaky stand-in answering from its thread at random while rooms switch for 100,000 frames: no
// callback lost or run twice, the sound always back after every ad, the cool-down kept.
#include <map>
#include <random>

#include "AdsTestSupport.h"
#include "platform/core/Time.h"
#include "shell/MyEvent.h"

namespace adstest {
namespace {

using ph::ads::AdsStandIn;

class AdsStressTest : public AdsFixture {};

TEST_F(AdsStressTest, FlakyAnswersWhileRoomsSwitch) {
  AllowAds();
  AdsStandIn::SetMode(ph::ads::AdsMode::Flaky);
  AdsStandIn::SetFlaky(0.3f, 3, 42);
  auto* ads = AdMobInterstitialAds::Instances();
  auto* banner = AdMobBannerAds::Instances();
  auto* open = AdMobSplashOpenAds::Instances();
  ads->InitInterstitialAds(2);
  banner->LoadBanner();
  open->InitAndSplashAds({});

  std::mt19937 rng(7);
  std::map<int, int> runs;  // callback id -> times run
  int nextId = 0;
  double closeAt = -1;
  double lastFinish = -1e9;  // when the last interstitial's callback started the cool-down
  int shownBefore = 0, interstitials = 0, volumeFaults = 0, coolDownFaults = 0;
  const SceneNameType rooms[] = {SceneNameType::Apartment, SceneNameType::Princess_Room, SceneNameType::Space_Room,
                                 SceneNameType::Main_Start};
  for (int frame = 0; frame < 100000; ++frame) {
    double now = ph::Time::TimeSinceStart();
    if (rng() % 90 == 0) {  // a room switch: in and out, as the door does
      int id = nextId++;
      runs[id] = 0;
      ads->ShowAds([&runs, id] { ++runs[id]; });
      MyEvent::Instances()->_LoadSceneDone(rooms[rng() % 4]);
    }
    if (rng() % 4000 == 0) {
      world->NotifyFocus(false);
      world->NotifyFocus(true);
    }
    if (AdsStandIn::Showing()) {
      if (closeAt < 0) closeAt = now + 1.6 + (rng() % 100) / 50.0;
      if (now >= closeAt) {
        AdsStandIn::CloseShowing();
        closeAt = -1;
      }
    }
    if (ads->shown != shownBefore) {
      shownBefore = ads->shown;
      ++interstitials;
      if (now - lastFinish < AdMobInterstitialAds::kCoolDown - 1e-6) ++coolDownFaults;
    }
    world->Step();
    if (ads->NoAds && ads->noAdsUntil - AdMobInterstitialAds::kCoolDown > lastFinish)
      lastFinish = ads->noAdsUntil - AdMobInterstitialAds::kCoolDown;
    if (!AdsMute::Held() && !(Unmuted())) ++volumeFaults;
    if (AdsMute::Held() && !Muted()) ++volumeFaults;
  }
  // Let every answer land, closing what is still up.
  for (int i = 0; i < 10; ++i) {
    AdsStandIn::CloseShowing();
    Settle();
  }
  StepSeconds(1);
  Settle();

  int lost = 0, twice = 0;
  for (auto& [id, n] : runs) {
    if (n == 0) ++lost;
    if (n > 1) ++twice;
  }
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(twice, 0);
  EXPECT_EQ(volumeFaults, 0);
  EXPECT_EQ(coolDownFaults, 0);
  EXPECT_FALSE(AdsMute::Held());
  EXPECT_TRUE(Unmuted());
  EXPECT_GT(interstitials, 20) << "the run showed ads at all";
  std::printf("stress: %d room switches, %d interstitials shown, %d finished, %d ad requests\n", nextId,
              interstitials, ads->finished, AdsStandIn::LoadRequests());
}

}  // namespace
}  // namespace adstest
