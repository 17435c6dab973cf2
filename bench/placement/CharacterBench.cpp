// Characters from the game's own content: a frame with ten in a room, three carried with swinging
// limbs among ten fingers; leaving and re-entering a room with twelve placed (into points and the
// tray, and back); opening the tray with twelve in its row.
//
//   bench_placement --benchmark_filter=Character
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchRoom.h"
#include "BenchSupport.h"
#include "placement/TouchItem.h"
#include "platform/anim/ArmatureData.h"
#include "platform/assets/Content.h"
#include "platform/assets/Resources.h"
#include "platform/audio/Audio.h"
#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/RenderAssets.h"
#include "props/BanShi.h"
#include "props/Character.h"
#include "props/FitScroll.h"
#include "rooms/SaveReadInfo.h"
#include "shell/DontDestory.h"
#include "shell/MyEvent.h"
#include "shell/MyGlobal.h"

namespace {

const char* const kCast[] = {"Mao", "Gou", "Puppy", "Tuzi", "Houzi", "Shizi", "Lu", "Hema", "Zhu", "Yang", "Niu", "Banma"};

// The apartment's frame of a room with the tray under the camera, and `count` of the cast standing in it.
struct CastRoom : ph::bench::BenchRoom {
  ph::bench::TempStore store{"playhouse-cast-bench"};
  BanShi* tray = nullptr;
  std::vector<Character*> cast;
  std::string oldRoot = ph::Resources::Root();

  explicit CastRoom(int count) {
    ph::Log::SetLevel(ph::LogLevel::Off);
    ph::Audio::Open(ph::AudioMode::Simulated);
    ph::RegisterRenderAssets();
    ph::RegisterArmatureAssets();
    ph::Resources::SetRoot(PLAYHOUSE_SOURCE_DIR "/assets");
    const float nearClip = -100;
    Build(19.2f, -20, &nearClip);
    ph::Node* cam = camera->GetNode();
    if (auto t = ph::Resources::Load<ph::Template>("Characters/Tray")) {
      ph::Node* n = ph::Instantiate(t, cam);
      tray = n->GetComponent<BanShi>();
    }
    world->StepFrames(2);
    // The row's characters and the cat, standing side by side in the room.
    ph::Node* row = tray ? tray->Content() : nullptr;
    for (int i = 0; i < count && row; ++i) {
      ph::Node* c = row->Find(kCast[i]);
      if (!c) c = ph::Instantiate(ph::Resources::Load<ph::Template>(std::string("Characters/") + kCast[i]), room);
      if (!c) continue;
      if (c->Parent() == row) tray->Row()->RemoveCharacter(c);
      c->SetParent(room, false);
      c->SetLocalScale({1, 1, 1});
      c->SetPosition({-17.0f + 3.0f * static_cast<float>(i), -3.2f, 0});
      cast.push_back(c->GetComponent<Character>());
    }
    world->StepFrames(2);
  }
  ~CastRoom() {
    world.reset();
    ph::Audio::Close();
    ph::Resources::SetRoot(oldRoot);
  }
};

// Ten characters in view; three fingers carry three of them in circles (limbs retarget every frame),
// seven more pan and press the empty room.
void BM_CharacterFrameTenInRoomThreeCarried(benchmark::State& state) {
  CastRoom r(10);
  if (r.cast.size() != 10) return state.SkipWithError("the cast did not load");
  for (size_t i = 0; i < r.cast.size(); ++i)
    r.cast[i]->GetNode()->SetPosition({-8.5f + 1.9f * static_cast<float>(i), -3.2f, 0});
  r.world->Step();
  std::vector<ph::Vector2> at;
  for (int f = 0; f < 10; ++f) {
    ph::Vector3 w = f < 3 ? r.cast[static_cast<size_t>(f * 3)]->GetNode()->Position() + ph::Vector3{0, 0.7f, 0}
                          : ph::Vector3{-8.0f + 2.0f * static_cast<float>(f - 3), 3.5f, 0};
    at.push_back(r.Screen(w));
    ph::Input::InjectTouch(f, ph::TouchPhase::Began, at.back());
  }
  r.world->Step();
  int carried = 0;
  for (Character* c : r.cast) carried += c->FingerID >= 0;
  if (carried != 3) return state.SkipWithError("the fingers did not take three characters");
  int frame = 0;
  for (auto _ : state) {
    float a = static_cast<float>(frame) * 0.15f;
    for (int f = 0; f < 10; ++f) {
      ph::Vector2 p = at[static_cast<size_t>(f)] + ph::Vector2{40 * std::cos(a + f), 40 * std::sin(a + f)};
      ph::Input::InjectTouch(f, ph::TouchPhase::Moved, p);
    }
    r.world->Step();
    ++frame;
  }
  state.counters["fingers"] = TouchFrame::Instances()->fingerCount;
}
BENCHMARK(BM_CharacterFrameTenInRoomThreeCarried)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Leaving (twelve points recorded, twelve into the tray) and entering again (twelve restored).
void BM_CharacterRoomSwitchTwelvePlaced(benchmark::State& state) {
  CastRoom r(12);
  if (r.cast.size() != 12 || !r.tray) return state.SkipWithError("the cast did not load");
  MyEvent* hub = MyEvent::Instances();
  for (auto _ : state) {
    hub->_GetMyData();
    hub->_LoadSceneDone(SceneNameType::Apartment);
    state.PauseTiming();
    r.world->Step();  // the used points go at the end of the frame
    state.ResumeTiming();
  }
  int inRoom = 0;
  for (Character* c : r.cast) inRoom += c->GetNode()->Parent() == r.room;
  if (inRoom != 12) state.SkipWithError("a character did not come back");
}
BENCHMARK(BM_CharacterRoomSwitchTwelvePlaced)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Opening the tray with twelve in the row: the slide, the camera move and the countdown start, and the
// row fitted to its characters.
void BM_CharacterTrayOpenTwelve(benchmark::State& state) {
  CastRoom r(12);
  if (r.cast.size() != 12 || !r.tray) return state.SkipWithError("the cast did not load");
  MyEvent::Instances()->_GetMyData();  // all twelve into the row
  r.world->Step();
  if (r.tray->Content()->ChildCount() != 12) return state.SkipWithError("the row does not hold twelve");
  // Once before timing: the first sound played loads the game's clips.
  r.tray->OpenBanshi();
  r.tray->CloseBanshi_LoadScene(SceneNameType::Apartment);
  r.world->Step();
  for (auto _ : state) {
    r.tray->OpenBanshi();
    r.tray->Row()->Fit();
    state.PauseTiming();
    r.tray->CloseBanshi_LoadScene(SceneNameType::Apartment);
    r.world->Step();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CharacterTrayOpenTwelve)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
