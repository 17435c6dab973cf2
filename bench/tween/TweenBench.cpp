// Tween benchmarks, side by side with tweeny on the same work (one binary, so ratios are honest on a
// noisy machine). Each scene is run 5 times and the best run is what the summary compares.
//
//   build/<dir>-rel/bench/bench_tween                  all scenes and the summary
//   build/<dir>-rel/bench/bench_tween --benchmark_filter=Update
//
// Scenes: 64,000 float tweens made and started; one update of all of them (ours in place and through a
// getter/setter pair, tweeny); 50,000 tweens moving node positions, one update; heap allocations per tween
// once the pools are warm (made, run to completion with callbacks, sequences included).
#include <cstdint>  // before tweeny, which uses the fixed-width types without including it

#include <benchmark/benchmark.h>
#include <tweeny.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"


using namespace ph;

namespace {

constexpr int kFloatTweens = 64000;
constexpr int kNodeTweens = 50000;
constexpr int64_t kFrame = 16667;  // one 60 Hz frame in microseconds

// One world for the whole run (made in main, so it goes before the engine's own statics); tweens are
// cleared between scenes.
World* g_world = nullptr;
World& TheWorld() { return *g_world; }
void ClearTweens() {
  Tweens::KillAll();
  TheWorld().Step();  // releases the killed slots
}
// One update of every tween: the tween phase alone (World::Step adds only its own fixed cost).
void TweenPhase() { tween::System::Get().Tick(kFrame, kFrame); }

std::vector<float>& Values() {
  static std::vector<float> v(kFloatTweens);
  return v;
}

void Warm(int n) {
  std::vector<float>& v = Values();
  for (int i = 0; i < n; ++i) Tweens::To(&v[static_cast<size_t>(i % kFloatTweens)], 1.0f, 1.0f);
  TweenPhase();
  ClearTweens();
}

// ---- ours

void BM_Ours_FloatCreateStart(benchmark::State& state) {
  std::vector<float>& v = Values();
  Warm(kFloatTweens);
  for (auto _ : state) {
    for (int i = 0; i < kFloatTweens; ++i) Tweens::To(&v[static_cast<size_t>(i)], 1.0f, 1000.0f);
    TweenPhase();  // the first update reads the start values: the tweens are running after it
    state.PauseTiming();
    ClearTweens();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFloatTweens);
}

void BM_Ours_FloatUpdate(benchmark::State& state) {
  std::vector<float>& v = Values();
  ClearTweens();
  for (int i = 0; i < kFloatTweens; ++i) Tweens::To(&v[static_cast<size_t>(i)], 1.0f, 1000.0f);
  TweenPhase();
  for (auto _ : state) {
    TweenPhase();
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kFloatTweens);
  ClearTweens();
}

void BM_Ours_FloatGetSetUpdate(benchmark::State& state) {
  std::vector<float>& v = Values();
  ClearTweens();
  for (int i = 0; i < kFloatTweens; ++i) {
    float* p = &v[static_cast<size_t>(i)];
    Tweens::To([p] { return *p; }, [p](float x) { *p = x; }, 1.0f, 1000.0f);
  }
  TweenPhase();
  for (auto _ : state) {
    TweenPhase();
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kFloatTweens);
  ClearTweens();
}

void BM_Ours_FloatUpdateWorldStep(benchmark::State& state) {
  std::vector<float>& v = Values();
  ClearTweens();
  for (int i = 0; i < kFloatTweens; ++i) Tweens::To(&v[static_cast<size_t>(i)], 1.0f, 100000.0f);
  TheWorld().Step();
  for (auto _ : state) {
    TheWorld().Step();
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kFloatTweens);
  ClearTweens();
}

std::vector<Node*>& Nodes() {
  static std::vector<Node*> nodes = [] {
    // children of 500 parents (a world position goes through the parent's transform)
    std::vector<Node*> out;
    Node* parent = nullptr;
    for (int i = 0; i < kNodeTweens; ++i) {
      if (i % 100 == 0) parent = Node::Create("bench");
      out.push_back(Node::Create("n", parent));
    }
    return out;
  }();
  return nodes;
}

void BM_Ours_NodeMoveUpdate(benchmark::State& state) {
  std::vector<Node*>& nodes = Nodes();
  ClearTweens();
  for (int i = 0; i < kNodeTweens; ++i)
    Tweens::Move(nodes[static_cast<size_t>(i)], {static_cast<float>(i % 100), 5, 0}, 1000.0f);
  TweenPhase();
  for (auto _ : state) TweenPhase();
  state.SetItemsProcessed(state.iterations() * kNodeTweens);
  ClearTweens();
}

// ---- tweeny, the same work: 64,000 float tweens with the same ease, each written back to its float

void BM_Tweeny_FloatCreateStart(benchmark::State& state) {
  std::vector<float>& v = Values();
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(kFloatTweens);
  for (auto _ : state) {
    for (int i = 0; i < kFloatTweens; ++i)
      tweens.push_back(tweeny::from(0.0f).to(1.0f).during(1000000).via(tweeny::easing::quadraticOut));
    for (int i = 0; i < kFloatTweens; ++i) v[static_cast<size_t>(i)] = tweens[static_cast<size_t>(i)].step(16);
    state.PauseTiming();
    tweens.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFloatTweens);
}

void BM_Tweeny_FloatUpdate(benchmark::State& state) {
  std::vector<float>& v = Values();
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(kFloatTweens);
  for (int i = 0; i < kFloatTweens; ++i)
    tweens.push_back(tweeny::from(0.0f).to(1.0f).during(100000000).via(tweeny::easing::quadraticOut));
  for (auto _ : state) {
    for (int i = 0; i < kFloatTweens; ++i) v[static_cast<size_t>(i)] = tweens[static_cast<size_t>(i)].step(16);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kFloatTweens);
}

// ---- heap allocations once warm: the common shapes, run to completion

void RunMix(int n, int* done) {
  std::vector<float>& v = Values();
  Node* node = Nodes()[0];
  for (int i = 0; i < n; ++i) {
    float* p = &v[static_cast<size_t>(i % kFloatTweens)];
    switch (i % 4) {
      case 0: Tweens::To(p, 1.0f, 0.1f).SetEase(Ease::OutBounce).OnComplete([done] { ++*done; }); break;
      case 1:
        Tweens::To([p] { return *p; }, [p](float x) { *p = x; }, 2.0f, 0.1f).SetLoops(2, LoopType::Yoyo).OnUpdate([] {});
        break;
      case 2: Tweens::MoveY(node, 1.0f, 0.1f).SetDelay(0.05f).SetId("bench"); break;
      case 3:
        Tweens::NewSequence()
            .Append(Tweens::To(p, 1.0f, 0.05f))
            .AppendCallback([done] { ++*done; })
            .Join(Tweens::Scale(node, 1.1f, 0.05f));
        break;
    }
  }
  for (int f = 0; f < 20; ++f) TheWorld().Step();
}

uint64_t g_allocsPerRun = 0;
int g_allocTweens = 0;

void BM_Ours_AllocationsOnceWarm(benchmark::State& state) {
  int done = 0;
  const int n = 8000;  // a quarter are sequences of three slots
  RunMix(n, &done);    // warm the pools
  uint64_t allocs = 0;
  for (auto _ : state) {
    uint64_t before = ph::bench::Allocations();
    RunMix(n, &done);
    allocs = ph::bench::Allocations() - before;
  }
  g_allocsPerRun = allocs;
  g_allocTweens = n;
  state.counters["allocs_per_tween"] = static_cast<double>(allocs) / n;
  state.counters["callback_heap_fallbacks"] = static_cast<double>(TweenCallback::HeapFallbacks());
  ClearTweens();
}

// ---- the summary: best of the repetitions, against the targets

class Summary : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      double ms = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
      std::string name = r.run_name.function_name;
      auto it = best_.find(name);
      if (it == best_.end() || ms < it->second) best_[name] = ms;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto get = [&](const char* n) { return best_.count(n) ? best_[n] : -1.0; };
    std::printf("\nTween summary (best of 5, milliseconds per frame of work):\n");
    std::printf("  64,000 float tweens create + start   ours %.3f ms   tweeny %.3f ms   (target <= 3 ms)\n",
                get("BM_Ours_FloatCreateStart"), get("BM_Tweeny_FloatCreateStart"));
    double ours = get("BM_Ours_FloatUpdate"), getset = get("BM_Ours_FloatGetSetUpdate"), peer = get("BM_Tweeny_FloatUpdate");
    std::printf("  64,000 float tweens one update       ours %.3f ms (getter/setter %.3f ms, via World::Step %.3f ms)"
                "   tweeny %.3f ms   (target <= 0.5 ms)\n",
                ours, getset, get("BM_Ours_FloatUpdateWorldStep"), peer);
    if (ours > 0 && peer > 0)
      std::printf("  updates per second vs tweeny         %.1fx in place, %.1fx getter/setter   (target >= 2x)\n",
                  peer / ours, peer / getset);
    std::printf("  50,000 node-position tweens update   ours %.3f ms   (target <= 3 ms)\n", get("BM_Ours_NodeMoveUpdate"));
    std::printf("  heap allocations once warm           %llu for %d tweens (%.4f per tween; target 0)\n",
                static_cast<unsigned long long>(g_allocsPerRun), g_allocTweens,
                g_allocTweens ? static_cast<double>(g_allocsPerRun) / g_allocTweens : 0.0);
  }

 private:
  std::map<std::string, double> best_;
};

}  // namespace

#define PH_BENCH(fn) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false)
PH_BENCH(BM_Ours_FloatCreateStart);
PH_BENCH(BM_Tweeny_FloatCreateStart);
PH_BENCH(BM_Ours_FloatUpdate);
PH_BENCH(BM_Ours_FloatGetSetUpdate);
PH_BENCH(BM_Ours_FloatUpdateWorldStep);
PH_BENCH(BM_Tweeny_FloatUpdate);
PH_BENCH(BM_Ours_NodeMoveUpdate);
BENCHMARK(BM_Ours_AllocationsOnceWarm)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  World world;
  g_world = &world;
  Summary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  benchmark::Shutdown();
  return 0;
}
