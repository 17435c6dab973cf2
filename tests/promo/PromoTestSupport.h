// A world over a fresh data folder and the fixture promotion server, with every promotion singleton
// reset and store links caught, per test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/PromoFixtureServer.h"
#include "../support/TempFolder.h"
#include "platform/core/World.h"
#include "platform/net/Http.h"
#include "platform/store/DataFolder.h"
#include "platform/system/System.h"
#include "promo/DorvoFMK.h"
#include "promo/PromoServer.h"

namespace promotest {

inline void ResetPromo() {
  ph::Http::CancelAll();
  DorvoFMK::LocalFileManager::Reset();
  DorvoFMK::PromoIconManager::Reset();
  CPNS::PromoServer::SetOverride("");
}

class PromoFixture : public ::testing::Test {
 protected:
  PromoFixture() {
    ph::DataFolder::SetOverride(data.Path());
    ResetPromo();
    CPNS::PromoServer::SetOverride(server.Base());
    ph::System::SetStoreTemplate("https://store.example/apps?id={id}");
    ph::System::SetOpener([this](const std::vector<std::string>& argv) {
      opened.push_back(argv.back());
      return true;
    });
    ph::HttpLimits limits;
    limits.totalTimeoutMs = 800;
    ph::Http::SetLimits(limits);
  }
  ~PromoFixture() override {
    ResetPromo();
    world.reset();
    ph::Http::SetLimits({});
    ph::System::SetOpener({});
    ph::System::SetStoreTemplate("");
    ph::DataFolder::SetOverride({});
  }
  // Steps frames, letting the network work, until `done` or `seconds` of wall time passed.
  bool StepUntil(const std::function<bool()>& done, double seconds = 5) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      world->Step();
      ph::Http::Wait(2);
    }
    return true;
  }
  std::filesystem::path Icons() const { return DorvoFMK::CachePaths::Icons(); }

  ph::test::TempFolder data{"playhouse-promo"};
  ph::test::PromoFixtureServer server;
  std::vector<std::string> opened;
  std::unique_ptr<ph::World> world = std::make_unique<ph::World>();
};

}  // namespace promotest
