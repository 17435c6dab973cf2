// A world and an open preference store in a fresh folder per test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "../support/TempFolder.h"
#include "platform/core/World.h"
#include "platform/store/DataFolder.h"
#include "platform/store/PrefsStore.h"

namespace roomstest {

struct TempFolder : ::ph::test::TempFolder {
  TempFolder() : ::ph::test::TempFolder("playhouse-rooms") {}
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
