// The banner placement: a strip at the top of the screen on every room but the start screen. Each
// change of the visible height is announced through MyEvent's BannerHeightInPixel (0 when hidden), so
// the camera layout keeps that space free. The ads SDK's notices reach it on the main thread
// (AdsMainThread). No banner is asked for before consent allows it; a LoadBanner before then waits.
#pragma once

#include <memory>

#include "platform/core/Screen.h"
#include "platform/sdk/Ads.h"
#include "shell/Enums.h"
#include "shell/MonoSingleton.h"

class AdMobBannerAds : public MonoSingleton<AdMobBannerAds> {
 public:
  void LoadBanner();
  void ShowBanner();
  void HideBanner();
  // The banner's height in pixels while shown, else 0.
  float HeightInPixels() const;

  std::unique_ptr<ph::ads::BannerView> bannerView;
  bool isShow = false;
  bool loaded = false;
  ph::ScreenOrientation curDeviceOrientation = ph::ScreenOrientation::LandscapeLeft;

  bool loadPending = false;  // LoadBanner asked before ads were allowed
  double rotateUntil = -1;   // game time until which the height is announced every frame
  SceneNameType roomShown = SceneNameType::Main_Start;

  // Loads what waited for consent (the SDK start calls it).
  void LoadPending();

  static constexpr float kRotateAnnounce = 1.5f;

 public:
  void Init() override;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Announce(float height);
  void OnRoomShown(SceneNameType room);
};
