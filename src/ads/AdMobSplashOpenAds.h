// The splash and app-open ads, shown by the app's native ad extension (AdmobExtension). The game is
// muted while an app-open ad is on screen. The start screen may call InitAndSplashAds once; the
// splash callback runs when the splash ad is over (at once when there is none). Before consent allows
// ads the extension is left alone: no splash, and the open ad is cached once the ads SDK starts.
#pragma once

#include "shell/CallBack.h"
#include "shell/MonoSingleton.h"

class AdMobSplashOpenAds : public MonoSingleton<AdMobSplashOpenAds> {
 public:
  void InitAndSplashAds(CallBack<> onSplashFinished);
  // Starts the extension and caches the open ad when InitAndSplashAds ran before ads were allowed.
  void StartPending();
  bool startPending = false;
  static constexpr float kSplashTimeout = 6.0f;

  bool muted = false;       // an open ad muted the game and has not given the sound back yet
  bool showPending = false;  // the 0.2 s wait before ShowOpenAd runs
  double showAt = 0;

  static constexpr float kShowDelay = 0.2f;

 protected:
  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnDestroy() override;

 private:
  void Mute(bool mute);
  CallBack<> onSplashFinished_;
  bool registered_ = false;
};
