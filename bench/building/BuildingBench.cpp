// The way in and the hall's carousel:
//   StartFirstFrame      "Start" loaded and its first frame drawn (the logo's first picture)
//   MainFirstFrame       "Main" loaded and its first frame drawn: the start tap's cost once the cover's
//                        own three seconds are taken out
//   CarouselFlingFrame   one frame of a fling: the move of every card, their scales, the wrap, the
//                        nearest-card search
//   EveryRoomVisited     resident memory once every room has been shown and looked at from wall to
//                        wall, drawn at 1920 x 1080 (counter rss_MB)
//
//   bench_building
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "BenchGame.h"
#include "building/Carousel.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/camera/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/sdk/Dialog.h"
#include "platform/ui/RectTransform.h"
#include "shell/DontDestory.h"
#include "shell/MyEvent.h"
#include "shell/MyGlobal.h"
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

void BM_EveryRoomVisited(benchmark::State& state) {
  ph::bench::BenchGame game("playhouse-building-memory");
  ph::RegisterArmatureAssets();
  game.Draw();
  const double engine = ph::bench::ResidentMB();
  ph::Dialogs::SetAutoAnswer(0);
  if (!ph::SceneLoader::LoadScene("Main")) {
    state.SkipWithError("Main did not load");
    return;
  }
  game.world->StepSeconds(3.1);
  MyGlobal* hub = MyGlobal::Existing();
  const double loaded = ph::bench::ResidentMB();
  double peak = loaded;
  for (auto _ : state) {
    for (int v = 0; v <= static_cast<int>(SceneNameType::Main_Start); ++v) {
      auto room = static_cast<SceneNameType>(v);
      if (room == SceneNameType::none || room == SceneNameType::Loading) continue;
      // Shown as the switch under the cover does it, without the cover's seconds of frames.
      DontDestory::Instances()->EnableScene(room);
      MyEvent::Instances()->_LoadSceneDone(room);
      game.world->StepFrames(3);
      // Pan from wall to wall a screen at a time, as a child looking around would.
      ph::Camera* cam = ph::Camera::Main();
      ph::Node* left = hub->leftRange.Get();
      ph::Node* right = hub->rightDownRange.Get();
      if (cam && left && right) {
        ph::Node* c = cam->GetNode();
        const float step = cam->WorldRect().width;
        for (float x = left->Position().x; x <= right->Position().x + step / 2; x += step) {
          c->SetPosition({x, c->Position().y, c->Position().z});
          game.world->StepFrames(2);
        }
      }
      peak = std::max(peak, ph::bench::ResidentMB());
    }
  }
  ph::Dialogs::SetAutoAnswer(-1);
  state.counters["rss_MB"] = ph::bench::ResidentMB();
  state.counters["rss_peak_MB"] = peak;
  state.counters["rss_loaded_MB"] = loaded;
  state.counters["rss_engine_MB"] = engine;
  state.counters["rasterizations"] = ph::SpriteFiles::RasterizationCount();
}
BENCHMARK(BM_EveryRoomVisited)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
BENCHMARK_MAIN();
