// Each kind of flaky answer reaching the placements: failed loads, failed shows, late answers.
#include <chrono>
#include <thread>

#include "AdsTestSupport.h"
#include "shell/MyEvent.h"

namespace adstest {
namespace {

using ph::ads::AdsStandIn;

class FlakyTest : public AdsFixture {
 protected:
  void SetUp() override {
    AllowAds();
    AdsStandIn::SetMode(ph::ads::AdsMode::Flaky);
  }
};

TEST_F(FlakyTest, FailedLoadsLeaveNothingToShowAndTheGameGoesOn) {
  AdsStandIn::SetFlaky(1.0f, 10, 1);
  auto* ads = AdMobInterstitialAds::Instances();
  auto* banner = AdMobBannerAds::Instances();
  ads->InitInterstitialAds(2);
  banner->LoadBanner();
  Settle();
  EXPECT_TRUE(ads->interstitialAds.empty());
  EXPECT_FALSE(banner->loaded);
  int ran = 0;
  ads->ShowAds([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  MyEvent::Instances()->_LoadSceneDone(SceneNameType::Apartment);
  EXPECT_FALSE(AdsStandIn::BannerShown());
  EXPECT_FALSE(Muted());
}

TEST_F(FlakyTest, LateAnswersStillRunEachCallbackOnceAfterTheAd) {
  AdsStandIn::SetFlaky(0.0f, 60, 5);  // nothing fails; answers take up to 60 ms
  auto* ads = AdMobInterstitialAds::Instances();
  ads->InitInterstitialAds(1);
  Settle();
  ASSERT_TRUE(ads->HaveLoadedAds());
  int ran = 0;
  ads->ShowAds([&] { ++ran; });
  AdsStandIn::CloseShowing();
  // Frames go on while the close notice is on its way.
  for (int i = 0; i < 3; ++i) {
    world->Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Settle();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(Unmuted());
  EXPECT_TRUE(ads->NoAds);
}

}  // namespace
}  // namespace adstest
