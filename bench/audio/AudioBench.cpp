// The sound hub: a one-shot on a warm channel (taken from the idle list, played, handed back), against
// the peer the pool replaces (a new channel node per sound); simulated audio and the mixer on SDL's
// dummy device.
//
//   bench_audio --benchmark_filter=OneShot
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "BenchSupport.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "rooms/AudioManager.h"

namespace {


struct Hub {
  explicit Hub(ph::AudioMode mode) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ph::Log::SetLevel(ph::LogLevel::Off);
    ph::Audio::Close();
    ph::Audio::Open(mode);
    audio = AudioManager::Instances();
    // Warm: one channel made and returned once.
    audio->StopSound(audio->PlaySound(SoundType::click1, true, false));
  }
  ~Hub() { ph::Audio::Close(); }
  ph::World world;
  AudioManager* audio = nullptr;
};

void BM_OneShotWarm(benchmark::State& state) {
  Hub hub(state.range(0) ? ph::AudioMode::Device : ph::AudioMode::Simulated);
  uint64_t before = ph::bench::Allocations();
  for (auto _ : state) {
    AudioSourceItem* item = hub.audio->PlaySound(SoundType::click1, true, false);
    benchmark::DoNotOptimize(item);
    hub.audio->StopSound(item);
  }
  state.counters["allocs/op"] =
      benchmark::Counter(static_cast<double>(ph::bench::Allocations() - before), benchmark::Counter::kAvgIterations);
  state.counters["channels"] = static_cast<double>(hub.audio->GetNode()->ChildCount());
  state.SetLabel(ph::Audio::IsSimulated() ? "simulated" : "mixer");
}
BENCHMARK(BM_OneShotWarm)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The peer: a fresh node with its own source for every sound.
void BM_OneShotNewNode(benchmark::State& state) {
  Hub hub(state.range(0) ? ph::AudioMode::Device : ph::AudioMode::Simulated);
  ph::AudioClipPtr clip = hub.audio->myAudioClip[SoundType::click1];
  uint64_t before = ph::bench::Allocations();
  for (auto _ : state) {
    ph::Node* node = ph::Node::Create("OneShot", hub.audio->GetNode());
    ph::AudioSource* source = node->AddComponent<ph::AudioSource>();
    source->SetClip(clip);
    source->Play();
    ph::DestroyImmediate(node);
  }
  state.counters["allocs/op"] =
      benchmark::Counter(static_cast<double>(ph::bench::Allocations() - before), benchmark::Counter::kAvgIterations);
  state.SetLabel(ph::Audio::IsSimulated() ? "simulated" : "mixer");
}
BENCHMARK(BM_OneShotNewNode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace


BENCHMARK_MAIN();
