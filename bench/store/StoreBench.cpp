// One committed preference write (WAL, synchronous FULL): the cost of a save point on this disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/PrefsStore.h"

namespace {
namespace fs = std::filesystem;

// On the disk the real data folder would be on (not a RAM disk), or the bench measures nothing.
fs::path MakeFolder() {
  std::string pattern = (fs::temp_directory_path() / "playhouse-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// A saved record of the usual size, rewritten whole as the game does.
const std::string kRecord =
    R"({"firstInGame":false,"OpenGameTimes":2,"GetInRoom":14,"isClose":true,"unlockSuites":{"Princess_Room":)"
    R"(["bed","desk"],"Sports_Room":[],"Ins_Room":[],"Ocean_Room":[],"Space_Room":[],"Royal_Room":[],)"
    R"("Ice_Room":[],"Bopu_Room":[]},"finishenArea":{"sofa":["a1","a2","a3"]},"hitScale":false,)"
    R"("wentInScene":[1,2,3,5],"InPaintSceneTimes":3,"dateVersion":2,"storeVersion_ios":"0.0.1"})";

void CommittedSetString(benchmark::State& state) {
  fs::path folder = MakeFolder();
  if (!ph::PrefsStore::Open(folder)) {
    state.SkipWithError("could not open the store");
    return;
  }
  std::vector<double> micros;
  int n = 0;
  for (auto _ : state) {
    std::string value = kRecord + std::to_string(n++);  // a real change each time
    auto start = std::chrono::steady_clock::now();
    bool ok = ph::PrefsStore::SetString("data", value);
    auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ok);
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p90_us"] = micros[micros.size() * 9 / 10];
  ph::PrefsStore::Close();
  fs::remove_all(folder);
}
BENCHMARK(CommittedSetString)->Iterations(200)->Unit(benchmark::kMicrosecond);

void GetString(benchmark::State& state) {
  fs::path folder = MakeFolder();
  if (!ph::PrefsStore::Open(folder) || !ph::PrefsStore::SetString("data", kRecord)) {
    state.SkipWithError("could not open the store");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ph::PrefsStore::GetString("data"));
  ph::PrefsStore::Close();
  fs::remove_all(folder);
}
BENCHMARK(GetString)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
