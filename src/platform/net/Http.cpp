// The transfers run on a network thread of their own, so socket work, TLS, name lookups and opening the
// download files never land in a frame. The main thread only hands jobs over and takes finished
// results, each through a locked queue, and wakes the network thread through an eventfd that curl
// polls beside its own sockets (so the frame makes no curl call at all).
//
// Everything a caller sees stays on the main thread: the table of pending requests, owners, callbacks.
// A result whose request is no longer in that table (cancelled, orphaned, torn down) is dropped when
// it arrives, which is what keeps "cancelled means never called back" true across the thread hop.
#include "platform/net/Http.h"

#include <curl/curl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace ph {
namespace {

enum class Kind { Text, File, Image };

constexpr int64_t kDeliverBudgetMicros = 250;

int64_t SteadyMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// The image type told by the first bytes, or nullptr.
const char* SniffImage(const std::string& b) {
  auto has = [&](size_t at, const char* sig, size_t n) { return b.size() >= at + n && b.compare(at, n, sig, n) == 0; };
  if (has(0, "\x89PNG\r\n\x1a\n", 8)) return "image/png";
  if (has(0, "\xff\xd8\xff", 3)) return "image/jpeg";
  if (has(0, "GIF87a", 6) || has(0, "GIF89a", 6)) return "image/gif";
  if (has(0, "RIFF", 4) && has(8, "WEBP", 4)) return "image/webp";
  if (has(0, "BM", 2) && b.size() >= 26) return "image/bmp";
  return nullptr;
}

// Handed to the network thread.
struct Job {
  uint64_t id = 0;
  Kind kind = Kind::Text;
  std::string url, path;
  size_t cap = 0;
  long connectTimeoutMs = 0, totalTimeoutMs = 0;
};

// Handed back.
struct Finished {
  uint64_t id = 0;
  HttpResult result;
};

// The main thread's record of a request.
struct Pending {
  HttpCallback done;
  Ref<Object> owner;
  bool hasOwner = false;
  std::string url;
};

// The network thread's record of a running transfer.
struct Transfer {
  uint64_t id = 0;
  Kind kind = Kind::Text;
  CURL* easy = nullptr;
  std::string url;
  size_t cap = 0;
  size_t received = 0;
  std::string path, tempPath;  // file downloads
  FILE* file = nullptr;
  bool tooLarge = false;
  bool writeFailed = false;
  HttpResult result;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

// Runs the curl multi handle. Only its queues are shared, under `mutex_`.
class NetThread {
 public:
  NetThread() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    asyncDns_ = (info->features & CURL_VERSION_ASYNCHDNS) != 0;
  }
  ~NetThread() {
    if (thread_.joinable()) {
      {
        std::lock_guard lock(mutex_);
        stop_ = true;
      }
      Wake();
      thread_.join();
    }
    for (auto& [id, t] : transfers_) Drop(*t);
    transfers_.clear();
    if (multi_) curl_multi_cleanup(multi_);
    if (wakeFd_ >= 0) close(wakeFd_);
  }

  bool AsyncDns() const { return asyncDns_; }

  // Starts the thread on first use; false when it cannot run.
  bool Ensure() {
    if (thread_.joinable()) return true;
    if (failed_) return false;
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    multi_ = wakeFd_ >= 0 ? curl_multi_init() : nullptr;
    if (!multi_) {
      failed_ = true;
      return false;
    }
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      failed_ = true;
      return false;
    }
    return true;
  }

  void Submit(Job job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    Wake();
  }

  void Cancel(uint64_t id) {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      cancels_.push_back(id);
    }
    Wake();
  }

  void CancelAll() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      jobs_.clear();  // not opened yet: nothing to clean up
      cancels_.clear();
      cancelAll_ = true;
      results_.clear();
    }
    Wake();
  }

  // Moves the results that arrived since the last call to the end of `out`.
  void TakeResults(std::vector<Finished>& out) {
    std::lock_guard lock(mutex_);
    if (results_.empty()) return;
    for (auto& f : results_) out.push_back(std::move(f));
    results_.clear();
  }

  void WaitForResult(int maxMillis) {
    std::unique_lock lock(mutex_);
    resultReady_.wait_for(lock, std::chrono::milliseconds(std::max(0, maxMillis)), [this] { return !results_.empty(); });
  }

 private:
  void Wake() {
    uint64_t one = 1;
    if (write(wakeFd_, &one, sizeof one) < 0) {
      // Only fails when the counter is full, and then a wake-up is already waiting.
    }
  }

  void Run() {
    std::vector<Job> jobs;
    std::vector<uint64_t> cancels;
    for (;;) {
      bool all = false;
      {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        jobs.swap(jobs_);
        cancels.swap(cancels_);
        all = cancelAll_;
        cancelAll_ = false;
      }
      if (all) {
        for (auto& [id, t] : transfers_) Drop(*t);
        transfers_.clear();
      }
      for (uint64_t id : cancels) {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) continue;  // finished already: its result is dropped on arrival
        Drop(*it->second);
        transfers_.erase(it);
      }
      cancels.clear();
      for (Job& job : jobs) Open(std::move(job));
      jobs.clear();

      int running = 0;
      curl_multi_perform(multi_, &running);
      CollectFinished();

      curl_waitfd wake{wakeFd_, CURL_WAIT_POLLIN, 0};
      curl_multi_poll(multi_, &wake, 1, 1000, nullptr);  // curl shortens this to its own next timer
      if (wake.revents) {
        uint64_t count = 0;
        if (read(wakeFd_, &count, sizeof count) < 0) {
          // Drained by an earlier read: nothing to do.
        }
      }
    }
  }

  void Open(Job job) {
    auto t = std::make_unique<Transfer>();
    t->id = job.id;
    t->kind = job.kind;
    t->url = std::move(job.url);
    t->cap = job.cap;
    if (t->kind == Kind::File) {
      t->path = std::move(job.path);
      t->tempPath = t->path + ".part" + std::to_string(t->id);
      t->file = std::fopen(t->tempPath.c_str(), "wb");
      if (!t->file) {
        std::string why = std::strerror(errno);
        t->tempPath.clear();
        Post(t->id, Failure("could not write " + t->path + ": " + why));
        return;
      }
    }
    if (!(t->easy = curl_easy_init())) {
      Drop(*t);
      Post(t->id, Failure("could not start a transfer"));
      return;
    }
    Configure(*t, job);
    CURLMcode mc = curl_multi_add_handle(multi_, t->easy);
    if (mc != CURLM_OK) {
      curl_easy_cleanup(t->easy);
      t->easy = nullptr;
      Drop(*t);
      Post(t->id, Failure(curl_multi_strerror(mc)));
      return;
    }
    uint64_t id = t->id;
    transfers_.emplace(id, std::move(t));
  }

  static HttpResult Failure(std::string error) {
    HttpResult r;
    r.error = std::move(error);
    return r;
  }

  void Post(uint64_t id, HttpResult result) {
    {
      std::lock_guard lock(mutex_);
      results_.push_back({id, std::move(result)});
    }
    resultReady_.notify_all();
  }

  static void Configure(Transfer& t, const Job& job) {
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &NetThread::OnWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, job.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.cap));
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 8L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip");  // brotli and zstd decoders cost far more to set up
    curl_easy_setopt(e, CURLOPT_USERAGENT, "playhouse/0.1");
  }

  // Frees the transfer and any temporary file.
  void Drop(Transfer& t) {
    if (t.easy) {
      curl_multi_remove_handle(multi_, t.easy);
      curl_easy_cleanup(t.easy);
      t.easy = nullptr;
    }
    if (t.file) std::fclose(t.file);
    t.file = nullptr;
    if (!t.tempPath.empty()) unlink(t.tempPath.c_str());
    t.tempPath.clear();
  }

  void CollectFinished() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
      Finish(*t, msg->data.result);
      curl_multi_remove_handle(multi_, t->easy);
      curl_easy_cleanup(t->easy);
      t->easy = nullptr;
      uint64_t id = t->id;
      Post(id, std::move(t->result));
      transfers_.erase(id);
    }
  }

  static void Finish(Transfer& t, CURLcode code) {
    HttpResult& res = t.result;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &res.status);
    char* type = nullptr;
    if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) res.contentType = type;
    if (t.file) {
      if (std::fclose(t.file) != 0) t.writeFailed = true;
      t.file = nullptr;
    }
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      res.error = "body larger than " + std::to_string(t.cap) + " bytes";
      res.body.clear();
    } else if (t.writeFailed) {
      res.error = "could not write " + t.path;
    } else if (code != CURLE_OK) {
      res.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
    } else if (res.status < 200 || res.status >= 300) {
      res.error = "HTTP " + std::to_string(res.status);
    } else if (t.kind == Kind::Image) {
      if (const char* sniffed = SniffImage(res.body))
        res.contentType = sniffed;
      else
        res.error = "not an image" + (res.contentType.empty() ? "" : " (" + res.contentType + ")");
    } else if (t.kind == Kind::File) {
      if (std::rename(t.tempPath.c_str(), t.path.c_str()) != 0)
        res.error = "could not write " + t.path + ": " + std::strerror(errno);
      else
        t.tempPath.clear();
    }
    res.ok = res.error.empty();
    if (!t.tempPath.empty()) unlink(t.tempPath.c_str());
    t.tempPath.clear();
  }

  static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (n > t->cap - t->received) {
      t->tooLarge = true;
      return 0;  // aborts the transfer
    }
    t->received += n;
    if (t->file) {
      if (std::fwrite(data, 1, n, t->file) != n) {
        t->writeFailed = true;
        return 0;
      }
    } else {
      t->result.body.append(data, n);
    }
    return n;
  }

  // Shared with the main thread.
  std::mutex mutex_;
  std::condition_variable resultReady_;
  std::vector<Job> jobs_;
  std::vector<uint64_t> cancels_;
  std::vector<Finished> results_;
  bool cancelAll_ = false;
  bool stop_ = false;

  // The network thread's own, once it runs.
  CURLM* multi_ = nullptr;
  std::unordered_map<uint64_t, std::unique_ptr<Transfer>> transfers_;

  int wakeFd_ = -1;
  bool asyncDns_ = true;
  bool failed_ = false;
  std::thread thread_;
};

// The main thread's side.
class Engine {
 public:
  Engine() {
    if (!net_.AsyncDns())
      Log::Warning("libcurl resolves names synchronously: a slow DNS lookup will hold up other downloads");
  }

  HttpHandle Start(Kind kind, std::string url, std::string path, HttpCallback done, Ref<Object> owner) {
    HookIntoWorld();
    uint64_t id = nextId_++;
    Pending& p = pending_[id];
    p.done = std::move(done);
    p.owner = owner;
    p.hasOwner = static_cast<bool>(owner);
    p.url = url;
    if (p.hasOwner) owned_.push_back(id);
    HttpHandle handle{id};

    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) {
      FailEarly(id, "only http and https addresses are fetched");
      return handle;
    }
    if (!net_.Ensure()) {
      FailEarly(id, "could not start a transfer");
      return handle;
    }
    Job job;
    job.id = id;
    job.kind = kind;
    job.url = std::move(url);
    job.path = std::move(path);
    job.cap = kind == Kind::Text ? limits_.textCapBytes : limits_.binaryCapBytes;
    job.connectTimeoutMs = limits_.connectTimeoutMs;
    job.totalTimeoutMs = limits_.totalTimeoutMs;
    Log::Debug("http: GET " + job.url);
    net_.Submit(std::move(job));
    return handle;
  }

  void Cancel(uint64_t id) {
    if (pending_.erase(id) == 0) return;
    net_.Cancel(id);
  }

  void CancelAll() {
    pending_.clear();
    owned_.clear();
    finished_.clear();
    net_.CancelAll();
  }

  bool IsPending(uint64_t id) const { return pending_.count(id) != 0; }
  int PendingCount() const { return static_cast<int>(pending_.size()); }

  void Pump() {
    if (pumping_) return;  // a callback that pumps again does nothing
    pumping_ = true;
    const int64_t deadline = SteadyMicros() + kDeliverBudgetMicros;
    DropOrphans();
    net_.TakeResults(finished_);
    Deliver([deadline] { return SteadyMicros() < deadline; });
    pumping_ = false;
  }

  void Wait(int maxMillis) {
    if (!finished_.empty() || pending_.empty()) return;
    net_.WaitForResult(maxMillis);
  }

  HttpLimits limits_;

 private:
  void HookIntoWorld() {
    World* w = World::Current();
    if (!w || w == hooked_) return;
    hooked_ = w;
    w->AddPhaseHook(Phase::Input, [this] { Pump(); });
    w->AddShutdownHook([this, w] {
      CancelAll();
      if (hooked_ == w) hooked_ = nullptr;
    });
  }

  // A request that never reaches the network: its failure waits for the next pump.
  void FailEarly(uint64_t id, std::string error) {
    HttpResult r;
    r.error = std::move(error);
    finished_.push_back({id, std::move(r)});
  }

  static bool OwnerGone(const Pending& p) {
    if (!p.hasOwner) return false;
    Object* o = p.owner.Get();
    return !o || o->IsDestroyPending();
  }

  void DropOrphans() {
    size_t kept = 0;
    for (uint64_t id : owned_) {
      auto it = pending_.find(id);
      if (it == pending_.end()) continue;  // delivered or cancelled
      if (OwnerGone(it->second)) {
        Cancel(id);
        continue;
      }
      owned_[kept++] = id;
    }
    owned_.resize(kept);
  }

  // Calls back in completion order; at least one per pump, the rest while the budget lasts.
  // Requests started by callbacks are delivered on a later pump.
  template <class InBudget>
  void Deliver(const InBudget& inBudget) {
    if (finished_.empty()) return;
    delivering_.swap(finished_);
    size_t i = 0;
    for (; i < delivering_.size(); ++i) {
      if (i > 0 && !inBudget()) break;
      auto it = pending_.find(delivering_[i].id);
      if (it == pending_.end()) continue;  // cancelled, by an earlier callback or before it finished
      Pending p = std::move(it->second);
      pending_.erase(it);
      HttpResult& result = delivering_[i].result;
      if (!result.ok) Log::Debug("http: " + p.url + ": " + result.error);
      if (OwnerGone(p) || !p.done) continue;
      p.done(std::move(result));
    }
    // What is left goes first next time, ahead of anything finished meanwhile.
    finished_.insert(finished_.begin(), std::make_move_iterator(delivering_.begin() + static_cast<std::ptrdiff_t>(i)),
                     std::make_move_iterator(delivering_.end()));
    delivering_.clear();
  }

  NetThread net_;
  std::unordered_map<uint64_t, Pending> pending_;
  std::vector<uint64_t> owned_;          // requests with an owner, checked every pump
  std::vector<Finished> finished_;       // results waiting for delivery, in completion order
  std::vector<Finished> delivering_;
  uint64_t nextId_ = 1;
  World* hooked_ = nullptr;
  bool pumping_ = false;
};

Engine& TheEngine() {
  static Engine engine;
  return engine;
}

}  // namespace

HttpHandle Http::GetText(std::string url, HttpCallback done, Ref<Object> owner) {
  return TheEngine().Start(Kind::Text, std::move(url), {}, std::move(done), owner);
}

HttpHandle Http::DownloadFile(std::string url, std::string path, HttpCallback done, Ref<Object> owner) {
  return TheEngine().Start(Kind::File, std::move(url), std::move(path), std::move(done), owner);
}

HttpHandle Http::GetImageBytes(std::string url, HttpCallback done, Ref<Object> owner) {
  return TheEngine().Start(Kind::Image, std::move(url), {}, std::move(done), owner);
}

void Http::Cancel(HttpHandle handle) { TheEngine().Cancel(handle.id); }
void Http::CancelAll() { TheEngine().CancelAll(); }
bool Http::IsPending(HttpHandle handle) { return TheEngine().IsPending(handle.id); }
int Http::PendingCount() { return TheEngine().PendingCount(); }
void Http::Pump() { TheEngine().Pump(); }
void Http::Wait(int maxMillis) { TheEngine().Wait(maxMillis); }
void Http::SetLimits(const HttpLimits& limits) { TheEngine().limits_ = limits; }
const HttpLimits& Http::Limits() { return TheEngine().limits_; }

}  // namespace ph
