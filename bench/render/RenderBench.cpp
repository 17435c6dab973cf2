// Render benchmarks, as named scenes: one 1920x1080 frame of 1,000 SVG-sourced sprites (mixed sorting
// groups and orders, some off screen) with the software renderer, and the sorting and culling alone.
//   bench_render [--benchmark_filter=Sort]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace ph {
namespace {

std::string Fixture(const char* name) {
  return std::string(PLAYHOUSE_SOURCE_DIR) + "/tests/platform/render/fixtures/" + name;
}

// The scene: 100 sorting groups of 5 sprites and 500 loose sprites, orders -10..10, z 0..10, spread a
// little wider than the view so some are culled. Props of 80x80 to 100x200 pixels (opaque shapes with
// antialiased edges), every tenth a translucent shadow, every seventh tinted. `rotatedShare` of them are
// turned (the slower path).
struct SpriteScene {
  World world;
  std::unique_ptr<RenderBackend> backend;
  Camera* camera = nullptr;

  explicit SpriteScene(float rotatedShare = 0.0f) {
    Log::SetLevel(LogLevel::Warning);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    backend = CreateHeadlessBackend(1920, 1080);
    Renderer::Attach(world, *backend);
    Node* cn = Node::Create("Main Camera");
    cn->SetTag("MainCamera");
    cn->SetPosition({0, 0, -10});
    camera = cn->AddComponent<Camera>();
    camera->orthographicSize = 5.4f;  // 100 pixels per unit on 1080 rows
    std::vector<std::shared_ptr<Sprite>> art = {
        SpriteFiles::Load(Fixture("apple.svg")), SpriteFiles::Load(Fixture("lamp.svg")),
        SpriteFiles::Load(Fixture("two_tone.svg")), SpriteFiles::Load(Fixture("chair.svg"))};
    auto shadow = SpriteFiles::Load(Fixture("shadow.svg"));
    Random::InitState(7);
    auto place = [&](Node* parent, int i) {
      Node* n = Node::Create("S" + std::to_string(i), parent);
      n->SetPosition({Random::Range(-11.0f, 11.0f), Random::Range(-6.5f, 6.5f), Random::Range(0.0f, 10.0f)});
      if (Random::Range(0.0f, 1.0f) < rotatedShare) n->SetLocalEulerAngles({0, 0, Random::Range(0.0f, 360.0f)});
      auto* sr = n->AddComponent<SpriteRenderer>();
      sr->sprite = i % 10 == 0 ? shadow : art[static_cast<size_t>(i) % art.size()];
      sr->sortingOrder = Random::Range(-10, 11);
      if (i % 7 == 0) sr->color = Color(1, 0.8f, 0.8f, 0.9f);
    };
    int i = 0;
    for (int g = 0; g < 100; ++g) {
      Node* group = Node::Create("G" + std::to_string(g));
      group->SetPosition({Random::Range(-8.0f, 8.0f), Random::Range(-4.0f, 4.0f), Random::Range(0.0f, 10.0f)});
      group->AddComponent<SortingGroup>()->sortingOrder = Random::Range(-10, 11);
      for (int k = 0; k < 5; ++k) {
        place(group, i++);
        group->GetChild(k)->SetLocalPosition({Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), 0});
      }
    }
    while (i < 1000) place(nullptr, i++);
    Renderer::RenderFrame();  // uploads every texture once
  }
  ~SpriteScene() { Renderer::Detach(); }
};

void Report(benchmark::State& state) {
  const RenderStats& st = Renderer::LastFrameStats();
  state.counters["sprites"] = st.candidates;
  state.counters["drawn"] = st.drawn;
  state.counters["culled"] = st.culled;
  state.counters["drawCalls"] = st.drawCalls;
  state.counters["svgRasterizations"] = SpriteFiles::RasterizationCount();  // 5 pictures for 1,000 sprites
}

void BM_Frame1000Sprites(benchmark::State& state) {
  SpriteScene scene;
  for (auto _ : state) Renderer::RenderFrame();
  Report(state);
}
BENCHMARK(BM_Frame1000Sprites)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Frame1000Sprites10PercentRotated(benchmark::State& state) {
  SpriteScene scene(0.1f);
  for (auto _ : state) Renderer::RenderFrame();
  Report(state);
}
BENCHMARK(BM_Frame1000Sprites10PercentRotated)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SortAndCull1000Sprites(benchmark::State& state) {
  SpriteScene scene;
  DrawList list;
  for (auto _ : state) {
    BuildDrawList(*scene.camera, list);
    benchmark::DoNotOptimize(list.items.data());
  }
  state.counters["drawn"] = static_cast<double>(list.items.size());
  state.counters["culled"] = list.culled;
}
BENCHMARK(BM_SortAndCull1000Sprites)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A second load of an already rasterized sprite: a cache hit, no rasterization.
void BM_SecondLoadOfASprite(benchmark::State& state) {
  const std::string path = Fixture("apple.svg");
  SpriteFiles::Load(path);
  int before = SpriteFiles::RasterizationCount();
  for (auto _ : state) benchmark::DoNotOptimize(SpriteFiles::Load(path).get());
  state.counters["rasterizations"] = SpriteFiles::RasterizationCount() - before;
}
BENCHMARK(BM_SecondLoadOfASprite)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ph

BENCHMARK_MAIN();
