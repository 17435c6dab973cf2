// The banner placement lives with the ads (ads/AdMobBannerAds.h); the shell's callers include it here.
#pragma once

#include "ads/AdMobBannerAds.h"
