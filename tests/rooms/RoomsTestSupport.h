// A world and an open preference store in a fresh folder per test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/World.h"
#include "platform/store/DataFolder.h"
#include "platform/store/PrefsStore.h"

namespace roomstest {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "playhouse-rooms-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The store is opened before the world and closed after it, so saves on teardown still land.
class StoreFixture : public ::testing::Test {
 protected:
  StoreFixture() {
    ph::DataFolder::SetOverride(folder.Path());
    EXPECT_TRUE(ph::PrefsStore::Open(folder.Path()).ok);
  }
  ~StoreFixture() override {
    world.reset();
    ph::PrefsStore::Close();
    ph::DataFolder::SetOverride({});
  }
  TempFolder folder;
  std::unique_ptr<ph::World> world = std::make_unique<ph::World>();
};

}  // namespace roomstest
