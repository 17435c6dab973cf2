// The ad extension facade over the native stand-in, the default client, the splash and the app-open ad.
#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "platform/sdk/native/DesktopNative.h"

namespace adstest {
namespace {

using ph::ads::AdsStandIn;
using ph::native::Bridge;
using WexaAdExt::AdmobExtension;

// Tests the extension at two levels: the facade called directly, with the bridge's record of
// native calls as evidence, and the splash and app-open placement that sits on top of it. Calls()
// keeps only the members called on the ad extension's native class, in call order, so the lists
// can be compared exactly. The placement tests mostly run AllowAds first, because the placement
// leaves the extension uninitialised until the ads SDK has started. Native reports reach the game
// through Settle, while WaitIdle alone lets the SDK thread answer without running a frame.
class ExtensionTest : public AdsFixture {
 protected:
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    for (const auto& c : Bridge::Calls())
      if (c.className == ph::native::AppClasses::kAdmobExt) out.push_back(c.member);
    return out;
  }
};

TEST_F(ExtensionTest, BeforeInitNothingReachesTheClientAndTheSplashCompletesAtOnce) {
  AdmobExtension& ext = AdmobExtension::Instance();
  int done = 0;
  ext.SplashCompleteCallback.AddListener([&] { ++done; });
  ext.InitSplash("s");
  ext.CacheOpenAd("o", 1);
  ext.ShowOpenAd();
  ext.ShowSplash(6);
  // Of the calls above only ShowSplash has someone waiting for its end, so it must complete even
  // with no client behind it.
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(ext.IsFromBackground());
  EXPECT_FALSE(ext.IsInBackground());
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ExtensionTest, TheAndroidClientCallsTheNativeClassByNameAndSkipsEmptyUnits) {
  AdmobExtension& ext = AdmobExtension::Instance();
  ASSERT_NE(dynamic_cast<WexaAdExt::AdmobExtClientAndroid*>(ext.Client()), nullptr);
  int done = 0;
  ext.SplashCompleteCallback.AddListener([&] { ++done; });
  ext.Init();
  ext.InitSplash("");
  ext.ShowSplash(6);  // no valid unit: completes without the native side
  EXPECT_EQ(done, 1);
  ext.ShowOpenAd();
  ext.CacheOpenAd("", 1);
  ext.AddTestDevice("device-1");
  ext.IsFromBackground();
  // "<init>" is the constructor. The empty splash and open units, and the two shows that depend on
  // them, leave no entry, so four names remain.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"<init>", "init", "addTestDevice", "isFromBackground"}));

  Bridge::ClearCalls();
  ext.InitSplash("splash-unit");
  ext.CacheOpenAd("open-unit", 1);
  ext.ShowSplash(6);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"initSplash", "cacheOpenAds", "showSplash"}));
  auto cache = Bridge::CallsTo("cacheOpenAds");
  ASSERT_EQ(cache.size(), 1u);
  // Arguments count from 0, so this is the second one: the 1 given to CacheOpenAd must arrive as a
  // 32-bit integer.
  EXPECT_EQ(*ph::native::ArgAs<int32_t>(cache[0].args, 1), 1);
}

TEST_F(ExtensionTest, TheDefaultClientAnswersWithoutDoingAnything) {
  // Must come before the client is fetched, as the bridge's availability decides which client the
  // facade uses.
  Bridge::SetAvailable(false);
  AdmobExtension& ext = AdmobExtension::Instance();
  ASSERT_NE(dynamic_cast<WexaAdExt::AdmobExtClientDefault*>(ext.Client()), nullptr);
  int done = 0;
  ext.SplashCompleteCallback.AddListener([&] { ++done; });
  ext.Init();
  ext.ShowSplash(6);
  EXPECT_EQ(done, 1);
  // The default client says true to both questions, whereas the facade before Init says false.
  EXPECT_TRUE(ext.IsFromBackground());
  EXPECT_TRUE(ext.IsInBackground());
}

TEST_F(ExtensionTest, TheSplashShowsAHouseAdAndFinishesOnceOnTheMainThread) {
  AllowAds();
  int finished = 0;
  AdMobSplashOpenAds::Instances()->InitAndSplashAds([&] { ++finished; });
  Settle();
  ASSERT_TRUE(AdsStandIn::Showing());
  EXPECT_EQ(AdsStandIn::Showing()->GetKind(), ph::ads::FullScreenAd::Kind::AppOpen);
  EXPECT_EQ(finished, 0);
  AdsStandIn::CloseShowing();
  AdsStandIn::WaitIdle();
  EXPECT_EQ(finished, 0) << "the native side reports on its own thread";
  Settle();
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(AdmobExtension::Instance().Inited());
}

TEST_F(ExtensionTest, AFailedSplashStillFinishes) {
  AllowAds();
  // Switched off only after AllowAds, so the SDK is running and it is the failed load that ends
  // the splash, not the skip made before consent.
  AdsStandIn::SetMode(ph::ads::AdsMode::Off);
  int finished = 0;
  std::vector<std::string> reasons;
  AdmobExtension::Instance().SplashFailedCallback.AddListener([&](std::string r) { reasons.push_back(r); });
  AdMobSplashOpenAds::Instances()->InitAndSplashAds([&] { ++finished; });
  Settle();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(reasons.size(), 1u);
  EXPECT_FALSE(AdsStandIn::Showing());
}

TEST_F(ExtensionTest, BeforeConsentTheSplashIsSkippedAndTheExtensionWaits) {
  int finished = 0;
  AdMobSplashOpenAds* open = AdMobSplashOpenAds::Instances();
  open->InitAndSplashAds([&] { ++finished; });
  // No Settle comes first: the callback runs inside InitAndSplashAds, so the start screen does not
  // wait for consent.
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(AdmobExtension::Instance().Inited());
  EXPECT_EQ(AdsStandIn::LoadRequests(), 0);
  AllowAds();  // the ads SDK starts: the open ad is cached now
  EXPECT_TRUE(AdmobExtension::Instance().Inited());
  // Just the open ad is requested; the skipped splash is not made up for later.
  EXPECT_EQ(AdsStandIn::LoadRequests(), 1);
}

TEST_F(ExtensionTest, BackFromTheBackgroundTheOpenAdShowsMutedAndGivesTheSoundBack) {
  AllowAds();
  AdMobSplashOpenAds* open = AdMobSplashOpenAds::Instances();
  open->InitAndSplashAds({});
  Settle();
  AdsStandIn::CloseShowing();  // the splash
  Settle();
  ASSERT_FALSE(AdsStandIn::Showing());

  world->NotifyFocus(false);
  Steps(10);
  world->NotifyFocus(true);
  Steps(6);  // 0.1 s: still waiting
  EXPECT_FALSE(AdsStandIn::Showing());
  // 6 + 7 = 13 frames, about 0.22 s after focus returned, so the wait must end between 0.1 s and
  // that point.
  Steps(7);
  ASSERT_TRUE(AdsStandIn::Showing());
  // The sound goes off when the notice that the ad is showing reaches the main thread, so the
  // answers have to land before Muted() is checked.
  Settle();
  EXPECT_TRUE(Muted());
  AdsStandIn::CloseShowing();
  Settle();
  EXPECT_TRUE(Unmuted());

  // Focus coming back without a trip to the background shows nothing.
  world->NotifyFocus(true);
  StepSeconds(1);
  EXPECT_FALSE(AdsStandIn::Showing());
}

TEST_F(ExtensionTest, AnOpenAdThatFailsAfterMutingGivesTheSoundBack) {
  AllowAds();
  AdMobSplashOpenAds* open = AdMobSplashOpenAds::Instances();
  open->InitAndSplashAds({});
  Settle();
  AdsStandIn::CloseShowing();
  Settle();
  // The notices are called directly, with no ad on screen, to get a failure after the muting. They
  // run on this thread, so no Settle is needed between them and the checks.
  AdmobExtension::Instance().OnOpenAdShowed();
  EXPECT_TRUE(Muted());
  AdmobExtension::Instance().OnOpenAdFailed("lost");
  EXPECT_TRUE(Unmuted());
}

}  // namespace
}  // namespace adstest
