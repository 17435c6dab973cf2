// The apartment as the game furnishes it: one frame of its busiest view (the living room's stove, pot,
// coffee machine, kettle and cups, every appliance idle) with five fingers dragging props. CPU only:
// update, routines, tweens, armatures and hit tests, nothing drawn.
//
//   bench_props --benchmark_filter=Apartment
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "placement/Goods.h"
#include "placement/TouchItem.h"
#include "platform/assets/Content.h"
#include "platform/assets/Resources.h"
#include "platform/audio/Audio.h"
#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/sdk/Dialog.h"
#include "rooms/SaveReadInfo.h"
#include "shell/DontDestory.h"
#include "shell/FindHelper.h"
#include "shell/MyGlobal.h"

namespace {

// Builds the apartment in a world without drawing, puts five fingers on five props, then times one
// world step per iteration while the fingers move. Setup runs in a fixed order: store, resources
// and audio first, then the world, the cameras, the room's parts and last the hub that refers to
// them. The touches go through the injected input, so each timed step runs the same drag path as a
// real hand. The store is declared before the world and so outlives it.
void BM_ApartmentBusiestView5Fingers(benchmark::State& state) {
  ph::bench::TempStore store;
  ph::Log::SetLevel(ph::LogLevel::Off);
  ph::Resources::SetRoot(PLAYHOUSE_SOURCE_DIR "/assets");
  ph::Audio::Open(ph::AudioMode::Simulated);
  auto world = std::make_unique<ph::World>();
  ph::Input::Reset();
  ph::Dialogs::Reset();
  ph::Screen::SetSize(1920, 1080);
  // These collections are static and outlive a World, while the library calls this function
  // several times in one process; entries left by an earlier world must not carry over.
  DontDestory::AllTitleColl.clear();
  DontDestory::AllFoodTitleColl.clear();
  ph::Node* camNode = ph::Node::Create("Main Camera");
  camNode->SetTag("MainCamera");
  ph::Camera* cam = camNode->AddComponent<ph::Camera>();
  ph::Node* refNode = ph::Node::Create("Reference Camera");
  ph::Camera* ref = refNode->AddComponent<ph::Camera>();
  for (ph::Camera* c : {cam, ref}) {
    c->orthographicSize = 5.4f;
    c->nearClipPlane = -100;
    c->GetNode()->SetPosition({-60.6f, 0, -20});
  }
  ph::Node* room = ph::Node::Create("Apartment");
  ph::Node::Create("Left", room)->SetPosition({-94.2f, 0, 0});
  ph::Node::Create("Right", room)->SetPosition({30.6f, -4.4f, 0});
  for (auto& part : ph::Resources::LoadAll<ph::Template>("Rooms/Apartment"))
    if (ph::Node* copy = ph::Instantiate(part, room)) copy->SetName(part->Name());
  SaveReadInfo::Instances()->DataInfo().isClose = true;
  ph::Node* hubNode = ph::Node::Create("Global");
  // The node stays off until the room and the reference camera are set, so whatever the hub does
  // on activation finds both.
  hubNode->SetActive(false);
  MyGlobal* hub = hubNode->AddComponent<MyGlobal>();
  hub->sceneObj.emplace_back(room);
  hub->referenceCamera = ref;
  hubNode->SetActive(true);
  TouchFrame::Instances();
  world->StepFrames(3);
  // Set again after the start-up frames, because the touch points below are projected through this
  // camera.
  camNode->SetPosition({-60.6f, 0, -20});

  std::vector<ph::Vector2> at;
  int finger = 0;
  for (const char* name : {"EmptyCup", "FullCup", "WaterCup", "Pot", "Ball"}) {
    ph::Node* n = FindHelper::FindChild(room, name);
    auto* item = n ? n->GetComponent<Goods>() : nullptr;
    if (!item || !item->This_Coll()) continue;
    ph::Vector3 c = item->This_Coll()->Bounds().center;
    // The bounds were read before the move, so the touch point is given by hand, 0.35 units above
    // the ball's new position.
    if (std::string(name) == "Ball") n->SetPosition({-57, -3.25f, 0}), c = {-57, -2.9f, 0};
    ph::Vector3 s = cam->WorldToScreenPoint(c);
    at.push_back({s.x, s.y});
    ph::Input::InjectTouch(finger++, ph::TouchPhase::Began, at.back());
  }
  world->Step();
  if (ph::Dialogs::IsOpen()) state.SkipWithError("a dialog holds the fingers");
  // A skipped state never enters the timed loop, which indexes five entries of at.
  if (TouchFrame::Instances()->fingerCount != 5) state.SkipWithError("the fingers did not take five props");
  int frame = 0;
  for (auto _ : state) {
    // Up and down over the counters, the stove and the machine, a few pixels a frame.
    float dy = (frame / 30) % 2 == 0 ? 10.0f : -10.0f;
    // Frames 0 to 29 add 10 pixels each, 300 in all, and frames 30 to 59 take them back, so the
    // fingers stay in range however many iterations run.
    for (int f = 0; f < 5; ++f) {
      at[static_cast<size_t>(f)].y += dy;
      ph::Input::InjectTouch(f, ph::TouchPhase::Moved, at[static_cast<size_t>(f)]);
    }
    world->Step();
    ++frame;
  }
  state.counters["liveObjects"] = static_cast<double>(ph::ObjectTable::LiveCount());
  state.counters["held"] = TouchFrame::Instances()->fingerCount;
  // Destroyed by hand so that the world goes before the audio closes and the store's folder is
  // removed.
  world.reset();
  ph::Dialogs::Reset();
  ph::Audio::Close();
}
BENCHMARK(BM_ApartmentBusiestView5Fingers)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
