// Build configuration and the drag sorting constant.
#pragma once

#include <string>

// Store and advertising identifiers; values come with the build (Ad_native stays empty).
struct MyID {
  std::string platformID;  // the app's numeric id on the iOS store; empty in the Android build
  std::string Ad_appId;
  std::string Ad_banner;
  std::string Ad_interstitial;
  std::string Ad_native;
  std::string Ad_splash;
  std::string Ad_open;
};

// Store addresses of one app on each platform.
struct MySystem {
  std::string ios;
  std::string android;
};

struct MyConst {
  // The sorting order a dragged item takes (replaces its order) so it draws over the whole room.
  static constexpr int DragAddSorting = 500;
  // The build's store and ad-unit identifiers; empty until a build configures them.
  static inline MyID MyGameId{};
};
