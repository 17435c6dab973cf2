// A hint that a new version exists, called by the start screen when the logo ends: nothing to show here.
#pragma once

class HintNewVersion {
 public:
  static void HintVersion() {}
};
