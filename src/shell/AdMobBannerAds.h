// The banner placement; the scene hub asks for the banner on every room but the start screen. The ads
// work fills this in (load, show, hide over the ads SDK).
#pragma once

#include "shell/MonoSingleton.h"

class AdMobBannerAds : public MonoSingleton<AdMobBannerAds> {
 public:
  void ShowBanner() {}
};
