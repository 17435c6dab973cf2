// A world, an open preference store in a fresh folder and every ad and consent stand-in reset, per test.
// Settle() lets the SDK thread answer and steps the frame that hands the answers to the game.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "../support/TempFolder.h"
#include "ads/AdMobBannerAds.h"
#include "ads/AdMobInterstitialAds.h"
#include "ads/AdMobSplashOpenAds.h"
#include "ads/AdmobExtension.h"
#include "ads/AdsMainThread.h"
#include "ads/AdsMute.h"
#include "ads/UMPController.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/sdk/Ads.h"
#include "platform/sdk/Consent.h"
#include "platform/sdk/Dialog.h"
#include "platform/sdk/native/NativeBridge.h"
#include "platform/store/DataFolder.h"
#include "platform/store/PrefsStore.h"
#include "rooms/AudioManager.h"
#include "shell/MyConst.h"

namespace adstest {

class AdsFixture : public ::testing::Test {
 protected:
  AdsFixture() {
    ph::DataFolder::SetOverride(folder.Path());
    EXPECT_TRUE(ph::PrefsStore::Open(folder.Path()).ok);
    ph::Screen::SetSize(1280, 720);
    ph::Screen::SetOrientation(ph::ScreenOrientation::LandscapeLeft);
    MyConst::MyGameId.Ad_banner = "test-banner";
    MyConst::MyGameId.Ad_interstitial = "test-interstitial";
    MyConst::MyGameId.Ad_splash = "test-splash";
    MyConst::MyGameId.Ad_open = "test-open";
    ResetAll();
  }
  ~AdsFixture() override {
    ph::ads::AdsStandIn::Reset();
    world.reset();
    ResetAll();
    MyConst::MyGameId = {};
    ph::PrefsStore::Close();
    ph::DataFolder::SetOverride({});
  }
  static void ResetAll() {
    ph::ads::AdsStandIn::Reset();
    ph::consent::ConsentStandIn::Reset();
    ph::Dialogs::Reset();
    ph::native::Bridge::Reset();
    ph::Input::Reset();
    AdsMainThread::Clear();
    AdsMute::Clear();
    AdMobInterstitialAds::isInitMobileAdsSDK = false;
    TeskFMK::AdModule::UMPController::ResetForTests();
    WexaAdExt::AdmobExtension::ResetForTests();
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world->Step();
  }
  void StepSeconds(float s) { Steps(static_cast<int>(s * 60 + 0.5f)); }
  // Everything the SDK thread owes is answered and handed over; then one more frame.
  void Settle() {
    for (int i = 0; i < 4; ++i) {
      ph::ads::AdsStandIn::WaitIdle();
      world->Step();
    }
  }
  // Consent where none is needed, then the ads SDK started: what a normal start leaves.
  void AllowAds() {
    ph::consent::ConsentStandIn::SetRegion(ph::consent::Region::Other);
    AdMobInterstitialAds::InitAdmobUMP(true);
    Settle();
    ASSERT_TRUE(AdMobInterstitialAds::isInitMobileAdsSDK);
  }
  AudioManager* Audio() { return AudioManager::Instances(); }
  bool Muted() { return Audio()->soundVolume == 0 && Audio()->musicVolume == 0; }
  bool Unmuted() { return Audio()->soundVolume == 1 && Audio()->musicVolume == 1; }

  ph::test::TempFolder folder{"playhouse-ads"};
  std::unique_ptr<ph::World> world = std::make_unique<ph::World>(60);
};

}  // namespace adstest
