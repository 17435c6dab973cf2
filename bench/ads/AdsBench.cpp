// The per-frame hand-over of ad notices to the main thread: the drain with nothing queued and with 100
// notices queued (each notice as the SDK's are: a handle and an error text), and how many frames a
// notice from the SDK thread takes to reach its game-side callback.
//
//   bench_ads --benchmark_filter=Drain
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "BenchSupport.h"
#include "ads/AdMobInterstitialAds.h"
#include "ads/AdsMainThread.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/sdk/Ads.h"
#include "platform/sdk/Consent.h"
#include "platform/store/DataFolder.h"

namespace {

void BM_DrainEmpty(benchmark::State& state) {
  AdsMainThread::Clear();
  for (auto _ : state) benchmark::DoNotOptimize(AdsMainThread::Drain());
}
BENCHMARK(BM_DrainEmpty);

void BM_Drain100(benchmark::State& state) {
  AdsMainThread::Clear();
  int seen = 0;
  auto token = std::make_shared<int>(1);
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i)
      AdsMainThread::Post([&seen, token, error = std::string("Network error (flaky).")] {
        seen += static_cast<int>(error.size()) > 0 ? *token : 0;
      });
    auto t0 = std::chrono::steady_clock::now();
    int n = AdsMainThread::Drain();
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    benchmark::DoNotOptimize(n);
  }
  benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_Drain100)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Frames from the SDK thread's close notice to the game's callback (the target is at most 1).
void BM_NoticeToCallbackFrames(benchmark::State& state) {
  ph::Log::SetLevel(ph::LogLevel::Off);
  ph::bench::TempStore store;
  ph::DataFolder::SetOverride(store.Folder());
  ph::World world(60);
  ph::ads::AdsStandIn::Reset();
  ph::consent::ConsentStandIn::SetRegion(ph::consent::Region::Other);
  AdMobInterstitialAds::InitAdmobUMP(true);
  for (int i = 0; i < 3; ++i) world.Step();
  auto* ads = AdMobInterstitialAds::Instances();
  ads->InitInterstitialAds(1);
  int64_t frames = 0, samples = 0, worst = 0;
  for (auto _ : state) {
    ph::ads::AdsStandIn::WaitIdle();
    world.Step();
    ads->NoAds = false;
    bool ran = false;
    ads->ShowAds([&ran] { ran = true; });
    if (!ph::ads::AdsStandIn::CloseShowing()) continue;
    ph::ads::AdsStandIn::WaitIdle();  // the SDK thread has told its notice
    int64_t n = 0;
    while (!ran && n < 10) {
      world.Step();
      ++n;
    }
    frames += n;
    worst = std::max(worst, n);
    ++samples;
  }
  state.counters["frames_avg"] = samples ? static_cast<double>(frames) / static_cast<double>(samples) : 0;
  state.counters["frames_worst"] = static_cast<double>(worst);
  ph::ads::AdsStandIn::Reset();
  AdMobInterstitialAds::isInitMobileAdsSDK = false;
  ph::DataFolder::SetOverride({});
}
BENCHMARK(BM_NoticeToCallbackFrames)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
