// The saved record: a save (serialise + committed write, durable on return) against the bare committed
// write of the same text, and the codec alone; a reuse of the object pool on a warm pool; the
// room-loaded notification of the main scene.
//
//   bench_shell --benchmark_filter=Save
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "BenchSupport.h"
#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/PrefsStore.h"
#include "rooms/GameObjectPool.h"
#include "rooms/SaveReadInfo.h"
#include "shell/DontDestory.h"
#include "shell/MyEvent.h"
#include "shell/MyGlobal.h"

namespace {


// A record as a player who has painted a while has it.
MyDataInfo PlayedRecord() {
  MyDataInfo d = SaveReadInfo::FirstRunRecord();
  for (SceneNameType r : {SceneNameType::Space_Room, SceneNameType::Royal_Room, SceneNameType::Ice_Room,
                          SceneNameType::Bopu_Room})
    d.unlockSuites[r];
  d.unlockSuites[SceneNameType::Princess_Room] = {"bed", "wardrobe", "dresser"};
  d.unlockSuites[SceneNameType::Ice_Room] = {"sofa"};
  for (int p = 0; p < 3; ++p) {
    auto& regions = d.finishenArea["picture" + std::to_string(p)];
    for (int i = 0; i < 40; ++i) regions.push_back("region_" + std::to_string(i));
  }
  d.wentInScene = {SceneNameType::Princess_Room, SceneNameType::Sports_Room, SceneNameType::Ice_Room};
  d.dateVersion = 2;
  d.storeVersion_ios = "0.0.1";
  d.OpenGameTimes = 2;
  d.GetInRoom = 17;
  return d;
}


void BM_Save(benchmark::State& state) {
  ph::Log::SetLevel(ph::LogLevel::Warning);
  ph::bench::TempStore store;
  ph::World w;
  SaveReadInfo* save = SaveReadInfo::Instances();
  save->DataInfo(PlayedRecord());
  for (auto _ : state) {
    ++save->DataInfo().GetInRoom;
    if (!save->CreateJson()) state.SkipWithError("save failed");
  }
  state.SetLabel(std::to_string(MyDataInfoToJson(save->DataInfo()).size()) + " bytes");
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Peer: the committed write alone, the floor under a save (two texts in turn: the store may skip a
// write that changes nothing).
void BM_SaveWriteOnly(benchmark::State& state) {
  ph::bench::TempStore store;
  MyDataInfo d = PlayedRecord();
  std::string texts[2] = {MyDataInfoToJson(d), (++d.GetInRoom, MyDataInfoToJson(d))};
  size_t i = 0;
  for (auto _ : state)
    if (!ph::PrefsStore::SetString("data", texts[i++ & 1])) state.SkipWithError("write failed");
}
BENCHMARK(BM_SaveWriteOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SaveSerialiseOnly(benchmark::State& state) {
  MyDataInfo d = PlayedRecord();
  for (auto _ : state) benchmark::DoNotOptimize(MyDataInfoToJson(d));
}
BENCHMARK(BM_SaveSerialiseOnly)->Unit(benchmark::kMicrosecond);

void BM_SaveParseOnly(benchmark::State& state) {
  std::string text = MyDataInfoToJson(PlayedRecord());
  for (auto _ : state) {
    MyDataInfo d;
    benchmark::DoNotOptimize(MyDataInfoFromJson(text, d));
  }
}
BENCHMARK(BM_SaveParseOnly)->Unit(benchmark::kMicrosecond);

// A pool reuse: take a switched-off node, place it, switch it on, reparent it; then hand it back.
void BM_PoolReuse(benchmark::State& state) {
  ph::World w;
  ph::TemplatePtr puff = ph::Content::LoadTemplateText(R"({"name":"puff","children":[{"name":"a"},{"name":"b"}]})",
                                                       "puff.template.json");
  GameObjectPool* pool = GameObjectPool::Instances();
  ph::Node* room = ph::Node::Create("Room");
  for (int i = 0; i < 4; ++i) pool->MyDestory(pool->CreateObject("puff", puff, {}, ph::Quaternion(), room));
  w.Step();
  uint64_t before = ph::bench::Allocations();
  for (auto _ : state) {
    ph::Node* n = pool->CreateObject("puff", puff, {1, 2, 0}, ph::Quaternion(), room);
    pool->MyDestory(n);
  }
  state.counters["allocs/op"] =
      benchmark::Counter(static_cast<double>(ph::bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PoolReuse)->Unit(benchmark::kMicrosecond);

// The room-loaded notification with every room root: going in from the apartment (which saves) and
// back, all listeners of the hub together.
void BM_RoomLoaded(benchmark::State& state) {
  ph::Log::SetLevel(ph::LogLevel::Off);
  ph::bench::TempStore store;
  ph::World w;
  ph::Node* cam = ph::Node::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<ph::Camera>();
  ph::Node* hubNode = ph::Node::Create("Global");
  hubNode->SetActive(false);
  MyGlobal* hub = hubNode->AddComponent<MyGlobal>();
  for (auto& [name, room] : EnumNames<SceneNameType>::items) {
    if (room == SceneNameType::none) continue;
    ph::Node* root = ph::Node::Create(std::string(name));
    ph::Node::Create("Left", root)->SetPosition({-10, 0, 0});
    ph::Node::Create("Right", root)->SetPosition({10, -3, 0});
    ph::Node* line = ph::Node::Create("GroundLine", root);
    for (int i = 0; i < 8; ++i) ph::Node::Create("p", line)->SetPosition({-10.0f + 2.5f * i, -2, 0});
    hub->sceneObj.emplace_back(root);
  }
  hubNode->SetActive(true);
  w.StepFrames(3);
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
}
BENCHMARK(BM_RoomLoaded)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace


BENCHMARK_MAIN();
