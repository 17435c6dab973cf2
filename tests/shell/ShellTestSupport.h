// A fresh data folder with an open store, a fresh assets folder, and a world, per test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "parents/MyFlurry.h"
#include "platform/assets/Resources.h"
#include "platform/core/World.h"
#include "platform/store/DataFolder.h"
#include "platform/store/PrefsStore.h"

namespace shelltest {

inline std::filesystem::path MakeTempDir(const char* what) {
  std::string pattern = (std::filesystem::path(::testing::TempDir()) / (std::string("playhouse-") + what + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
  return pattern;
}

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A small square SVG for sprite fixtures.
inline std::string SquareSvg() {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><rect width="20" height="20" fill="#c33"/></svg>)";
}

class ShellFixture : public ::testing::Test {
 protected:
  ShellFixture() : data_(MakeTempDir("data")), assets_(MakeTempDir("assets")), oldRoot_(ph::Resources::Root()) {
    ph::DataFolder::SetOverride(data_);
    EXPECT_TRUE(ph::PrefsStore::Open(data_).ok);
    std::filesystem::create_directories(assets_ / "Resources");
    ph::Resources::SetRoot(assets_.string());
    MyFlurry::clock = &MyFlurry::GameClock;  // simulated time, as headless runs measure durations
  }
  ~ShellFixture() override {
    world.reset();
    MyFlurry::clock = &MyFlurry::RealClock;
    ph::PrefsStore::Close();
    ph::DataFolder::SetOverride({});
    ph::Resources::SetRoot(oldRoot_);
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
    std::filesystem::remove_all(assets_, ec);
  }
  // Writes a file under Resources/ (call before the first load of that path).
  void Resource(const std::string& relative, const std::string& text) {
    WriteFile(assets_ / "Resources" / relative, text);
    ph::Resources::ClearCache();
  }

  std::filesystem::path data_, assets_;
  std::string oldRoot_;
  std::unique_ptr<ph::World> world = std::make_unique<ph::World>();
};

}  // namespace shelltest
