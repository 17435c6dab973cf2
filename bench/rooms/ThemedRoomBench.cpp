// The themed rooms of the real "Main" scene: one frame (no drawing) with every gadget idle and five
// fingers dragging, and a day/night switch of a room.
//
//   bench_rooms --benchmark_filter=Themed
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "platform/assets/SceneLoader.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/RenderAssets.h"
#include "platform/store/DataFolder.h"
#include "props/DayNight.h"
#include "shell/DontDestory.h"
#include "shell/MyEvent.h"
#include "shell/MyGlobal.h"

namespace {

// Loads the real "Main" scene into a fresh world, shows one room in it and hands the hub to the
// benchmarks below, which step the world or call a gadget directly. A null hub means the load
// failed, so callers check it before anything else. The store is declared first because its folder
// backs the data folder and must outlive the world; the destructor drops the world before it lifts
// that override.
struct Game {
  ph::bench::TempStore store{"playhouse-rooms-bench"};
  std::unique_ptr<ph::World> world;
  MyGlobal* hub = nullptr;
  explicit Game(SceneNameType room) {
    ph::Log::SetLevel(ph::LogLevel::Off);
    ph::DataFolder::SetOverride(store.Folder());
    ph::Audio::Open(ph::AudioMode::Simulated);
    ph::RegisterRenderAssets();
    ph::Screen::SetSize(1920, 1080);
    world = std::make_unique<ph::World>();
    if (!ph::SceneLoader::LoadScene("Main")) return;
    world->StepSeconds(3.1);
    hub = MyGlobal::Existing();
    if (!hub) return;
    // The room is enabled and recorded as active before the notification, so listeners that ask
    // the hub already get the new room.
    DontDestory::Instances()->EnableScene(room);
    hub->ActiveScene_Enum = room;
    MyEvent::Instances()->_LoadSceneDone(room);
    world->StepSeconds(1.0);
  }
  ~Game() {
    ph::Input::Reset();
    world.reset();
    ph::DataFolder::SetOverride({});
  }
};

// The benchmark's argument range of 0 to 4 covers these five entries; a change in their number
// needs the range changed too.
const SceneNameType kRooms[] = {SceneNameType::Bopu_Room, SceneNameType::Ice_Room, SceneNameType::Ins_Room,
                                SceneNameType::Sports_Room, SceneNameType::Space_Room};

// arg: index into kRooms.
void BM_ThemedRoomFrameFiveFingers(benchmark::State& state) {
  Game game(kRooms[state.range(0)]);
  if (!game.hub) {
    state.SkipWithError("Main did not load");
    return;
  }
  for (int f = 0; f < 5; ++f) ph::Input::InjectTouch(f, ph::TouchPhase::Began, {300.0f + 300.0f * f, 300.0f});
  game.world->Step();
  int64_t i = 0;
  for (auto _ : state) {
    // The offset grows by 4 pixels a frame from 0 to 236, then jumps back to 0 on frame 60. The
    // rightmost finger reaches 1500 + 236 = 1736, still inside the 1920 wide screen.
    const float dx = static_cast<float>(i++ % 60) * 4.0f;
    for (int f = 0; f < 5; ++f) ph::Input::InjectTouch(f, ph::TouchPhase::Moved, {300.0f + 300.0f * f + dx, 320.0f});
    game.world->Step();
  }
  // Untimed: the fingers are lifted and one step handles the release before the world is
  // destroyed.
  for (int f = 0; f < 5; ++f) ph::Input::InjectTouch(f, ph::TouchPhase::Ended, {300.0f + 300.0f * f, 320.0f});
  game.world->Step();
  state.SetLabel(std::string(EnumName(kRooms[state.range(0)])));
}
BENCHMARK(BM_ThemedRoomFrameFiveFingers)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond)->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The tap's work: sprites' cross-fades, the sun's trip and the overlay fade started.
void BM_ThemedRoomDayNightSwitch(benchmark::State& state) {
  Game game(SceneNameType::Space_Room);
  ChangeWeather* weather = nullptr;
  if (game.hub)
    if (ph::Node* room = game.hub->ActiveScene_Tf()) weather = room->GetComponentInChildren<ChangeWeather>();
  // Still null if the hub, the active room or the switch itself is missing.
  if (!weather) {
    state.SkipWithError("no day/night switch in the room");
    return;
  }
  // Called ahead of the loop so that any first-use setup stays out of the timing.
  MyGlobalLight::Instances();
  for (auto _ : state) {
    // Only this call is timed, not the frames that play the switch out.
    weather->ChangeDay();
    state.PauseTiming();
    weather->InitDay();  // ends the switch, so the next one is taken
    game.world->Step();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ThemedRoomDayNightSwitch)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
