// A fresh headless game for the benchmarks that load the real scenes: a throwaway data folder with the
// store open, quiet logs, simulated audio, the render assets and a new world. Draw() adds a 1920 x 1080
// software backend the world renders into; it is detached again before the world goes.
#pragma once

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/store/DataFolder.h"

namespace ph::bench {

class BenchGame {
 public:
  explicit BenchGame(const std::string& prefix) : store_(prefix) {
    Log::SetLevel(LogLevel::Off);
    DataFolder::SetOverride(store_.Folder());
    Audio::Open(AudioMode::Simulated);
    RegisterRenderAssets();
    world = std::make_unique<World>();
  }
  ~BenchGame() {
    if (backend_) Renderer::Detach();
    world.reset();
    DataFolder::SetOverride({});
  }
  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;

  void Draw() {
    Screen::SetSize(1920, 1080);
    backend_ = CreateHeadlessBackend(1920, 1080);
    Renderer::Attach(*world, *backend_);
  }

  std::unique_ptr<World> world;

 private:
  TempStore store_;
  std::unique_ptr<RenderBackend> backend_;
};

// Resident set size of this process in MB (from /proc).
inline double ResidentMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

}  // namespace ph::bench
