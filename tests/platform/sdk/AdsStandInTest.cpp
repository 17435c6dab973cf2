// The ads SDK and consent SDK stand-ins: their modes, the flaky share, the stored consent answer, and
// native objects made through the bridge.
#include "platform/sdk/Ads.h"

#include <gtest/gtest.h>

#include <string>

#include "SdkTestSupport.h"
#include "platform/sdk/Consent.h"
#include "platform/store/PrefsStore.h"

namespace sdktest {
namespace {

using ph::ads::AdsMode;
using ph::ads::AdsStandIn;

class AdsStandInTest : public SdkFixture {
 protected:
  AdsStandInTest() { ph::PrefsStore::Open(data); }
  ~AdsStandInTest() override {
    AdsStandIn::Reset();
    ph::consent::ConsentStandIn::Reset();
    ph::PrefsStore::Close();
  }
  // Loads `n` interstitials and counts the ones that arrive.
  int Loaded(int n) {
    std::atomic<int> got{0};
    for (int i = 0; i < n; ++i)
      ph::ads::InterstitialAd::Load("unit", {}, [&got](ph::ads::FullScreenAdPtr ad, std::string) {
        // A failed load still calls back, but with a null ad, so only arrivals are counted.
        if (ad) ++got;
      });
    // The callbacks hold a reference to the local counter, so they must all have run before this
    // method returns.
    AdsStandIn::WaitIdle();
    return got;
  }
};

TEST_F(AdsStandInTest, ModesDecideWhatLoads) {
  EXPECT_EQ(Loaded(5), 5);
  AdsStandIn::SetMode(AdsMode::Off);
  EXPECT_EQ(Loaded(5), 0);
  AdsStandIn::SetMode(AdsMode::Flaky);
  AdsStandIn::SetFlaky(0.5f, 2, 3);
  int first = Loaded(200);
  // With a share of one half, 200 loads average 100 with a standard deviation of about 7, so 61 to
  // 139 leaves more than five deviations on either side.
  EXPECT_GT(first, 60);
  EXPECT_LT(first, 140);
  // Setting the same values again restarts the sequence; without this the second batch would carry
  // on from where the first one stopped.
  AdsStandIn::SetFlaky(0.5f, 2, 3);
  EXPECT_EQ(Loaded(200), first) << "a seed gives the same run";
}

// The handlers are attached before Show so that no event is missed. An ad is used up as soon as
// Show is called, before its opened event is waited for, so the second Show raises the failed
// event and leaves the opened count at 1.
TEST_F(AdsStandInTest, AnAdShowsOnceAndASecondShowFails) {
  ph::ads::FullScreenAdPtr ad;
  ph::ads::InterstitialAd::Load("unit", {}, [&](ph::ads::FullScreenAdPtr a, std::string) { ad = a; });
  AdsStandIn::WaitIdle();
  ASSERT_TRUE(ad);
  std::atomic<int> opened{0}, closed{0}, failed{0};
  ad->OnAdFullScreenContentOpened = [&] { ++opened; };
  ad->OnAdFullScreenContentClosed = [&] { ++closed; };
  ad->OnAdFullScreenContentFailed = [&](std::string) { ++failed; };
  ad->Show();
  EXPECT_FALSE(ad->CanShowAd());
  ad->Show();
  AdsStandIn::WaitIdle();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(AdsStandIn::CloseShowing());
  // Closing reports whether an ad was on screen, so a second close finds none and returns false.
  EXPECT_FALSE(AdsStandIn::CloseShowing());
  AdsStandIn::WaitIdle();
  EXPECT_EQ(closed, 1);
}

TEST_F(AdsStandInTest, ABannerShowsOnlyLoadedAndNotHidden) {
  ph::ads::BannerView banner("unit", ph::ads::AdSize::GetLandscapeAnchoredAdaptiveBannerAdSizeWithWidth(960),
                             ph::ads::AdPosition::Top);
  EXPECT_EQ(banner.GetHeightInPixels(), 0);
  banner.LoadAd({});
  // Hiding while the load is still pending must stick: the ad arrives and gives the banner its
  // height, yet nothing appears until Show.
  banner.Hide();
  AdsStandIn::WaitIdle();
  EXPECT_GT(banner.GetHeightInPixels(), 0);
  EXPECT_FALSE(AdsStandIn::BannerShown());
  banner.Show();
  EXPECT_TRUE(AdsStandIn::BannerShown());
  banner.Destroy();
  EXPECT_FALSE(AdsStandIn::BannerShown());
}

TEST_F(AdsStandInTest, ConsentIsAskedOnlyWhereNeededAndTheAnswerIsKept) {
  using namespace ph::consent;
  // Steps the world twice so that the callback can arrive. The result is true only if it came
  // without an error; an error and a callback that never ran both give false.
  auto update = [&](ConsentRequestParameters p = {}) {
    bool done = false;
    ConsentInformation::Update(p, [&](std::optional<FormError> e) { done = !e; });
    world->Step();
    world->Step();
    return done;
  };
  ASSERT_TRUE(update());
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::NotRequired);
  EXPECT_TRUE(ConsentInformation::CanRequestAds());

  ConsentStandIn::SetRegion(Region::EEA);
  // The region takes effect through an update, which moves the status from NotRequired to Required
  // and blocks ad requests until the form is answered.
  ASSERT_TRUE(update());
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
  EXPECT_FALSE(ConsentInformation::CanRequestAds());
  EXPECT_EQ(ConsentInformation::GetPrivacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Required);
  ConsentForm::LoadAndShowConsentFormIfRequired({});
  ASSERT_TRUE(ph::Dialogs::IsOpen());
  // Answer 1 is the one that grants consent, and it is written to the preferences store as well as
  // allowing requests.
  ph::Dialogs::Answer(1);
  EXPECT_TRUE(ConsentInformation::CanRequestAds());
  EXPECT_EQ(ph::PrefsStore::GetString("consent.status"), "granted");

  // A failed update changes nothing that was stored.
  ConsentStandIn::QueueUpdateError("offline");
  EXPECT_FALSE(update());
  EXPECT_TRUE(ConsentInformation::CanRequestAds());
  ConsentInformation::Reset();
  EXPECT_FALSE(ConsentInformation::CanRequestAds());
}

TEST_F(AdsStandInTest, DebugGeographyCountsOnlyForTheListedDevice) {
  using namespace ph::consent;
  ConsentRequestParameters p;
  p.debugSettings = ConsentDebugSettings{DebugGeography::EEA, {"device-1"}};
  for (const char* device : {"", "device-2", "device-1"}) {
    SCOPED_TRACE(device);
    // Both resets are needed in each round, so that neither the device id nor the status of the
    // previous round decides this one.
    ConsentStandIn::Reset();
    ConsentInformation::Reset();
    ConsentStandIn::SetDeviceId(device);
    ConsentInformation::Update(p, {});
    world->Step();
    world->Step();
    // Only an exact match with the listed id applies the debug region; an empty id and a different
    // id both leave consent not required.
    bool listed = std::string(device) == "device-1";
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), listed ? ConsentStatus::Required : ConsentStatus::NotRequired);
  }
}

TEST_F(AdsStandInTest, TheBridgeMakesOnlyClassesWithAConstructor) {
  using ph::native::Bridge;
  EXPECT_TRUE(Bridge::New("com.playhouse.app.AdmobExt"));
  EXPECT_FALSE(Bridge::New("com.playhouse.app.Nothing"));
  Bridge::SetAvailable(false);
  EXPECT_FALSE(Bridge::New("com.playhouse.app.AdmobExt"));
  // Attempts are recorded even when they yield no object: the unknown class and the call on the
  // unavailable bridge count along with the one success.
  EXPECT_EQ(Bridge::CallsTo("<init>").size(), 3u);
}

}  // namespace
}  // namespace sdktest
