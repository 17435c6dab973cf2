// Tracking permission, then consent, then the ads SDK: the order, the stored answer and the failures.
#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "shell/MyEvent.h"

namespace adstest {
namespace {

using ph::ads::AdsStandIn;
using ph::consent::ConsentStandIn;
using TeskFMK::AdModule::UMPController;

class ConsentTest : public AdsFixture {
 protected:
  // What the start screen runs.
  void StartUp() {
    WexaFWK::ATT::OnReady([](bool) { AdMobInterstitialAds::InitAdmobUMP(true); });
  }
  // A new run of the app: the stored answer stays, everything else starts afresh.
  void Restart() {
    // The preference store is left open and untouched, which is how the answer outlives the run.
    // The old world goes before the shared state is reset, and the new one is built on the reset
    // state.
    AdsStandIn::Reset();
    world.reset();
    ResetAll();
    world = std::make_unique<ph::World>(60);
  }
};

TEST_F(ConsentTest, WhereConsentIsNeededNoAdIsAskedForUntilAParentAllows) {
  ConsentStandIn::SetRegion(ph::consent::Region::EEA);
  StartUp();
  AdMobInterstitialAds::Instances()->InitInterstitialAds(1);
  AdMobBannerAds::Instances()->LoadBanner();
  Settle();
  ASSERT_TRUE(ph::Dialogs::IsOpen()) << "the consent form";
  // Both placements were already asked to load, so zero shows that they hold their requests back,
  // not that nobody asked.
  EXPECT_EQ(AdsStandIn::LoadRequests(), 0);
  EXPECT_EQ(AdsStandIn::InitializeCount(), 0);
  int ran = 0;
  AdMobInterstitialAds::Instances()->ShowAds([&] { ++ran; });
  EXPECT_EQ(ran, 1) << "the game never waits for an ad";

  ph::Dialogs::Answer(1);  // Allow
  Settle();
  EXPECT_TRUE(AdMobInterstitialAds::isInitMobileAdsSDK);
  EXPECT_EQ(AdsStandIn::InitializeCount(), 1);
  // One interstitial slot plus one banner makes 2; neither placement is asked again after the
  // answer.
  EXPECT_EQ(AdsStandIn::LoadRequests(), 2) << "the interstitial and the banner that waited";
  EXPECT_TRUE(UMPController::Instance().PrivacyOptionRequired());

  // The next run starts the SDK during InitAdmobUMP, before the update returns, and only once.
  Restart();
  ConsentStandIn::SetRegion(ph::consent::Region::EEA);
  StartUp();
  // Checked before any Settle, so the stored answer alone must have started the SDK.
  EXPECT_TRUE(AdMobInterstitialAds::isInitMobileAdsSDK);
  Settle();
  EXPECT_FALSE(ph::Dialogs::IsOpen());
  // The update lands during Settle; if its completion started the SDK a second time, this would be
  // 2.
  EXPECT_EQ(AdsStandIn::InitializeCount(), 1);
}

TEST_F(ConsentTest, RefusedConsentKeepsAdsOffForTheRunAndTheNext) {
  ConsentStandIn::SetRegion(ph::consent::Region::EEA);
  StartUp();
  Settle();
  ph::Dialogs::Answer(0);  // Don't allow
  Settle();
  EXPECT_FALSE(AdMobInterstitialAds::isInitMobileAdsSDK);
  Restart();
  ConsentStandIn::SetRegion(ph::consent::Region::EEA);
  StartUp();
  Settle();
  EXPECT_FALSE(ph::Dialogs::IsOpen()) << "the answer is kept";
  EXPECT_FALSE(AdMobInterstitialAds::isInitMobileAdsSDK);
  // The privacy options change it, and ads start at once.
  UMPController::Instance().ShowPrivacyOptionsForm();
  ph::Dialogs::Answer(1);
  Settle();
  EXPECT_TRUE(AdMobInterstitialAds::isInitMobileAdsSDK);
}

TEST_F(ConsentTest, ConsentTakenBackStopsAdsAtOnce) {
  ConsentStandIn::SetRegion(ph::consent::Region::EEA);
  StartUp();
  AdMobInterstitialAds::Instances()->InitInterstitialAds(1);
  AdMobBannerAds::Instances()->LoadBanner();
  Settle();
  ph::Dialogs::Answer(1);
  Settle();
  // Puts the banner on screen first, so that its disappearance below is a real change.
  MyEvent::Instances()->_LoadSceneDone(SceneNameType::Apartment);
  ASSERT_TRUE(AdsStandIn::BannerShown());
  UMPController::Instance().ShowPrivacyOptionsForm();
  ph::Dialogs::Answer(0);  // Don't allow
  Settle();
  EXPECT_FALSE(AdsStandIn::BannerShown());
  // The count is taken after the refusal; an unchanged value shows that ShowAds ran its callback
  // without putting up the interstitial loaded earlier.
  int ran = 0, shows = AdsStandIn::ShowCount();
  AdMobInterstitialAds::Instances()->ShowAds([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(AdsStandIn::ShowCount(), shows);
  // Entering a room is what normally shows a loaded banner, so this checks that the refusal also
  // holds for later rooms.
  MyEvent::Instances()->_LoadSceneDone(SceneNameType::Princess_Room);
  EXPECT_FALSE(AdsStandIn::BannerShown());
}

TEST_F(ConsentTest, ConsentErrorsCompleteTheStepAndLeaveAdsOff) {
  struct Case {
    const char* name;
    bool updateFails;
    bool formFails;
  };
  for (Case c : {Case{"update", true, false}, Case{"form", false, true}}) {
    SCOPED_TRACE(c.name);
    Restart();
    ConsentStandIn::SetRegion(ph::consent::Region::EEA);
    if (c.updateFails) ConsentStandIn::QueueUpdateError("offline");
    if (c.formFails) ConsentStandIn::QueueFormError("form broken");
    int completed = 0;
    UMPController::Instance().OnConsentCompleteEvent.AddListener([&] { ++completed; });
    StartUp();
    Settle();
    // Whichever step fails, listeners hear of the end exactly once, so whatever waits for consent
    // is not left hanging.
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(UMPController::Instance().failed);
    EXPECT_FALSE(ph::Dialogs::IsOpen());
    EXPECT_FALSE(AdMobInterstitialAds::isInitMobileAdsSDK);
    EXPECT_EQ(AdsStandIn::InitializeCount(), 0);
  }
}

TEST_F(ConsentTest, OrderIsTrackingPermissionThenConsentThenAds) {
  std::vector<std::string> order;
  UMPController::Instance().OnConsentCompleteEvent.AddListener([&] {
    // The flag is read at the moment consent completes. An SDK started too early would record the
    // other string and fail the comparison below.
    order.push_back(AdMobInterstitialAds::isInitMobileAdsSDK ? "consent after ads" : "consent");
  });
  WexaFWK::ATT::OnReady([&](bool settled) {
    order.push_back(settled ? "tracking" : "tracking refused");
    AdMobInterstitialAds::InitAdmobUMP(true);
  });
  // No frame has run yet: the tracking callback comes inside OnReady, while the consent step still
  // waits for Settle.
  EXPECT_EQ(order, (std::vector<std::string>{"tracking"}));
  EXPECT_FALSE(AdMobInterstitialAds::isInitMobileAdsSDK) << "a first run knows nothing before the update";
  Settle();
  EXPECT_EQ(order, (std::vector<std::string>{"tracking", "consent"}));
  EXPECT_TRUE(AdMobInterstitialAds::isInitMobileAdsSDK);
  EXPECT_FALSE(UMPController::Instance().PrivacyOptionRequired());
}

TEST_F(ConsentTest, PrivacyOptionRequiredAnnouncesOnlyChanges) {
  std::vector<bool> seen;
  UMPController& ump = UMPController::Instance();
  ump.OnPrivacyOptionRequiredStateChangeEvent.AddListener([&](bool r) { seen.push_back(r); });
  ump.SetPrivacyOptionRequired(false);
  ump.SetPrivacyOptionRequired(true);
  ump.SetPrivacyOptionRequired(true);
  ump.SetPrivacyOptionRequired(false);
  // The state starts as false, so the first call is silent. The change to true is announced, the
  // repeated true is not, and the return to false is, which leaves {true, false}.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace adstest
