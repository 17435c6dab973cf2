// Touch and placement: one frame of ten fingers dragging food over a room of 200 registered colliders
// (dispatch, drag moves, hover tests for hands, mouths and the bin), and the drop test over 50
// containers under the ray.
//
//   bench_placement --benchmark_filter=TouchFrame
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchRoom.h"
#include "BenchSupport.h"
#include "placement/CharacterParts.h"
#include "placement/Goods.h"
#include "placement/HitSth.h"
#include "placement/MyTitle.h"
#include "placement/TouchItem.h"
#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/store/PrefsStore.h"
#include "platform/sdk/Dialog.h"
#include "props/Character.h"
#include "props/Food.h"
#include "props/Mouth.h"
#include "rooms/SaveReadInfo.h"
#include "shell/DontDestory.h"
#include "shell/FoodTitle.h"
#include "shell/MyGlobal.h"

namespace {


// A 1920 x 1080 room 40 units wide, its hub, cameras and touch reader.
struct RoomSetup : ph::bench::BenchRoom {
  ph::bench::TempStore store;
  RoomSetup() {
    ph::Log::SetLevel(ph::LogLevel::Off);
    Build(20, -50);
    world->StepFrames(2);
  }
  ~RoomSetup() { world.reset(); }  // the world goes before its store
};

ph::Node* Box(const char* name, ph::Node* parent, ph::Vector3 local, ph::Vector2 size) {
  ph::Node* n = ph::Node::Create(name, parent);
  n->SetLocalPosition(local);
  n->AddComponent<ph::BoxCollider>()->size = {size.x, size.y, 20};
  return n;
}

void Slot(ph::Node* n, _MyTitleEnum kind) {
  MyTitle* s = n->AddComponent<MyTitle>();
  s->Mytitle = kind;
  s->maxCount = 1;
}

// 40 characters (two arms, a head and a mouth each) and 40 foods: 200 registered colliders. Ten fingers
// hold ten of the foods and sweep them back and forth over the characters and a bin.
void BM_TouchFrame10Fingers200Colliders(benchmark::State& state) {
  RoomSetup r;
  for (int i = 0; i < 40; ++i) {
    ph::Node* kid = ph::Node::Create("Kid" + std::to_string(i), r.room);
    kid->SetActive(false);
    kid->SetPosition({-19.0f + static_cast<float>(i) * 0.95f, -3.2f, 0});
    for (const char* arm : {"LArm", "RArm"}) {
      ph::Node* a = Box(arm, kid, {arm[0] == 'L' ? -0.6f : 0.6f, 2.3f, 0}, {0.55f, 0.95f});
      Slot(a, _MyTitleEnum::characters_hand);
      a->AddComponent<CharacterHand>();
    }
    Slot(Box("Head", kid, {0, 2.35f, 0}, {1.1f, 1.0f}), _MyTitleEnum::characters_Tou);
    ph::Node* mouth = Box("Mouth", kid, {0, 2.7f, 0}, {0.5f, 0.35f});
    Slot(mouth, _MyTitleEnum::character_Mouth);
    mouth->AddComponent<CantEatTitle>();
    mouth->AddComponent<Mouth>();
    kid->AddComponent<Character>();
    kid->SetActive(true);
  }
  ph::Node* bin = ph::Node::Create("Bin", r.room);
  bin->SetPosition({0, -3.2f, 0});
  bin->AddComponent<ph::BoxCollider2D>()->size = {1.1f, 1.3f};
  bin->AddComponent<Trash>()->Reset();
  std::vector<Food*> foods;
  for (int i = 0; i < 40; ++i) {
    ph::Node* n = Box("Food", r.room, {-8.0f + static_cast<float>(i % 10) * 1.6f, i < 10 ? 1.5f : -2.8f, 0}, {0.7f, 0.7f});
    n->SetActive(false);
    n->AddComponent<FoodTitle>()->foodType = static_cast<FoodEnum>(4 + i % 10);
    foods.push_back(n->AddComponent<Food>());
    n->SetActive(true);
  }
  r.world->Step();
  std::vector<ph::Vector2> at;
  for (int f = 0; f < 10; ++f) {
    at.push_back(r.Screen(foods[static_cast<size_t>(f)]->GetNode()->Position()));
    ph::Input::InjectTouch(f, ph::TouchPhase::Began, at.back());
  }
  r.world->Step();
  if (ph::Dialogs::IsOpen()) state.SkipWithError("a dialog holds the fingers");
  if (TouchFrame::Instances()->fingerCount != 10) state.SkipWithError("the fingers did not take the foods");
  HitSth* hit = HitSth::Instances();
  int frame = 0;
  for (auto _ : state) {
    // Down towards the characters' hands and mouths and back up, a few pixels a frame.
    float dy = (frame / 40) % 2 == 0 ? -12.0f : 12.0f;
    for (int f = 0; f < 10; ++f) {
      at[static_cast<size_t>(f)].y += dy;
      ph::Input::InjectTouch(f, ph::TouchPhase::Moved, at[static_cast<size_t>(f)]);
    }
    r.world->Step();
    for (int f = 0; f < 10; ++f) {  // what a cup asks of the mouths while it is carried
      ph::Node* mouth = nullptr;
      benchmark::DoNotOptimize(hit->_HitMouth_OnDrag(foods[static_cast<size_t>(f)]->This_Coll(), mouth));
    }
    ++frame;
  }
  state.counters["registered"] = 200;
}
BENCHMARK(BM_TouchFrame10Fingers200Colliders)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// 50 containers stacked under the ray; half of kinds the prop does not take. Each run puts the prop
// into the nearest one that does, then takes it out again.
void BM_HitVessel50Containers(benchmark::State& state) {
  RoomSetup r;
  std::vector<Vessel*> vessels;
  for (int i = 0; i < 50; ++i) {
    ph::Node* n = ph::Node::Create("Shelf" + std::to_string(i), r.room);
    n->SetPosition({0, 2.0f - static_cast<float>(i) * 0.1f, 0});
    n->AddComponent<ph::BoxCollider2D>()->size = {3, 0.05f};
    ph::Node::Create("p", n)->SetLocalPosition({0, 0.2f, 0});
    Vessel* v = n->AddComponent<Vessel>();
    v->Mytitle = i % 2 == 0 ? _MyTitleEnum::chair : _MyTitleEnum::shelf;
    v->XPointCount = v->YPointCount = 1;
    vessels.push_back(v);
  }
  ph::Node* item = Box("Cup", r.room, {0, 3, 0}, {0.7f, 0.7f});
  Goods* cup = item->AddComponent<Goods>();
  cup->hitTitles = {_MyTitleEnum::food, _MyTitleEnum::shelf};
  r.world->Step();
  for (auto _ : state) {
    cup->HitVessel({0, 2.5f});
    // Back out for the next run.
    if (MyTitle* slot = MyTitle::SlotOf(item)) slot->TakeOut(item);
    item->SetParent(r.room);
    cup->KillTweens();
    cup->wasInVessels.clear();
    item->SetPosition({0, 3, 0});
  }
  if (vessels[1]->itemCount != 0) state.SkipWithError("the container count drifted");
}
BENCHMARK(BM_HitVessel50Containers)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
