#include "ads/AdsSetup.h"

#include "ads/AdMobBannerAds.h"
#include "ads/AdMobInterstitialAds.h"
#include "ads/UMPController.h"

#include "platform/core/Log.h"
#include "platform/sdk/Ads.h"
#include "platform/sdk/Consent.h"
#include "shell/MyConst.h"

void SetUpAds(const std::string& mode, const std::string& region, bool headless, bool unattended) {
  using ph::ads::AdsMode;
  // A recognised mode wins over headless; other text counts as no mode, so "" gives Off when
  // headless and House in a window.
  AdsMode m = mode == "flaky" ? AdsMode::Flaky : mode == "off" ? AdsMode::Off : mode == "house" ? AdsMode::House
              : headless ? AdsMode::Off : AdsMode::House;
  ph::ads::AdsStandIn::SetMode(m);
  ph::ads::AdsStandIn::SetAutoClose(unattended ? 5.0f : -1.0f);
  ph::consent::ConsentStandIn::SetRegion(region == "eea" ? ph::consent::Region::EEA : ph::consent::Region::Other);
  // A reference to the shared ids, so the fills below change what later readers of MyGameId see.
  MyID& id = MyConst::MyGameId;
  auto fill = [](std::string& unit, const char* house) {
    if (unit.empty()) unit = house;
  };
  fill(id.Ad_appId, "house-app");
  fill(id.Ad_banner, "house-banner");
  fill(id.Ad_interstitial, "house-interstitial");
  fill(id.Ad_splash, "house-splash");
  fill(id.Ad_open, "house-open");
  ph::Log::Info(std::string("Ads: ") + ph::ads::AdsModeName(m) + ", consent region " + (region == "eea" ? "eea" : "other"));
}

void AdsStartUp() {
  WexaFWK::ATT::OnReady([](bool) { AdMobInterstitialAds::InitAdmobUMP(true); });
  // A null instance just means that ad is not asked for.
  if (AdMobInterstitialAds* inter = AdMobInterstitialAds::Instances()) inter->InitInterstitialAds(1);
  if (AdMobBannerAds* banner = AdMobBannerAds::Instances()) banner->LoadBanner();
}
