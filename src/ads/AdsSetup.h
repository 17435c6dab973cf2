// The program's set-up of the ads and consent stand-ins, from its command line.
#pragma once

#include <string>

// mode: "house", "off", "flaky" or "" (house in a window, off headless); region: "eea", "other" or ""
// (other). Unattended runs (headless, no replay) close every full-screen ad after a few seconds.
// Unit ids the build left empty get the house ad units.
void SetUpAds(const std::string& mode, const std::string& region, bool headless, bool unattended);
