// The interstitial placement: offered when the player enters or leaves a room and when the map opens.
// While an ad is on screen the game's sound and music are muted; the caller's callback runs once the ad
// is gone (or at once when none is shown), and a 30 s cool-down follows every ad.
//
// The ads SDK reports on its own thread. Its notices only hand their work to the main thread
// (AdsMainThread); the list of ads, the flags and the queue are touched on the main thread alone, and
// the queued actions run in the per-frame step.
//
// No ad is requested before consent allows it and the ads SDK is started (DecInitAdmob); requests asked
// for earlier wait until then.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "platform/sdk/Ads.h"
#include "shell/CallBack.h"
#include "shell/MonoSingleton.h"

class AdMobInterstitialAds : public MonoSingleton<AdMobInterstitialAds> {
 public:
  // An ad in the list; empty while its load is in flight.
  struct Slot {
    ph::ads::FullScreenAdPtr ad;
  };

  void InitInterstitialAds(int adCount);
  // Shows an interstitial when one is ready and no cool-down runs; `call` (may be empty) runs once the ad
  // is closed, or at once when none is shown. Asked again while an ad is on screen, it shows no second
  // ad and `call` runs after the one on screen closes.
  void ShowAds(CallBack<> call = {});
  bool HaveLoadedAds() const;

  // Consent, then the ads SDK: see UMPController.h.
  static void InitAdmobUMP(bool isplay);
  static void DecInitAdmob();
  // Whether ads may be asked for now: the SDK is started and consent still allows it.
  static bool AdsAllowed();

  int adsCount = 2;
  std::vector<std::shared_ptr<Slot>> interstitialAds;
  std::deque<CallBack<>> interstitialAdsQueue;
  bool canAdCallBack = false;
  bool isContentOpened = false;
  bool NoAds = false;
  static inline bool isInitMobileAdsSDK = false;

  // Records for tests and the state dump.
  int offered = 0;   // ShowAds calls
  int shown = 0;     // ads put on screen
  int finished = 0;  // ads closed or failed to show
  bool showing = false;  // an ad of ours is on screen
  double noAdsUntil = 0;  // game time the cool-down ends
  int pendingRequests = 0;  // asked for before ads were allowed

  // Asks for what waited for consent (DecInitAdmob calls it).
  void RequestPending();
  // The per-frame step: ends the cool-down and drains the queue when an ad is done.
  void DrainQueue();

  static constexpr float kCoolDown = 30.0f;

 public:
  void Init() override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void RequestInterstitial();
  void OnLoaded(const std::shared_ptr<Slot>& slot, ph::ads::FullScreenAdPtr ad, const std::string& error);
  void OnDone(const std::shared_ptr<Slot>& slot, bool closed, const std::string& error);
  void Mute(bool mute);
};
