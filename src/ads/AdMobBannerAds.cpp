/*
 * Owns the one banner view and decides when it is visible. A load makes the view hidden; showing
 * it needs a finished load, permission for ads and a room other than the start screen. Each show
 * or hide announces the height that the layout must leave free, and a turn of the screen repeats
 * that announcement for a while. The SDK's notices only post work to the main thread, which then
 * sets the flags.
 */
#include "ads/AdMobBannerAds.h"

#include "ads/AdMobInterstitialAds.h"
#include "ads/AdsMainThread.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "shell/MyConst.h"
#include "shell/MyEvent.h"

void AdMobBannerAds::Init() {
  AdsMainThread::Attach();
  if (MyEvent* hub = MyEvent::Instances()) hub->LoadSceneDone.AddListener(this, &AdMobBannerAds::OnRoomShown);
}

void AdMobBannerAds::Start() { ph::World::Current()->KeepAcrossLoads(GetNode()); }

void AdMobBannerAds::OnDestroy() {
  if (bannerView) bannerView->Destroy();
  MonoSingleton::OnDestroy();
}

void AdMobBannerAds::Announce(float height) {
  if (MyEvent* hub = MyEvent::Instances()) hub->BannerHeightInPixel.Invoke(height);
}

// The room-load handler asks for the banner before every listener has heard of the room; here the
// banner follows the room itself: hidden on the start screen, shown elsewhere once loaded.
void AdMobBannerAds::OnRoomShown(SceneNameType room) {
  // Stored before ShowBanner is called, because ShowBanner reads it to refuse the start screen.
  roomShown = room;
  if (room == SceneNameType::Main_Start) HideBanner();
  else if (!isShow) ShowBanner();
}

// Makes the view at most once: with a view in place the call does nothing. Before ads are allowed
// it only notes the request, and LoadPending repeats it later.
void AdMobBannerAds::LoadBanner() {
  if (bannerView) return;
  if (!AdMobInterstitialAds::AdsAllowed()) {
    loadPending = true;
    return;
  }
  loadPending = false;
  ph::World::Current()->KeepAcrossLoads(GetNode());
  ph::ads::AdSize size =
      ph::ads::AdSize::GetLandscapeAnchoredAdaptiveBannerAdSizeWithWidth(ph::ads::AdSize::FullWidth());
  bannerView = std::make_unique<ph::ads::BannerView>(MyConst::MyGameId.Ad_banner, size, ph::ads::AdPosition::Top);
  loaded = false;
  // The notices outlive this call, so they carry a reference that is looked up again on the main
  // thread and do nothing if the object is gone.
  ph::Ref<AdMobBannerAds> self(this);
  bannerView->OnBannerAdLoaded = [self] {
    AdsMainThread::Post([self] {
      if (AdMobBannerAds* me = self.Get()) {
        me->loaded = true;
        ph::Log::Info("Handle Admob Banner Loaded");
      }
    });
  };
  bannerView->OnBannerAdLoadFailed = [self](std::string error) {
    AdsMainThread::Post([self, error] {
      if (AdMobBannerAds* me = self.Get()) {
        me->loaded = false;
        ph::Log::Info("Banner view failed to load an ad with error : " + error);
      }
    });
  };
  bannerView->LoadAd({});
  // The view stays hidden, with no height announced, until ShowBanner runs.
  bannerView->Hide();
}

void AdMobBannerAds::LoadPending() {
  if (loadPending) LoadBanner();
}

void AdMobBannerAds::ShowBanner() {
  if (ph::SceneLoader::ActiveSceneName() == "Start" || roomShown == SceneNameType::Main_Start || !loaded) return;
  if (!AdMobInterstitialAds::AdsAllowed()) return;
  ph::Log::Info("show banner----");
  if (bannerView) {
    ph::Log::Info("show banner----real");
    bannerView->Show();
    // Set before the announcement: HeightInPixels gives 0 while isShow is false.
    isShow = true;
    Announce(HeightInPixels());
  } else {
    LoadBanner();
  }
}

void AdMobBannerAds::HideBanner() {
  if (!bannerView) return;
  isShow = false;
  bannerView->Hide();
  Announce(0);
}

float AdMobBannerAds::HeightInPixels() const { return isShow && bannerView ? bannerView->GetHeightInPixels() : 0.0f; }

void AdMobBannerAds::Update() {
  ph::ScreenOrientation now = ph::Screen::Orientation();
  // A turn at 10.0 s announces the height every frame up to 11.5 s, and another turn in that time
  // starts the wait anew. A turn while the banner is hidden opens no wait; the stored orientation
  // stays behind, so the wait starts once the banner is shown.
  if (isShow && now != curDeviceOrientation) rotateUntil = ph::Time::TimeSinceStart() + kRotateAnnounce;
  if (rotateUntil >= 0) {
    if (ph::Time::TimeSinceStart() > rotateUntil) {
      rotateUntil = -1;
    } else {
      curDeviceOrientation = now;
      ph::Log::Info("手机翻转，更新Banner广告适配");
      Announce(HeightInPixels());
    }
  }
}
