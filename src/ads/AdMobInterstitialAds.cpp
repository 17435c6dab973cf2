/*
 * Keeps a list of interstitial slots, each either loading or holding an ad, and shows the first
 * one that is ready. ShowAds mutes the game and queues what must follow the ad; the ad's closed or
 * failed notice drops its slot and raises canAdCallBack, and the next Update runs the queue.
 * Requests made before consent are only counted, and DecInitAdmob releases them once the SDK
 * starts. List, queue and flags carry no lock, so SDK notices must go through AdsMainThread.
 */
#include "ads/AdMobInterstitialAds.h"

#include <algorithm>

#include "ads/AdMobBannerAds.h"
#include "ads/AdMobSplashOpenAds.h"
#include "ads/AdsMainThread.h"
#include "ads/AdsMute.h"
#include "ads/UMPController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/sdk/Consent.h"
#include "shell/MyConst.h"

void AdMobInterstitialAds::Init() { AdsMainThread::Attach(); }

void AdMobInterstitialAds::Start() { ph::World::Current()->KeepAcrossLoads(GetNode()); }

void AdMobInterstitialAds::InitInterstitialAds(int adCount) {
  ph::World::Current()->KeepAcrossLoads(GetNode());
  adsCount = adCount;
  for (int i = 0; i < adCount; ++i) RequestInterstitial();
}

bool AdMobInterstitialAds::AdsAllowed() {
  return isInitMobileAdsSDK && ph::consent::ConsentInformation::CanRequestAds();
}

void AdMobInterstitialAds::RequestPending() {
  // The count is cleared first because RequestInterstitial counts up again if ads are still not
  // allowed; looping over the saved number keeps those from being lost or repeated without end.
  int n = std::exchange(pendingRequests, 0);
  for (int i = 0; i < n; ++i) RequestInterstitial();
}

void AdMobInterstitialAds::RequestInterstitial() {
  if (!AdsAllowed()) {
    ++pendingRequests;
    return;
  }
  ph::Log::Info("start load InterstitialAd");
  auto slot = std::make_shared<Slot>();
  // The slot joins the list before its load starts, so a load in flight keeps the list from being
  // empty and ShowAds from asking for more.
  interstitialAds.push_back(slot);
  ph::Ref<AdMobInterstitialAds> self(this);
  ph::ads::InterstitialAd::Load(MyConst::MyGameId.Ad_interstitial, {},
                                [self, slot](ph::ads::FullScreenAdPtr ad, std::string error) {
                                  AdsMainThread::Post([self, slot, ad, error] {
                                    if (AdMobInterstitialAds* me = self.Get()) me->OnLoaded(slot, ad, error);
                                  });
                                });
}

// Ends a load on the main thread. A failed load removes its slot and asks for no other; once the
// list is empty, the next ShowAds that gets past its early returns refills it.
void AdMobInterstitialAds::OnLoaded(const std::shared_ptr<Slot>& slot, ph::ads::FullScreenAdPtr ad,
                                    const std::string& error) {
  auto it = std::find(interstitialAds.begin(), interstitialAds.end(), slot);
  if (!ad) {
    if (it != interstitialAds.end()) interstitialAds.erase(it);
    ph::Log::Info("---插屏加载失败 with error : " + error);
    return;
  }
  // The slot has left the list, so nothing could show this ad any more; it is destroyed here.
  if (it == interstitialAds.end()) {
    ad->Destroy();
    return;
  }
  slot->ad = ad;
  ph::Log::Info("---插屏加载success " + ad->GetResponseInfo());
  ph::Ref<AdMobInterstitialAds> self(this);
  ad->OnAdFullScreenContentOpened = [self] {
    AdsMainThread::Post([self] {
      if (AdMobInterstitialAds* me = self.Get()) {
        me->isContentOpened = true;
        ph::Log::Info("插屏显示");
      }
    });
  };
  // The ad holds its notices and the slot holds the ad: the notices keep only a weak hold on the slot.
  std::weak_ptr<Slot> weak = slot;
  ad->OnAdFullScreenContentClosed = [self, weak] {
    AdsMainThread::Post([self, weak] {
      AdMobInterstitialAds* me = self.Get();
      if (auto slot = weak.lock(); me && slot) me->OnDone(slot, true, "");
    });
  };
  ad->OnAdFullScreenContentFailed = [self, weak](std::string e) {
    AdsMainThread::Post([self, weak, e] {
      AdMobInterstitialAds* me = self.Get();
      if (auto slot = weak.lock(); me && slot) me->OnDone(slot, false, e);
    });
  };
}

// Ends an ad that closed or could not be shown. The queued actions do not run here: canAdCallBack
// leaves them to DrainQueue. Only a closed ad asks for its replacement at once; after a failure
// the list refills through ShowAds when it runs empty.
void AdMobInterstitialAds::OnDone(const std::shared_ptr<Slot>& slot, bool closed, const std::string& error) {
  auto it = std::find(interstitialAds.begin(), interstitialAds.end(), slot);
  if (it == interstitialAds.end()) return;  // told twice: the first one counted
  interstitialAds.erase(it);
  if (slot->ad) slot->ad->Destroy();
  slot->ad.reset();
  canAdCallBack = true;
  ++finished;
  if (closed) {
    ph::Log::Info("---插屏关闭");
    RequestInterstitial();
  } else {
    ph::Log::Info("---插屏没显示出来 with error : " + error);
  }
}

bool AdMobInterstitialAds::HaveLoadedAds() const {
  return std::any_of(interstitialAds.begin(), interstitialAds.end(),
                     [](const std::shared_ptr<Slot>& s) { return s->ad && s->ad->CanShowAd(); });
}

void AdMobInterstitialAds::Mute(bool mute) { AdsMute::Hold(this, mute); }

void AdMobInterstitialAds::ShowAds(CallBack<> call) {
  ++offered;
  if (showing) {
    // One ad at a time: the game goes on when the one on screen closes, as the first caller's does.
    interstitialAdsQueue.push_back(std::move(call));
    return;
  }
  // During the cool-down or without permission the caller goes on at once, within this call.
  if (NoAds || !AdsAllowed()) {
    if (call) call();
    return;
  }
  ph::Log::Info("ShowAds");
  if (interstitialAds.empty() && adsCount > 0)
    for (int i = 0; i < adsCount; ++i) RequestInterstitial();
  // Slots still loading hold no ad and are passed over, including those just requested.
  auto it = std::find_if(interstitialAds.begin(), interstitialAds.end(),
                         [](const std::shared_ptr<Slot>& s) { return s->ad && s->ad->CanShowAd(); });
  if (it == interstitialAds.end()) {
    if (call) call();
    return;
  }
  ph::Log::Info("---插屏显示");
  Mute(true);
  showing = true;
  ++shown;
  ph::Ref<AdMobInterstitialAds> self(this);
  // Queued first, so the sound is back before any caller's callback runs.
  interstitialAdsQueue.push_back([self] {
    if (AdMobInterstitialAds* me = self.Get()) me->Mute(false);
  });
  // The cool-down starts after the callback, counted from when the queue runs: at 100 s it blocks
  // ads until 130 s. An ad offered from inside this callback therefore does not meet this
  // cool-down, while callbacks queued behind it do.
  interstitialAdsQueue.push_back([self, call] {
    if (call) call();
    if (AdMobInterstitialAds* me = self.Get()) {
      me->NoAds = true;
      me->noAdsUntil = ph::Time::TimeSinceStart() + kCoolDown;
    }
  });
  (*it)->ad->Show();
}

void AdMobInterstitialAds::DrainQueue() {
  if (NoAds && ph::Time::TimeSinceStart() >= noAdsUntil) {
    NoAds = false;
    ph::Log::Info("PlayAds");
  }
  if (!canAdCallBack) return;
  // Actions may queue more (a callback that offers the next ad): they wait for that ad.
  std::deque<CallBack<>> run;
  // The queue is emptied and the flags reset before any action runs. An action may call ShowAds,
  // which sets showing and queues new work; resetting afterwards would wipe the state of that new
  // ad.
  run.swap(interstitialAdsQueue);
  canAdCallBack = false;
  isContentOpened = false;
  showing = false;
  for (CallBack<>& action : run)
    if (action) action();
}

void AdMobInterstitialAds::Update() { DrainQueue(); }

// ---- consent and the SDK start ----

void AdMobInterstitialAds::InitAdmobUMP(bool isplay) {
  auto& ump = TeskFMK::AdModule::UMPController::Instance();
  if (!ump.adsStartHooked) {
    ump.adsStartHooked = true;
    ump.OnConsentCompleteEvent.AddListener([] { DecInitAdmob(); });
  }
  if (isplay) ump.Start("");
  DecInitAdmob();
}

void AdMobInterstitialAds::DecInitAdmob() {
  if (isInitMobileAdsSDK || !ph::consent::ConsentInformation::CanRequestAds()) return;
  // Set before the waiting requests are released: AdsAllowed reads this flag, and without it they
  // would all go back to waiting.
  isInitMobileAdsSDK = true;
  ph::Log::Info("Init MobileAds");
  ph::ads::MobileAds::Initialize();
  // What the game asked for while it waited for consent.
  if (AdMobInterstitialAds* inter = Existing()) inter->RequestPending();
  if (AdMobBannerAds* banner = AdMobBannerAds::Existing()) banner->LoadPending();
  if (AdMobSplashOpenAds* open = AdMobSplashOpenAds::Existing()) open->StartPending();
}
