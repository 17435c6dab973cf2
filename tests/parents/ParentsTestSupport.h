// A world, a fresh data folder, every stand-in reset and store links caught, per test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "parents/AnalyticsTool.h"
#include "parents/MyFlurry.h"
#include "parents/WexaUtils.h"
#include "platform/core/World.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Dialog.h"
#include "platform/sdk/StoreReview.h"
#include "platform/sdk/native/NativeBridge.h"
#include "platform/store/DataFolder.h"
#include "platform/system/System.h"

namespace parentstest {

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string, since the pointer from getenv may no longer be valid after setenv. An
    // empty old_ means the variable was not set.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  // A variable that did not exist is removed again, which is not the same as leaving it empty.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object, as a literal does.
  const char* name_;
  std::optional<std::string> old_;
};

class ParentsFixture : public ::testing::Test {
 protected:
  ParentsFixture() {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "playhouse-parents-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern holds the real folder afterwards.
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    data = pattern;
    ph::DataFolder::SetOverride(data);
    Reset();
    ph::System::SetStoreTemplate("https://store.example/apps?id={id}");
    // Records the address, the last argument, and reports success without starting anything. It
    // captures the fixture, so the destructor has to replace it.
    ph::System::SetOpener([this](const std::vector<std::string>& argv) {
      opened.push_back(argv.back());
      return true;
    });
  }
  ~ParentsFixture() override {
    world.reset();
    Reset();
    ph::System::SetOpener({});
    ph::System::SetStoreTemplate("");
    ph::DataFolder::SetOverride({});
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }
  // These are statics that outlive a test, so they are reset on both sides of it. A test may also
  // call this midway to start afresh.
  static void Reset() {
    ph::Dialogs::Reset();
    ph::Analytics::Reset();
    ph::StoreReview::Reset();
    ph::native::Bridge::Reset();
    WexaFWK::Utils::WexaUtils::ResetClient();
    MyFlurry::ready = false;
    MyFlurry::timer_Dic.clear();
    MyFlurry::clock = &MyFlurry::RealClock;
    MyFlurry::send = nullptr;
    AnalyticsTool::logEvent = nullptr;
    AnalyticsTool::available = AnalyticsTool::Availability::Undecided;
  }
  // Reads the current file only; events already rotated away are not in the list.
  std::vector<std::string> EventNames() const {
    std::vector<std::string> out;
    for (const ph::AnalyticsEvent& e : ph::Analytics::ReadLogFile(data / "analytics.jsonl")) out.push_back(e.name);
    return out;
  }

  std::filesystem::path data;
  std::vector<std::string> opened;  // addresses handed to the system's opener
  std::unique_ptr<ph::World> world = std::make_unique<ph::World>();
};

}  // namespace parentstest
