// The program's set-up of the ads and consent stand-ins, from its command line.
#pragma once

#include <string>

// mode: "house", "off", "flaky" or "" (house in a window, off headless); region: "eea", "other" or ""
// (other). Unattended runs (headless, no replay) close every full-screen ad after a few seconds.
// Unit ids the build left empty get the house ad units.
void SetUpAds(const std::string& mode, const std::string& region, bool headless, bool unattended);

// What the start screen runs for ads when it starts: the tracking permission, then consent (which starts
// the ads SDK when it allows), one interstitial and the banner asked for (they wait for consent).
// The program runs it itself when a run skips the start screen (--scene Main, --room) with ads on.
void AdsStartUp();
