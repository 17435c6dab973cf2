// The way in and the hall's carousel:
//   StartFirstFrame      "Start" loaded and its first frame drawn (the logo's first picture)
//   MainFirstFrame       "Main" loaded and its first frame drawn: the start tap's cost once the cover's
//                        own three seconds are taken out
//   CarouselFlingFrame   one frame of a fling: the move of every card, their scales, the wrap, the
//                        nearest-card search
//
//   bench_building
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchGame.h"
#include "building/Carousel.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/anim/ArmatureData.h"

namespace {

void FirstFrameOf(benchmark::State& state, const char* scene) {
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<ph::bench::BenchGame>("playhouse-building-bench");
    ph::RegisterArmatureAssets();
    game->Draw();
    state.ResumeTiming();
    if (!ph::SceneLoader::LoadScene(scene)) {
      state.SkipWithError("the scene did not load");
      return;
    }
    game->world->StepFrames(1);
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
}

void BM_StartFirstFrame(benchmark::State& state) { FirstFrameOf(state, "Start"); }
BENCHMARK(BM_StartFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_MainFirstFrame(benchmark::State& state) { FirstFrameOf(state, "Main"); }
BENCHMARK(BM_MainFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_CarouselFlingFrame(benchmark::State& state) {
  ph::Log::SetLevel(ph::LogLevel::Off);
  ph::World world;
  ph::Screen::SetSize(1920, 1080);
  ph::Node* node = ph::Node::Create("List");
  node->SetActive(false);
  node->AddComponent<ph::RectTransform>()->SetSizeDelta({1920, 400});
  for (int i = 0; i < 10; ++i) {
    ph::Node* card = ph::Node::Create("Card" + std::to_string(i), node);
    card->AddComponent<ph::RectTransform>()->SetSizeDelta({400, 300});
    card->AddComponent<SelectItem>()->SceneName = static_cast<SceneNameType>(i % 5);
  }
  RoomList* list = node->AddComponent<RoomList>();
  node->SetActive(true);
  world.Step();
  node->SetActive(true);
  world.StepSeconds(1.5);
  float v = 3000;
  for (auto _ : state) {
    list->DoMove(v / 60.0f);
    v = v * 0.9f < 300 ? 300 : v * 0.9f;
    list->ResetcurIndex();
    benchmark::DoNotOptimize(list->GetWithOffset(1));
  }
}
BENCHMARK(BM_CarouselFlingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
