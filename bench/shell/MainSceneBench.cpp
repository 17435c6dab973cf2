// The real "Main" scene with every placeholder room: the room-loaded notification with all of its
// listeners, and the resident memory once every room has been shown and drawn.
//
//   bench_shell --benchmark_filter=Main
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchGame.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/store/PrefsStore.h"
#include "shell/DontDestory.h"
#include "shell/MyEvent.h"
#include "shell/MyGlobal.h"

namespace {

// "Main", past its first cover.
MyGlobal* OpenMain(ph::bench::BenchGame& game) {
  if (!ph::SceneLoader::LoadScene("Main")) return nullptr;
  game.world->StepSeconds(3.1);
  return MyGlobal::Existing();
}

// Going in from the apartment (which saves the visit counter) and back, every listener of the scene.
void BM_MainRoomLoaded(benchmark::State& state) {
  ph::bench::BenchGame game("playhouse-main-bench");
  ph::Screen::SetSize(1920, 1080);
  MyGlobal* hub = OpenMain(game);
  if (!hub) {
    state.SkipWithError("Main did not load");
    return;
  }
  DontDestory* dd = DontDestory::Instances();
  MyEvent* events = MyEvent::Instances();
  SceneNameType rooms[2] = {SceneNameType::Ice_Room, SceneNameType::Apartment};
  size_t i = 0;
  for (auto _ : state) {
    SceneNameType r = rooms[i++ & 1];
    dd->lastSceneName = hub->ActiveScene_Enum;
    hub->ActiveScene_Enum = r;
    events->_LoadSceneDone(r);
  }
  state.counters["listeners"] = events->LoadSceneDone.ListenerCount();
}
BENCHMARK(BM_MainRoomLoaded)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Every room shown once and drawn at 1920 x 1080 through the software backend; RSS after that.
void BM_MainResidentMemory(benchmark::State& state) {
  double before = ph::bench::ResidentMB();
  ph::bench::BenchGame game("playhouse-main-bench");
  game.Draw();
  double engine = ph::bench::ResidentMB();
  MyGlobal* hub = OpenMain(game);
  if (!hub) {
    state.SkipWithError("Main did not load");
    return;
  }
  double loaded = ph::bench::ResidentMB();
  for (auto _ : state) {
    for (auto& [room, root] : hub->allSceneObj) {
      if (room == SceneNameType::Loading) continue;
      DontDestory::Instances()->EnableScene(room);
      MyEvent::Instances()->_LoadSceneDone(room);
      game.world->StepFrames(3);
    }
  }
  state.counters["rss_MB"] = ph::bench::ResidentMB();
  state.counters["rss_before_MB"] = before;
  state.counters["rss_engine_MB"] = engine;
  state.counters["rss_loaded_MB"] = loaded;
}
BENCHMARK(BM_MainResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
