// A world with the resources pointed at this folder's fixtures.
#pragma once

#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/assets/Resources.h"
#include "platform/core/World.h"

namespace phtest {

class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ph::Resources::SetRoot(PLAYHOUSE_SOURCE_DIR "/tests/platform/assets/fixtures");
    Probe::Log().clear();
  }
  bool Logged(const std::string& line) const {
    for (auto& l : Probe::Log())
      if (l == line) return true;
    return false;
  }
  ph::World w;
};

}  // namespace phtest
