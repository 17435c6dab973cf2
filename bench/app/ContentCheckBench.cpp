// `content check` over the whole assets folder, cold (the asset cache emptied each time), as CI runs
// it. Target: 2 s in the release build.
//
//   bench_app --benchmark_filter=ContentCheck
#include <benchmark/benchmark.h>

#include "app/ContentCheck.h"
#include "platform/anim/ArmatureData.h"
#include "platform/assets/Resources.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/RenderAssets.h"

namespace {

void BM_ContentCheckAllAssets(benchmark::State& state) {
  ph::Log::SetLevel(ph::LogLevel::Off);
  ph::Audio::Open(ph::AudioMode::Simulated);
  ph::RegisterRenderAssets();
  ph::RegisterAudioAssets();
  ph::RegisterArmatureAssets();
  ph::app::CheckOptions options;
  options.codeFolder = std::filesystem::path(ph::Resources::Root()) / ".." / "src";
  size_t problems = 0;
  for (auto _ : state) {
    ph::Resources::ClearCache();
    ph::World world(60);
    problems = ph::app::CheckContent(options).size();
    benchmark::DoNotOptimize(problems);
  }
  state.counters["problems"] = static_cast<double>(problems);
  ph::Audio::Close();
}
BENCHMARK(BM_ContentCheckAllAssets)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(false);

}  // namespace

BENCHMARK_MAIN();
