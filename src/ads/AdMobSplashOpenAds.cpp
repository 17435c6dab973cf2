/*
 * Drives the splash at start and the app-open ad on return to the game, both through
 * AdmobExtension. InitAndSplashAds hooks the extension's callbacks, then starts it, or leaves that
 * to StartPending when ads are not allowed yet. A return from the background sets a short timer
 * that Update checks before it shows the open ad. The open ad's notices switch the mute on and
 * off.
 */
#include "ads/AdMobSplashOpenAds.h"

#include "ads/AdMobInterstitialAds.h"
#include "ads/AdmobExtension.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "ads/AdsMute.h"
#include "shell/MyConst.h"

using WexaAdExt::AdmobExtension;

void AdMobSplashOpenAds::Start() { ph::World::Current()->KeepAcrossLoads(GetNode()); }

void AdMobSplashOpenAds::OnDestroy() { MonoSingleton::OnDestroy(); }

void AdMobSplashOpenAds::Mute(bool mute) {
  muted = mute;
  AdsMute::Hold(this, mute);
}

void AdMobSplashOpenAds::InitAndSplashAds(CallBack<> onSplashFinished) {
  ph::World::Current()->KeepAcrossLoads(GetNode());
  // Stored before anything else, because ShowSplash may report completion within this very call.
  onSplashFinished_ = std::move(onSplashFinished);
  AdmobExtension& ext = AdmobExtension::Instance();
  // The listeners are added once; a second set would handle every notice twice.
  if (!registered_) {
    registered_ = true;
    ext.SplashCompleteCallback.AddListener(
        [this] {
          if (onSplashFinished_) {
            CallBack<> done = std::move(onSplashFinished_);  // a splash finishes once
            // Cleared before the call, so a repeated notice finds nothing to run and the callback
            // may itself store a new one.
            onSplashFinished_ = nullptr;
            done();
          }
          ph::Log::Info("Splash Complete");
        },
        this);
    ext.SplashFailedCallback.AddListener([](std::string reason) { ph::Log::Info("Splash failed " + reason); }, this);
    ext.OpenAdCompleteCallback.AddListener(
        [this] {
          ph::Log::Info("open ad complete");
          Mute(false);
        },
        this);
    // A failure after the ad went up would leave the game silent.
    ext.OpenAdFailedCallback.AddListener(
        [this](std::string reason) {
          ph::Log::Info("open ad failed " + reason);
          if (muted) Mute(false);
        },
        this);
    ext.OpenAdShowedCallback.AddListener(
        [this] {
          ph::Log::Info("open ad showed");
          Mute(true);
        },
        this);
    ext.OpenAdLoadedCallback.AddListener([] { ph::Log::Info("open ad loaded"); }, this);
  }
  if (!AdMobInterstitialAds::AdsAllowed()) {
    startPending = true;
    ext.ShowSplash(kSplashTimeout);  // not started: completes at once
    return;
  }
  if (!ext.Inited()) ext.Init();
  ext.InitSplash(MyConst::MyGameId.Ad_splash);
  ext.ShowSplash(kSplashTimeout);
  ph::Log::Info("call cache " + MyConst::MyGameId.Ad_open);
  ext.CacheOpenAd(MyConst::MyGameId.Ad_open, 1);
}

// Does the start that InitAndSplashAds put off, without showing a splash: its completion was
// already reported then. Init comes first, because the extension ignores the other calls until it
// has run.
void AdMobSplashOpenAds::StartPending() {
  if (!startPending) return;
  startPending = false;
  AdmobExtension& ext = AdmobExtension::Instance();
  if (!ext.Inited()) ext.Init();
  ext.InitSplash(MyConst::MyGameId.Ad_splash);  // the open ad shows only with a valid unit
  ph::Log::Info("call cache " + MyConst::MyGameId.Ad_open);
  ext.CacheOpenAd(MyConst::MyGameId.Ad_open, 1);
}

void AdMobSplashOpenAds::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus || !AdmobExtension::Instance().IsFromBackground()) return;
  ph::Log::Info("try to show open ad");
  showPending = true;
  // Each return restarts the wait: focus at 50.0 s sets 50.2, and focus again at 50.1 s moves it
  // to 50.3, so both lead to one ad.
  showAt = ph::Time::TimeSinceStart() + kShowDelay;
}

void AdMobSplashOpenAds::Update() {
  if (showPending && ph::Time::TimeSinceStart() >= showAt) {
    // Cleared first, so one return gives one request and not one per frame.
    showPending = false;
    AdmobExtension::Instance().ShowOpenAd();
  }
}
