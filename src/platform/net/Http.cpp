// The transfers run on curl's socket interface: curl tells us which sockets it waits on (kept in an
// epoll set) and when its next timer is due; each pump asks epoll, with a zero timeout, which sockets
// are ready and hands curl only those. Idle transfers therefore cost nothing per frame, however many
// are in flight (curl_multi_perform would visit every transfer every frame).
//
// The pump works within a time budget: ready sockets, new transfers and deliveries left over when it is
// spent wait for the next frame (epoll is level-triggered, so nothing is lost). Curl's timers always
// run, so timeouts fire on time.
#include "platform/net/Http.h"

#include <curl/curl.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace ph {
namespace {

enum class Kind { Text, File, Image };

constexpr int64_t kPumpBudgetMicros = 250;
constexpr int kMaxStartsPerPump = 1;  // connecting and sending a request costs up to a tenth of a millisecond

struct Request {
  uint64_t id = 0;
  Kind kind = Kind::Text;
  CURL* easy = nullptr;
  bool added = false;  // easy is in the multi handle
  HttpCallback done;
  Ref<Object> owner;
  bool hasOwner = false;
  size_t ownedSlot = 0;  // index in Engine::owned_ when hasOwner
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

class Engine {
 public:
  Engine() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (!(info->features & CURL_VERSION_ASYNCHDNS))
      Log::Warning("libcurl resolves names synchronously: a slow DNS lookup will stall the frame");
  }
  ~Engine() {
    for (auto& [id, r] : requests_) Drop(*r);
    requests_.clear();
    if (multi_) curl_multi_cleanup(multi_);
    if (epoll_ >= 0) close(epoll_);
  }

  HttpHandle Start(Kind kind, std::string url, std::string path, HttpCallback done, Ref<Object> owner) {
    HookIntoWorld();
    auto r = std::make_unique<Request>();
    r->id = nextId_++;
    r->kind = kind;
    r->done = std::move(done);
    r->owner = owner;
    r->hasOwner = static_cast<bool>(owner);
    r->url = std::move(url);
    r->cap = kind == Kind::Text ? limits_.textCapBytes : limits_.binaryCapBytes;
    HttpHandle handle{r->id};
    Request& req = *r;
    requests_.emplace(handle.id, std::move(r));
    if (req.hasOwner) {
      req.ownedSlot = owned_.size();
      owned_.push_back(&req);
    }

    if (!StartsWithNoCase(req.url, "http://") && !StartsWithNoCase(req.url, "https://")) {
      FailEarly(req, "only http and https addresses are fetched");
      return handle;
    }
    if (kind == Kind::File) {
      req.path = std::move(path);
      req.tempPath = req.path + ".part" + std::to_string(req.id);
      req.file = std::fopen(req.tempPath.c_str(), "wb");
      if (!req.file) {
        std::string why = std::strerror(errno);
        req.tempPath.clear();
        FailEarly(req, "could not write " + req.path + ": " + why);
        return handle;
      }
    }
    if (!EnsureMulti() || !(req.easy = curl_easy_init())) {
      FailEarly(req, "could not start a transfer");
      return handle;
    }
    Configure(req);
    starting_.push_back(req.id);  // joins the multi handle in a pump
    Log::Debug("http: GET " + req.url);
    return handle;
  }

  void Cancel(uint64_t id) {
    auto it = requests_.find(id);
    if (it == requests_.end()) return;
    Drop(*Take(it));
  }

  void CancelAll() {
    for (auto& [id, r] : requests_) Drop(*r);
    requests_.clear();
    owned_.clear();
    finished_.clear();
    starting_.clear();
  }

  bool IsPending(uint64_t id) const { return requests_.count(id) != 0; }
  int PendingCount() const { return static_cast<int>(requests_.size()); }

  void Pump() {
    if (pumping_) return;  // a callback that pumps again does nothing
    pumping_ = true;
    const int64_t deadline = SteadyMicros() + kPumpBudgetMicros;
    auto inBudget = [deadline] { return SteadyMicros() < deadline; };
    DropOrphans();
    if (multi_) {
      AdmitNew();  // their connects run in this pump's timer step
      int running = 0;
      for (bool more = true; more && inBudget();) {
        int n = epoll_wait(epoll_, events_, kMaxEvents, 0);
        more = n == kMaxEvents;
        for (int i = 0; i < n; ++i) {
          if (i > 0 && !inBudget()) {
            more = false;
            break;
          }
          uint32_t ev = events_[i].events;
          int mask = 0;
          if (ev & (EPOLLIN | EPOLLHUP | EPOLLRDHUP)) mask |= CURL_CSELECT_IN;
          if (ev & EPOLLOUT) mask |= CURL_CSELECT_OUT;
          if (ev & EPOLLERR) mask |= CURL_CSELECT_ERR;
          curl_multi_socket_action(multi_, events_[i].data.fd, mask, &running);
        }
      }
      // Timers: connects, timeouts, retries. A timer set to "now" while handling one runs in the same pump.
      for (int i = 0; i < 4 && timerDue_ >= 0 && timerDue_ <= SteadyMicros(); ++i) {
        timerDue_ = -1;
        curl_multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running);
      }
      CollectFinished();
    }
    Deliver(inBudget);
    pumping_ = false;
  }

  void Wait(int maxMillis) {
    if (!finished_.empty() || !starting_.empty() || requests_.empty()) return;
    int timeout = std::max(0, maxMillis);
    if (timerDue_ >= 0) {
      int64_t untilTimer = (timerDue_ - SteadyMicros() + 999) / 1000;
      timeout = static_cast<int>(std::clamp<int64_t>(untilTimer, 0, timeout));
    }
    if (epoll_ >= 0) epoll_wait(epoll_, events_, 1, timeout);
  }

  HttpLimits limits_;

 private:
  static constexpr int kMaxEvents = 64;

  bool EnsureMulti() {
    if (multi_) return true;
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) return false;
    multi_ = curl_multi_init();
    if (!multi_) return false;
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &Engine::OnSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &Engine::OnTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    return true;
  }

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

  void Configure(Request& r) {
    CURL* e = r.easy;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &r);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Engine::OnWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r.errorBuffer);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.cap));
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 8L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip");  // brotli and zstd decoders cost far more to set up
    curl_easy_setopt(e, CURLOPT_USERAGENT, "playhouse/0.1");
  }

  // New transfers join the multi handle a few per pump; their timeouts count from then.
  void AdmitNew() {
    size_t taken = 0;
    for (; taken < starting_.size() && static_cast<int>(taken) < kMaxStartsPerPump; ++taken) {
      auto it = requests_.find(starting_[taken]);
      if (it == requests_.end()) continue;  // cancelled meanwhile
      Request& r = *it->second;
      CURLMcode mc = curl_multi_add_handle(multi_, r.easy);
      if (mc != CURLM_OK) {
        curl_easy_cleanup(r.easy);
        r.easy = nullptr;
        FailEarly(r, curl_multi_strerror(mc));
        continue;
      }
      r.added = true;
    }
    starting_.erase(starting_.begin(), starting_.begin() + static_cast<std::ptrdiff_t>(taken));
  }

  // A request that never reaches the network: its failure waits for the next pump.
  void FailEarly(Request& r, std::string error) {
    if (r.file) std::fclose(r.file);
    r.file = nullptr;
    if (!r.tempPath.empty()) unlink(r.tempPath.c_str());
    r.tempPath.clear();
    r.result.ok = false;
    r.result.error = std::move(error);
    finished_.push_back(r.id);
  }

  // Frees the transfer and any temporary file; the callback is not called.
  void Drop(Request& r) {
    if (r.easy) {
      if (r.added) curl_multi_remove_handle(multi_, r.easy);
      curl_easy_cleanup(r.easy);
      r.easy = nullptr;
      r.added = false;
    }
    if (r.file) std::fclose(r.file);
    r.file = nullptr;
    if (!r.tempPath.empty()) unlink(r.tempPath.c_str());
    r.tempPath.clear();
  }

  // Removes the request from the tables and hands it over.
  std::unique_ptr<Request> Take(std::unordered_map<uint64_t, std::unique_ptr<Request>>::iterator it) {
    std::unique_ptr<Request> r = std::move(it->second);
    requests_.erase(it);
    if (r->hasOwner) {
      Request* last = owned_.back();
      owned_[r->ownedSlot] = last;
      last->ownedSlot = r->ownedSlot;
      owned_.pop_back();
    }
    return r;
  }

  static bool OwnerGone(const Request& r) {
    if (!r.hasOwner) return false;
    Object* o = r.owner.Get();
    return !o || o->IsDestroyPending();
  }

  void DropOrphans() {
    orphans_.clear();
    for (const Request* r : owned_)
      if (OwnerGone(*r)) orphans_.push_back(r->id);
    for (uint64_t id : orphans_) Cancel(id);
  }

  void CollectFinished() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Request* r = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
      CURLcode code = msg->data.result;
      Finish(*r, code);
      curl_multi_remove_handle(multi_, r->easy);
      curl_easy_cleanup(r->easy);
      r->easy = nullptr;
      r->added = false;
      finished_.push_back(r->id);
    }
  }

  void Finish(Request& r, CURLcode code) {
    HttpResult& res = r.result;
    curl_easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &res.status);
    char* type = nullptr;
    if (curl_easy_getinfo(r.easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) res.contentType = type;
    if (r.file) {
      if (std::fclose(r.file) != 0) r.writeFailed = true;
      r.file = nullptr;
    }
    if (r.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      res.error = "body larger than " + std::to_string(r.cap) + " bytes";
      res.body.clear();
    } else if (r.writeFailed) {
      res.error = "could not write " + r.path;
    } else if (code != CURLE_OK) {
      res.error = r.errorBuffer[0] ? r.errorBuffer : curl_easy_strerror(code);
    } else if (res.status < 200 || res.status >= 300) {
      res.error = "HTTP " + std::to_string(res.status);
    } else if (r.kind == Kind::Image) {
      if (const char* sniffed = SniffImage(res.body))
        res.contentType = sniffed;
      else
        res.error = "not an image" + (res.contentType.empty() ? "" : " (" + res.contentType + ")");
    } else if (r.kind == Kind::File) {
      if (std::rename(r.tempPath.c_str(), r.path.c_str()) != 0)
        res.error = "could not write " + r.path + ": " + std::strerror(errno);
      else
        r.tempPath.clear();
    }
    res.ok = res.error.empty();
    if (!r.tempPath.empty()) unlink(r.tempPath.c_str());
    r.tempPath.clear();
    if (!res.ok) Log::Debug("http: " + r.url + ": " + res.error);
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
      auto it = requests_.find(delivering_[i]);
      if (it == requests_.end()) continue;  // cancelled by an earlier callback
      std::unique_ptr<Request> r = Take(it);
      if (OwnerGone(*r) || !r->done) continue;
      r->done(std::move(r->result));
    }
    // What is left goes first next time, ahead of anything finished meanwhile.
    finished_.insert(finished_.begin(), delivering_.begin() + static_cast<std::ptrdiff_t>(i), delivering_.end());
    delivering_.clear();
  }

  static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<Request*>(user);
    size_t n = size * count;
    if (n > r->cap - r->received) {
      r->tooLarge = true;
      return 0;  // aborts the transfer
    }
    r->received += n;
    if (r->file) {
      if (std::fwrite(data, 1, n, r->file) != n) {
        r->writeFailed = true;
        return 0;
      }
    } else {
      r->result.body.append(data, n);
    }
    return n;
  }

  static int OnSocket(CURL*, curl_socket_t s, int what, void* user, void* socketp) {
    auto* e = static_cast<Engine*>(user);
    if (what == CURL_POLL_REMOVE) {
      if (socketp) epoll_ctl(e->epoll_, EPOLL_CTL_DEL, s, nullptr);  // may already be closed: fine
      curl_multi_assign(e->multi_, s, nullptr);
      return 0;
    }
    epoll_event ev{};
    ev.events = ((what & CURL_POLL_IN) ? EPOLLIN : 0u) | ((what & CURL_POLL_OUT) ? EPOLLOUT : 0u);
    ev.data.fd = s;
    if (socketp) {
      if (epoll_ctl(e->epoll_, EPOLL_CTL_MOD, s, &ev) != 0 && errno == ENOENT)
        epoll_ctl(e->epoll_, EPOLL_CTL_ADD, s, &ev);
    } else {
      if (epoll_ctl(e->epoll_, EPOLL_CTL_ADD, s, &ev) != 0 && errno == EEXIST)
        epoll_ctl(e->epoll_, EPOLL_CTL_MOD, s, &ev);
      curl_multi_assign(e->multi_, s, e);  // marks the socket as watched
    }
    return 0;
  }

  static int OnTimer(CURLM*, long timeoutMs, void* user) {
    auto* e = static_cast<Engine*>(user);
    e->timerDue_ = timeoutMs < 0 ? -1 : SteadyMicros() + int64_t{timeoutMs} * 1000;
    return 0;
  }

  CURLM* multi_ = nullptr;
  int epoll_ = -1;
  epoll_event events_[kMaxEvents] = {};
  std::unordered_map<uint64_t, std::unique_ptr<Request>> requests_;
  std::vector<Request*> owned_;        // requests with an owner, checked every pump
  std::vector<uint64_t> starting_;     // configured, waiting to join the multi handle
  std::vector<uint64_t> finished_;     // results waiting for delivery, in completion order
  std::vector<uint64_t> delivering_;
  std::vector<uint64_t> orphans_;
  int64_t timerDue_ = -1;  // steady clock, microseconds; -1 = no timer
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
