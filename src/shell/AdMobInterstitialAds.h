// The interstitial placement; room switching offers an ad on the way. The ads work fills this in
// (loading, showing over the ads SDK, the cool-down); until then no ad is ever shown.
#pragma once

#include "shell/CallBack.h"
#include "shell/MonoSingleton.h"

class AdMobInterstitialAds : public MonoSingleton<AdMobInterstitialAds> {
 public:
  // Shows an interstitial when one is ready; `call` (may be empty) runs once the ad is closed, or at
  // once when none is shown.
  void ShowAds(CallBack<> call = {}) {
    ++offered;
    if (call) call();
  }

  int offered = 0;  // ads asked for so far
};
