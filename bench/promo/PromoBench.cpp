// Promotion figures: opening an icon cache of 500 entries (index read and every icon decoded), a
// frame of a scrolling panel of 40 icons, and frames while downloads run through the queue of three.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "../../tests/support/PromoFixtureServer.h"
#include "BenchSupport.h"
#include "platform/core/World.h"
#include "platform/net/Http.h"
#include "platform/net/Sha1.h"
#include "platform/store/DataFolder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "promo/DorvoFMK.h"
#include "promo/MoreApps.h"
#include "promo/PromoIndex.h"
#include "promo/PromoServer.h"

using namespace ph;
namespace fs = std::filesystem;

namespace {

// This thread's CPU time: on a loaded machine a frame's wall time also counts the time others ran.
double ThreadCpuMs() {
  // The clock counts only the calling thread, so work done on other threads is left out. Seconds
  // and nanoseconds both go to milliseconds: 2 s and 500,000,000 ns give 2500.
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::string IconPng() {
  // A static local, so the picture is drawn and encoded once per process; later calls only copy
  // the bytes.
  static std::string bytes = [] {
    ph::test::PromoFixtureServer server;  // renders the invented apps' icons
    Texture2D t(128, 128);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) t.SetPixel(x, y, Color(x / 128.0f, y / 128.0f, 0.6f, 1));
    fs::path p = fs::temp_directory_path() / "promo-bench-icon.png";
    t.SavePng(p.string());
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    fs::remove(p);
    return s.str();
  }();
  return bytes;
}

void BM_OpenCacheOf500(benchmark::State& state) {
  bench::TempStore store("playhouse-promo-bench");
  DataFolder::SetOverride(store.Folder());
  World world;
  fs::create_directories(DorvoFMK::CachePaths::Icons());
  std::vector<DorvoFMK::IndexRecord> records;
  std::string png = IconPng();
  for (int i = 0; i < 500; ++i) {
    std::string remote = "https://promo.example/icons/app" + std::to_string(i) + ".png";
    // The record ties the hashed name to the remote address, and the picture below is written
    // under that same local name, so index and folder agree.
    records.push_back({Sha1Hex(remote), remote});
    // The temporary stream closes at the end of the statement, so each icon is complete on disk
    // before timing starts.
    std::ofstream(DorvoFMK::CachePaths::Icons() / records.back().local, std::ios::binary) << png;
  }
  DorvoFMK::WriteIndexFile(DorvoFMK::CachePaths::Index(), records);
  for (auto _ : state) {
    // Starting over each time makes DoInit do the whole load again instead of meeting the 500
    // icons of the previous pass.
    DorvoFMK::LocalFileManager::Reset();
    DorvoFMK::LocalFileManager::Instance().DoInit();
    if (DorvoFMK::LocalFileManager::Instance().ReadyCount() != 500) state.SkipWithError("not every icon read back");
  }
  DorvoFMK::LocalFileManager::Reset();
  DataFolder::SetOverride({});
}
BENCHMARK(BM_OpenCacheOf500)->Unit(benchmark::kMillisecond);

// A panel of 40 icons from the cache, its list moving every frame (scroll callbacks, reveal, layout).
void BM_ScrollPanelOf40(benchmark::State& state) {
  bench::TempStore store("playhouse-promo-bench");
  DataFolder::SetOverride(store.Folder());
  World world;
  auto ui = [](const char* name, Node* parent) {
    Node* n = Node::Create(name, parent);
    n->AddComponent<RectTransform>();
    return n;
  };
  Node* canvas = ui("Canvas", nullptr);
  canvas->AddComponent<Canvas>();
  Node* panel = ui("Panel", canvas);
  Node* viewport = ui("Viewport", panel);
  // With items 210 apart, a height of 1000 spans about five of the 40.
  viewport->GetComponent<RectTransform>()->SetSizeDelta({220, 1000});
  Node* content = ui("Content", viewport);
  auto* sr = panel->AddComponent<ScrollRect>();
  sr->viewport = viewport->GetComponent<RectTransform>();
  sr->content = content->GetComponent<RectTransform>();
  Node* tpl = ui("Tpl", panel);
  tpl->GetComponent<RectTransform>()->SetSizeDelta({200, 200});
  tpl->AddComponent<Button>();
  ui("icon", tpl)->AddComponent<Image>();
  tpl->SetActive(false);
  auto* wexa = panel->AddComponent<CPNS::WexaCp2025>();
  wexa->tpl = tpl;
  wexa->container = content;
  wexa->sr = sr;
  // The list as the server gives it, each icon already on the device.
  std::string list = R"({"baseUrl":"https://promo.example/icons/","apps":[)";
  // The comma goes before each entry but the first, and the closing brackets are added when the
  // list is handed over.
  for (int i = 0; i < 40; ++i) {
    list += std::string(i ? "," : "") + R"({"icon":"a)" + std::to_string(i) + R"(.png","link":"market://details?id=a","name":"A"})";
    // The key has to equal baseUrl plus the icon name in the list, or the panel would ask for a
    // different entry and find no ready sprite.
    auto entry = DorvoFMK::LocalFileManager::Instance().Get("https://promo.example/icons/a" + std::to_string(i) + ".png");
    entry->state = DorvoFMK::IconState::READY;
    entry->iconSpr = Sprite::Create(std::make_shared<Texture2D>(128, 128), Rect(0, 0, 128, 128));
  }
  DorvoFMK::PromoIconManager::Instance().Receive(list + "]}");
  // The items must exist before the loop below places them, and they are made from the received
  // list.
  world.StepFrames(3);
  for (size_t i = 0; i < wexa->items.size(); ++i)
    wexa->items[i].view->GetComponent<RectTransform>()->SetAnchoredPosition({0, -210.0f * i});
  // Kept across iterations: it runs 7, 14 and so on to 8001, the first value above 8000, then
  // returns to 0. The last item lies at -8190, so a pass covers nearly the whole list.
  float y = 0;
  for (auto _ : state) {
    y = y > 8000 ? 0 : y + 7;
    content->GetComponent<RectTransform>()->SetAnchoredPosition({0, y});
    // Invoked by hand so the scroll listeners run in every timed frame.
    sr->onValueChanged.Invoke({0, 0});
    world.Step();
  }
  // These singletons outlive the function, so the 40 prepared entries would otherwise still be
  // there for the next benchmark.
  DorvoFMK::LocalFileManager::Reset();
  DorvoFMK::PromoIconManager::Reset();
  DataFolder::SetOverride({});
}
BENCHMARK(BM_ScrollPanelOf40)->Unit(benchmark::kMicrosecond);

// Frames while 30 icons download from the fixture server through the queue (only the frame is timed).
void BM_FrameWhileDownloading(benchmark::State& state) {
  bench::TempStore store("playhouse-promo-bench");
  DataFolder::SetOverride(store.Folder());
  ph::test::PromoFixtureServer server;
  // The delay spreads the downloads over many frames: three at a time, 30 icons need ten rounds,
  // about 300 ms.
  server.SetIconDelayMs(30);
  CPNS::PromoServer::SetOverride(server.Base());
  // Declared outside the loop, so the maxima and totals cover all iterations together.
  double worst = 0, worstFirst = 0, worstCpu = 0;
  int frames = 0, overHalf = 0;
  int maxInFlight = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>();
    DorvoFMK::LocalFileManager::Reset();
    // Icons saved by the previous iteration would otherwise be found on disk and nothing would be
    // downloaded.
    fs::remove_all(DorvoFMK::CachePaths::Root());
    int got = 0;
    for (int i = 0; i < 30; ++i) {
      // Six apps serve 30 requests, and the query keeps the addresses distinct: i = 7 gives app 1
      // with n=7.
      auto e = DorvoFMK::LocalFileManager::Instance().Get(server.IconUrl(ph::test::PromoFixtureServer::kApps[i % 6]) +
                                                          "?n=" + std::to_string(i));
      // The callback holds a reference to got, which lives for one iteration only. Its argument is
      // ignored, so got counts calls, whatever they bring.
      e->GetIcon([&got](auto) { ++got; });
    }
    state.ResumeTiming();
    // A stalled download ends in the error below after ten seconds instead of looping forever.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int frame = 0;
    while (got < 30 && std::chrono::steady_clock::now() < until) {
      auto t0 = std::chrono::steady_clock::now();
      double c0 = ThreadCpuMs();
      world->Step();
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      worstCpu = std::max(worstCpu, ThreadCpuMs() - c0);
      ++frames;
      // Adds 1 for a frame of 0.6 ms and 0 for one of exactly 0.5. This count and the CPU maximum
      // include first frames; only the wall-time maxima are split.
      overHalf += ms > 0.5;
      // The first frame of a world starts the transfer machinery (and the world itself): told apart.
      if (frame++ == 0)
        worstFirst = std::max(worstFirst, ms);
      else
        worst = std::max(worst, ms);
      // Read after the step, so it is the number still loading at the end of the frame.
      maxInFlight = std::max(maxInFlight, static_cast<int>(DorvoFMK::DownloadManager::Instance().loading.size()));
      // The pause gives the transfers time to advance between frames. It is kept out of the
      // timing, though the ten-second limit still runs.
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      state.ResumeTiming();
    }
    if (got < 30) state.SkipWithError("downloads did not finish");
    state.PauseTiming();
    // The manager and then the world go while got is still in scope, and with the timer stopped so
    // that teardown is not measured.
    DorvoFMK::LocalFileManager::Reset();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["worst_frame_ms"] = worst;
  state.counters["worst_frame_cpu_ms"] = worstCpu;
  state.counters["frames"] = frames;
  state.counters["frames_over_0.5ms"] = overHalf;
  state.counters["first_frame_ms"] = worstFirst;
  state.counters["max_in_flight"] = maxInFlight;
  CPNS::PromoServer::SetOverride("");
  DataFolder::SetOverride({});
}
// A fixed count, because most of each iteration passes with the timer paused and the library would
// otherwise repeat it until enough timed work had built up.
BENCHMARK(BM_FrameWhileDownloading)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
