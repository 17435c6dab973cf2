// A world, a fresh data folder and every stand-in reset, per test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Dialog.h"
#include "platform/sdk/StoreReview.h"
#include "platform/sdk/native/NativeBridge.h"
#include "platform/store/DataFolder.h"
#include "platform/system/System.h"

namespace sdktest {

class SdkFixture : public ::testing::Test {
 protected:
  SdkFixture() {
    // mkdtemp overwrites the six X in place, which is why the pattern is a writable string and is
    // copied to data afterwards.
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "playhouse-sdk-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    data = pattern;
    ph::DataFolder::SetOverride(data);
    ph::Screen::SetSize(1920, 1080);
    ResetStandIns();
  }
  ~SdkFixture() override {
    world.reset();
    ResetStandIns();
    ph::System::SetClock({});
    ph::DataFolder::SetOverride({});
    // With an error code remove_all reports a failure instead of throwing, which inside a
    // destructor would end the whole run.
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }
  static void ResetStandIns() {
    ph::Dialogs::Reset();
    ph::Analytics::Reset();
    ph::StoreReview::Reset();
    ph::native::Bridge::Reset();
    ph::Input::Reset();
  }
  // A tap (press, then release a frame later) at a screen point, bottom-left origin.
  void Tap(ph::Vector2 at) {
    ph::Input::InjectTouch(1, ph::TouchPhase::Began, at);
    world->Step();
    ph::Input::InjectTouch(1, ph::TouchPhase::Ended, at);
    world->Step();
  }

  std::filesystem::path data;
  std::unique_ptr<ph::World> world = std::make_unique<ph::World>();
};

}  // namespace sdktest
