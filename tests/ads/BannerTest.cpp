// The banner: loaded hidden, shown on rooms, hidden on the start screen, its height announced.
#include <vector>

#include "AdsTestSupport.h"
#include "shell/MyEvent.h"

namespace adstest {
namespace {

using ph::ads::AdsStandIn;

class BannerTest : public AdsFixture {
 protected:
  AdMobBannerAds* banner = nullptr;
  std::vector<float> heights;
  void SetUp() override {
    AllowAds();
    banner = AdMobBannerAds::Instances();
    MyEvent::Instances()->BannerHeightInPixel.AddListener([this](float h) { heights.push_back(h); });
  }
  void Room(SceneNameType room) { MyEvent::Instances()->_LoadSceneDone(room); }
};

TEST_F(BannerTest, LoadsHiddenThenShowsOnRoomsAndHidesOnTheStartScreen) {
  banner->LoadBanner();
  Settle();
  EXPECT_TRUE(banner->loaded);
  EXPECT_FALSE(AdsStandIn::BannerShown()) << "loaded, hidden until a room asks";
  EXPECT_EQ(banner->HeightInPixels(), 0);

  Room(SceneNameType::Apartment);
  EXPECT_TRUE(AdsStandIn::BannerShown());
  ASSERT_FALSE(heights.empty());
  EXPECT_GT(heights.back(), 0);
  EXPECT_EQ(heights.back(), banner->HeightInPixels());

  Room(SceneNameType::Main_Start);
  EXPECT_FALSE(AdsStandIn::BannerShown());
  EXPECT_EQ(heights.back(), 0);
  banner->ShowBanner();  // the start room never shows it, loaded or not
  EXPECT_FALSE(AdsStandIn::BannerShown());

  int loads = AdsStandIn::LoadRequests();
  banner->LoadBanner();
  EXPECT_EQ(AdsStandIn::LoadRequests(), loads) << "created once";
}

TEST_F(BannerTest, ABannerThatNeverLoadsIsNeverShown) {
  AdsStandIn::SetMode(ph::ads::AdsMode::Off);
  banner->LoadBanner();
  Settle();
  Room(SceneNameType::Princess_Room);
  banner->ShowBanner();
  EXPECT_FALSE(banner->loaded);
  EXPECT_FALSE(AdsStandIn::BannerShown());
  EXPECT_TRUE(heights.empty());
}

TEST_F(BannerTest, RotatingAnnouncesTheHeightEveryFrameForOneAndAHalfSeconds) {
  banner->LoadBanner();
  Settle();
  Room(SceneNameType::Apartment);
  Steps(5);
  // Entering the room announced a height too; dropping it leaves the rotation's announcements
  // alone to be counted.
  heights.clear();
  ph::Screen::SetOrientation(ph::ScreenOrientation::LandscapeRight);
  Steps(120);
  // At 60 frames a second, 1.5 s is 90 announcements, with a little room at either end. The 120
  // steps last 2 s, so announcements that never stopped would overshoot 92.
  EXPECT_GE(heights.size(), 89u);
  EXPECT_LE(heights.size(), 92u);
  for (float h : heights) EXPECT_EQ(h, banner->HeightInPixels());
  EXPECT_EQ(banner->curDeviceOrientation, ph::ScreenOrientation::LandscapeRight);
}

}  // namespace
}  // namespace adstest
