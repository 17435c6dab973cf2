// Frame cost with 200 HTTP requests in flight to a slow local server, frames paced at 60 Hz.
// Only World::Step is timed (manual time); the wait for the next frame is not.
// Peer: the same transfers driven by curl_multi_perform each frame, the loop most code starts with.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/core/World.h"
#include "platform/net/Http.h"

using namespace ph;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kInFlight = 200;
constexpr auto kFrame = std::chrono::microseconds(16667);

// "/trickle": 25 pieces of 512 bytes, 20 ms apart (0.5 s per answer, data arriving every frame).
// "/wait": the whole answer after 2 s (connections held open, nothing to read).
class SlowServer {
 public:
  SlowServer() {
    server_.new_task_queue = [] { return new httplib::ThreadPool(kInFlight + 32); };
    server_.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [n = 0](size_t, httplib::DataSink& sink) mutable {
        if (n++ == 25) {
          sink.done();
          return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::string piece(512, 'x');
        return sink.write(piece.data(), piece.size());
      });
    });
    server_.Get("/wait", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::seconds(2));
      res.set_content("done", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~SlowServer() {
    server_.stop();
    thread_.join();
  }
  std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

SlowServer& Server() {
  static SlowServer server;
  return server;
}

// Runs paced frames; `frame` is the timed part. Reports the mean (benchmark time) and the worst frame.
template <class Frame>
void PacedFrames(benchmark::State& state, Frame&& frame) {
  double worst = 0;
  auto next = Clock::now();
  for (auto _ : state) {
    next += kFrame;
    std::this_thread::sleep_until(next);
    auto t0 = Clock::now();
    frame();
    double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    worst = std::max(worst, secs);
    state.SetIterationTime(secs);
  }
  state.counters["worst_ms"] = worst * 1000;
}

// Keeps kInFlight requests running: each completion starts the next one.
struct Refiller {
  std::string url;
  int completed = 0;
  int failed = 0;
  void Start() {
    Http::GetText(url, [this](HttpResult r) {
      ++completed;
      if (!r.ok) ++failed;
      Start();
    });
  }
};

void FrameWithRequests(benchmark::State& state, const char* path) {
  World w;
  Refiller refill{Server().Url(path)};
  for (int i = 0; i < kInFlight; ++i) refill.Start();
  // Warm-up: let every connection be made (the server's listen backlog is small) before measuring.
  for (auto end = Clock::now() + std::chrono::milliseconds(1500); Clock::now() < end;) {
    Http::Wait(5);
    w.Step();
  }
  refill.completed = refill.failed = 0;
  PacedFrames(state, [&] { w.Step(); });
  state.counters["in_flight"] = Http::PendingCount();
  state.counters["completed"] = refill.completed;
  state.counters["failed"] = refill.failed;
  Http::CancelAll();
}

}  // namespace

static void BM_FrameNoRequests(benchmark::State& state) {
  World w;
  PacedFrames(state, [&] { w.Step(); });
}
BENCHMARK(BM_FrameNoRequests)->UseManualTime()->Iterations(60)->Unit(benchmark::kMicrosecond);

static void BM_Frame200Trickling(benchmark::State& state) { FrameWithRequests(state, "/trickle"); }
BENCHMARK(BM_Frame200Trickling)->UseManualTime()->Iterations(240)->Unit(benchmark::kMicrosecond);

static void BM_Frame200Waiting(benchmark::State& state) { FrameWithRequests(state, "/wait"); }
BENCHMARK(BM_Frame200Waiting)->UseManualTime()->Iterations(240)->Unit(benchmark::kMicrosecond);

// Peer: curl_multi_perform over the same 200 trickling transfers.
static void BM_Peer_MultiPerform200Trickling(benchmark::State& state) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  CURLM* multi = curl_multi_init();
  std::string url = Server().Url("/trickle");
  auto sink = +[](char*, size_t size, size_t n, void*) { return size * n; };
  std::unordered_set<CURL*> live;
  auto add = [&] {
    CURL* e = curl_easy_init();
    live.insert(e);
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, sink);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_multi_add_handle(multi, e);
  };
  auto frame = [&] {
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      CURL* e = m->easy_handle;
      curl_multi_remove_handle(multi, e);
      curl_easy_cleanup(e);
      live.erase(e);
      add();
    }
  };
  for (int i = 0; i < kInFlight; ++i) add();
  for (auto end = Clock::now() + std::chrono::milliseconds(1500); Clock::now() < end;) {
    curl_multi_wait(multi, nullptr, 0, 5, nullptr);
    frame();
  }
  PacedFrames(state, frame);
  for (CURL* e : live) {
    curl_multi_remove_handle(multi, e);
    curl_easy_cleanup(e);
  }
  curl_multi_cleanup(multi);
}
BENCHMARK(BM_Peer_MultiPerform200Trickling)->UseManualTime()->Iterations(240)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
