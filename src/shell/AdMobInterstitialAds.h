// The interstitial placement lives with the ads (ads/AdMobInterstitialAds.h); the shell's callers
// include it here.
#pragma once

#include "ads/AdMobInterstitialAds.h"
