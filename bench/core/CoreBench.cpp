// Frame costs of the core: due routines among many waiting ones, and an idle tree.
#include <benchmark/benchmark.h>

#include "platform/core/Random.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/World.h"

using namespace ph;

namespace {
class Host : public Component {};
class Ticker : public Component {
 public:
  int ticks = 0;

 protected:
  void Update() override { ++ticks; }
};
class Idle : public Component {};

Routine Sleeper(float seconds) {
  for (;;) co_await WaitForSeconds(seconds);
}
}  // namespace

// 10,000 routines waiting on staggered timers; each frame some fall due and re-park.
static void BM_RoutinesDuePerFrame(benchmark::State& state) {
  World w;
  auto* h = Node::Create("h")->AddComponent<Host>();
  Random::InitState(1);
  for (int i = 0; i < 10000; ++i) h->StartRoutine(Sleeper(Random::Range(0.05f, 2.0f)));
  w.StepFrames(5);
  for (auto _ : state) w.Step();
  state.counters["routines"] = static_cast<double>(w.Routines().RunningCount());
}
BENCHMARK(BM_RoutinesDuePerFrame)->Unit(benchmark::kMillisecond);

// 10,000 nodes, 1,000 of them with an updating component, the rest with a non-updating one.
static void BM_IdleTreeFrame(benchmark::State& state) {
  World w;
  Node* root = Node::Create("root");
  std::vector<Node*> parents{root};
  for (int i = 0; i < 10000; ++i) {
    Node* n = Node::Create("n", parents[static_cast<size_t>(i) / 8]);
    parents.push_back(n);
    if (i % 10 == 0) n->AddComponent<Ticker>();
    else n->AddComponent<Idle>();
  }
  w.StepFrames(3);
  for (auto _ : state) w.Step();
}
BENCHMARK(BM_IdleTreeFrame)->Unit(benchmark::kMillisecond);

// Starting and stopping a routine: must not scan the others.
static void BM_StartStopRoutine(benchmark::State& state) {
  World w;
  auto* h = Node::Create("h")->AddComponent<Host>();
  for (int i = 0; i < 10000; ++i) h->StartRoutine(Sleeper(100.0f));
  for (auto _ : state) {
    RoutineHandle r = h->StartRoutine(Sleeper(1.0f));
    h->StopRoutine(r);
  }
}
BENCHMARK(BM_StartStopRoutine)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
