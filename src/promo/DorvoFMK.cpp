/*
 * Keeps promotion icons and server answers on the device and downloads the icons it lacks.
 * LocalFileManager reads the index once, decodes the listed icons on several threads and hands out
 * one CachedFile per address. An entry that is not ready goes through DownloadManager, which
 * limits how many load at once. The downloaded bytes are decoded and written on DiskWorker's
 * single thread, and the result returns through Drain to CachedFile::Finish, which wakes the
 * waiting callbacks and has the index written again. FetchAnswer takes JSON from the server or,
 * failing that, the copy AnswerCache kept, and PromoIconManager turns it into the more-apps list.
 * Cache entries and queues have no locks, so worker jobs must not touch them.
 */
#include "promo/DorvoFMK.h"

#include <SDL_image.h>
#include <png.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

#include "parents/AppPackage.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/net/Sha1.h"
#include "platform/render/Texture.h"
#include "platform/store/DataFolder.h"
#include "promo/Lazy.h"
#include "promo/PromoIndex.h"
#include "promo/PromoServer.h"

namespace DorvoFMK {

namespace fs = std::filesystem;

namespace {

// Copies a decoded picture into a texture; null (and `error`) when it is no icon.
std::shared_ptr<ph::Texture2D> TextureOf(SDL_Surface* loaded, std::string& error) {
  // Takes over the surface and frees it on every path. Null is accepted, so the result of
  // IMG_Load_RW can be passed in unchecked.
  if (!loaded) {
    error = IMG_GetError();
    return nullptr;
  }
  // One pixel becomes one 32-bit word here, which is what lets the loop below copy rows as
  // ph::Pixel32.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!s) {
    error = SDL_GetError();
    return nullptr;
  }
  std::shared_ptr<ph::Texture2D> tex;
  // Each side must be 1 to 4096 pixels. At four bytes a pixel the largest picture takes 4096 x
  // 4096 x 4 bytes, or 64 MiB.
  if (s->w > 0 && s->h > 0 && s->w <= 4096 && s->h <= 4096) {
    tex = std::make_shared<ph::Texture2D>(s->w, s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
      // Pitch counts bytes and may include padding after the pixels, so the source row is found by
      // pitch while the texture's rows are packed. With a width of 3, row 2 starts at pixel 6 of
      // the texture, wherever it starts in the surface.
      const auto* row = reinterpret_cast<const ph::Pixel32*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      std::copy(row, row + s->w, tex->RawRows() + static_cast<size_t>(y) * s->w);
    }
    SDL_UnlockSurface(s);
    tex->MarkRawDirty(0, 0, tex->Width(), tex->Height());
  } else {
    error = "picture size " + std::to_string(s->w) + "x" + std::to_string(s->h) + " is no icon's";
  }
  SDL_FreeSurface(s);
  return tex;
}

// A PNG straight into the texture's rows: no second copy or format conversion, which is most of what
// opening a full cache costs. Null when the bytes are no PNG it can read (the caller then tries SDL_image).
std::shared_ptr<ph::Texture2D> DecodePng(const std::string& bytes, std::string& error) {
  static_assert(std::endian::native == std::endian::little, "BGRA bytes are ARGB8888 words on little-endian only");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // Only the header is read at this point, so the size can be checked before memory is taken for
  // pixels. When this call fails libpng has already released its own state, so png_image_free is
  // needed only on the later exits.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = image.message;
    return nullptr;
  }
  if (image.width == 0 || image.height == 0 || image.width > 4096 || image.height > 4096) {
    error = "picture size " + std::to_string(image.width) + "x" + std::to_string(image.height) + " is no icon's";
    png_image_free(&image);
    return nullptr;
  }
  image.format = PNG_FORMAT_BGRA;
  auto tex = std::make_shared<ph::Texture2D>(static_cast<int>(image.width), static_cast<int>(image.height));
  // A row stride of 0 tells libpng that the rows are packed, matching RawRows. The null background
  // and colour map are allowed because BGRA keeps alpha and uses no palette.
  if (!png_image_finish_read(&image, nullptr, tex->RawRows(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return nullptr;
  }
  tex->MarkRawDirty(0, 0, tex->Width(), tex->Height());
  return tex;
}

bool LooksLikePng(const std::string& b) { return b.size() >= 8 && b.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0; }

// The signature alone picks the decoder. Bytes that begin like a PNG go to libpng and its failure
// is final; everything else goes to SDL_image.
std::shared_ptr<ph::Texture2D> DecodeBytes(const std::string& bytes, std::string& error) {
  if (LooksLikePng(bytes)) return DecodePng(bytes, error);
  // SDL reads from `bytes` without copying, so the string must outlive the load. It does: the 1
  // passed to IMG_Load_RW closes the reader before that call returns.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return nullptr;
  }
  return TextureOf(IMG_Load_RW(rw, 1), error);
}

// Decodes an icon file without logging (safe on worker threads); `error` says why when it returns null.
std::shared_ptr<ph::Texture2D> DecodeQuiet(const fs::path& file, std::string& error) {
  // Opening at the end makes tellg give the size; -1 stands for a file that could not be opened or
  // measured.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  // The limit is 4 x 1,048,576 = 4,194,304 bytes, and a file of exactly that size still passes.
  // Checking first keeps a huge file from being allocated.
  if (size < 0 || size > (std::streamoff{4} << 20)) {
    error = size < 0 ? "cannot read the file" : "file larger than an icon";
    return nullptr;
  }
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  in.read(bytes.data(), size);
  // A file that shrank after it was measured gives a short read, which sets the stream's fail
  // state and ends here rather than decoding trailing zeros.
  if (!in) {
    error = "cannot read the file";
    return nullptr;
  }
  return DecodeBytes(bytes, error);
}

// Writes `bytes` to `file` through a new file beside it and a rename, so the folder never holds half an
// icon. Worker thread: no logging, `error` says why.
bool WriteWhole(const fs::path& file, const std::string& bytes, std::string& error) {
  std::error_code ec;
  // The result is not checked here: if the folder could not be made, opening the new file below
  // fails and reports it.
  fs::create_directories(file.parent_path(), ec);
  fs::path temp = file;
  // Appends to the name itself, so "abc" becomes "abc.part" in the same folder.
  // LocalFileManager::DoInit sweeps leftovers by this extension, so the two must stay the same.
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test flushes the buffer, so a disk that fills up at the last moment is
    // still noticed.
    out.close();
    if (!out) {
      error = "could not write " + temp.string();
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, file, ec);
  if (ec) {
    // The message is built before the cleanup because fs::remove reuses `ec` and would overwrite
    // the reason.
    error = "could not write " + file.string() + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

// The cache's disk and decoding work, on one thread of its own so a frame never waits for either. A
// job returns what is to happen on the main thread with its result; that runs in the next frame's
// input phase (or in Drain).
class DiskWorker {
 public:
  using Done = std::function<void()>;
  using Job = std::function<Done()>;

  // Jobs already posted still run before the thread ends, because Run leaves only on an empty
  // queue; their results are not delivered. The join is required, since destroying a running
  // std::thread ends the program.
  ~DiskWorker() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  // Called from the main thread, as it may hook into the World. The thread is started by the first
  // job, so a run that posts nothing has none.
  void Post(Job job) {
    HookIntoWorld();
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
  }

  // Main thread: runs the results that are in.
  void Drain() {
    // The results are swapped out and run without the lock, because a callback may call Post,
    // which takes the same mutex. Results that arrive meanwhile wait for the next Drain.
    std::vector<Done> ready;
    {
      std::lock_guard lock(mutex_);
      ready.swap(done_);
    }
    for (Done& d : ready)
      if (d) d();
  }

  // Waits for every job posted so far; their results wait for Drain.
  void WaitIdle() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the job now running has already been taken off it, and `busy_`
    // stands for that one.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  }
  bool Busy() {
    std::lock_guard lock(mutex_);
    // Undelivered results count too, so this can still be true right after WaitIdle, until Drain
    // has run.
    return !jobs_.empty() || busy_ || !done_.empty();
  }

  // Lets every job end and forgets their results (the cache is being reset).
  void Clear() {
    // Waiting comes first; otherwise a job still running would add its result after the list was
    // cleared.
    WaitIdle();
    std::lock_guard lock(mutex_);
    done_.clear();
  }

 private:
  // Hooks in once per World. With no current World nothing calls Drain by itself. Forgetting the
  // World at shutdown lets a later one be hooked even if it has the same address.
  void HookIntoWorld() {
    ph::World* w = ph::World::Current();
    if (!w || w == hooked_) return;
    hooked_ = w;
    w->AddPhaseHook(ph::Phase::Input, [this] { Drain(); });
    w->AddShutdownHook([this, w] {
      Clear();
      if (hooked_ == w) hooked_ = nullptr;
    });
  }

  void Run() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
      // The lock is released while the job runs, so Post and Drain on the main thread do not wait
      // for disk or decoding.
      lock.unlock();
      Done d = job();
      lock.lock();
      // The result is stored and `busy_` cleared under one hold of the lock, so whoever returns
      // from WaitIdle finds every finished result ready for Drain.
      done_.push_back(std::move(d));
      busy_ = false;
      idle_.notify_all();
    }
  }

  // Guards `jobs_`, `done_`, `busy_` and `stop_`, which both threads use.
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;
  std::vector<Done> done_;
  bool busy_ = false, stop_ = false;
  std::thread thread_;
  ph::World* hooked_ = nullptr;  // main thread only
};

DiskWorker& TheWorker() {
  static DiskWorker worker;
  return worker;
}

// A null texture gives a null sprite, which Finish takes as the sign of failure.
std::shared_ptr<ph::Sprite> SpriteOf(std::shared_ptr<ph::Texture2D> texture, const fs::path& file) {
  if (!texture) return nullptr;
  auto sprite = ph::Sprite::Create(texture, ph::Rect(0, 0, static_cast<float>(texture->Width()),
                                                     static_cast<float>(texture->Height())));
  sprite->SetName(file.filename().string());
  return sprite;
}


}  // namespace

// ---- paths

fs::path CachePaths::Root() { return ph::DataFolder::Location() / "promos"; }
fs::path CachePaths::Index() { return Root() / "data.dat"; }
fs::path CachePaths::Icons() { return Root() / "icons"; }

// ---- one cached icon

void CachedFile::GetIcon(SpriteCallback onSpriteLoaded) {
  if (state == IconState::READY) {
    if (onSpriteLoaded) onSpriteLoaded(iconSpr);
    return;
  }
  if (onSpriteLoaded) listeners.push_back(std::move(onSpriteLoaded));
  if (state == IconState::NOT_START && CPNS::PromoServer::Online()) {
    // Set before Add, which may start the load at once; the state is what keeps one icon from
    // being queued twice, as DownloadManager does not look for duplicates.
    state = IconState::LOADING;
    DownloadManager::Instance().Add(shared_from_this());
  }
}

void CachedFile::DoLoad() {
  // The file name is a hash of the address, so the same address leads to the same file and no
  // character of it reaches the file system.
  local = ph::Sha1Hex(remote);
  localFile = CachePaths::Icons() / local;
  // The bytes come to memory; decoding and writing the file happen on the cache's worker.
  std::weak_ptr<CachedFile> self = shared_from_this();
  request_ = ph::Http::GetImageBytes(remote, [self](ph::HttpResult result) {
    auto me = self.lock();
    if (!me) return;
    me->request_ = {};
    if (!result.ok) {
      me->Finish(nullptr, result.error);
      return;
    }
    fs::path file = me->localFile;
    // The job carries its own copy of the path and the bytes, so it never reads the entry from the
    // worker thread. The weak pointer is locked only in the returned callback, and an entry
    // dropped by then is skipped.
    TheWorker().Post([self, file, bytes = std::move(result.body)]() -> DiskWorker::Done {
      std::string error;
      std::shared_ptr<ph::Texture2D> texture = DecodeBytes(bytes, error);
      // A picture that decodes but cannot be written also counts as failed. READY therefore means
      // the file was stored, which the index relies on.
      if (!texture)
        error = "not a picture (" + error + ")";
      else if (!WriteWhole(file, bytes, error))
        texture = nullptr;
      return [self, texture, error] {
        if (auto me = self.lock()) me->Finish(texture, error);
      };
    });
  });
}

void CachedFile::Finish(std::shared_ptr<ph::Texture2D> texture, const std::string& error) {
  auto keep = shared_from_this();  // the queue may drop its hold on us below
  request_ = {};
  std::shared_ptr<ph::Sprite> sprite = SpriteOf(std::move(texture), localFile);
  if (!sprite) {
    ++failures;
    // Back to NOT_START so the next request tries again; the listeners wait for that.
    state = IconState::NOT_START;
    ph::Log::Warning("could not download file " + remote + " : " + error);
    if (OnLoaded) OnLoaded(this);
    return;
  }
  // State and sprite are set before anyone is told, so a callback that calls GetIcon again is
  // answered at once. OnLoaded comes before the listeners to free the download place for whatever
  // they ask for next.
  state = IconState::READY;
  iconSpr = sprite;
  if (OnLoaded) OnLoaded(this);
  std::vector<SpriteCallback> waiting;
  // Swapping empties the list first, so each callback is called once.
  waiting.swap(listeners);
  for (auto& cb : waiting) cb(iconSpr);
  LocalFileManager::Instance().Add(keep);
}

// ---- the cache

LocalFileManager& LocalFileManager::Instance() { return Lazy<LocalFileManager>::Get(); }

void LocalFileManager::Reset() {
  // The worker is emptied first so that no late result reaches entries that are about to go; then
  // the index is written out before the manager that knows its contents is dropped.
  TheWorker().Clear();
  IndexWriter::Flush();
  DownloadManager::Reset();
  Lazy<LocalFileManager>::Reset();
}

void LocalFileManager::DoInit() {
  if (inited) return;
  inited = true;
  IndexWriter::Flush();  // an index still being written from an earlier open
  file = CachePaths::Index();
  IndexReadResult read = ReadIndexFile(file);
  for (const std::string& p : read.problems) ph::Log::Warning("promo index " + file.string() + ": " + p);
  fs::path icons = CachePaths::Icons();
  // A run killed while writing an icon left its new file beside it; the index never named it.
  TheWorker().Post([icons]() -> DiskWorker::Done {
    // This sweep runs on the same single thread as WriteWhole, so it cannot delete a ".part" file
    // that is being written. If the folder is missing, `ec` is set and the loop does not start.
    std::error_code ec;
    for (fs::directory_iterator it(icons, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".part") fs::remove(it->path(), ec);
    return {};
  });
  // Decoding is most of the cost: spread it over a few threads, then log and enter on this one.
  struct Job {
    // Points into `read.records`, which must not grow or move until the last loop below is done.
    IndexRecord* record;
    std::shared_ptr<ph::Texture2D> texture;
    std::string error;
    bool missing = false;
  };
  std::vector<Job> jobs;
  jobs.reserve(read.records.size());
  for (IndexRecord& r : read.records) jobs.push_back({&r, nullptr, {}, false});
  // Every thread draws its next index from this counter. No two get the same job, so each writes
  // to its own element of `jobs` without a lock.
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++) {
      fs::path file = icons / jobs[i].record->local;
      std::error_code ec;
      if (!fs::is_regular_file(file, ec)) {
        jobs[i].missing = true;
        continue;
      }
      jobs[i].texture = DecodeQuiet(file, jobs[i].error);
    }
  };
  // hardware_concurrency may answer 0, which the clamp turns into 1. With 12 cores, 40 icons use 8
  // threads, seven new ones and this one, while 15 icons are decoded on this thread alone.
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  if (jobs.size() < 16) threads = 1;
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  // All threads must have ended before `jobs` is read below; they also use locals of this function
  // by reference.
  for (auto& t : pool) t.join();
  // A skipped record gets no entry, so a later request for that address downloads the icon again,
  // and the next index written leaves the record out.
  for (Job& j : jobs) {
    const IndexRecord& r = *j.record;
    if (j.missing) {
      ph::Log::Warning("promo index: icon file " + r.local + " of " + r.remote + " is missing; skipped");
      continue;
    }
    if (!j.texture) {
      ph::Log::Warning("promo index: icon file " + r.local + " of " + r.remote + " does not decode (" + j.error +
                       "); skipped");
      continue;
    }
    auto entry = std::make_shared<CachedFile>();
    entry->remote = r.remote;
    entry->local = r.local;
    entry->localFile = icons / r.local;
    entry->iconSpr = SpriteOf(j.texture, entry->localFile);
    entry->state = IconState::READY;
    cachedFiles[r.remote] = entry;
  }
}

// The same link gives the same entry, so all who ask share one download. An unknown link gets a
// new entry but no load; GetIcon starts that.
std::shared_ptr<CachedFile> LocalFileManager::Get(const std::string& link) {
  if (!inited) DoInit();
  auto it = cachedFiles.find(link);
  if (it != cachedFiles.end()) return it->second;
  auto entry = std::make_shared<CachedFile>();
  entry->remote = link;
  cachedFiles[link] = entry;
  return entry;
}

// Submits the whole index, not just the new line, and leaves out entries that are still loading or
// have failed. `file` is set by DoInit, hence the check first.
void LocalFileManager::Add(const std::shared_ptr<CachedFile>& entry) {
  if (!inited) DoInit();
  cachedFiles[entry->remote] = entry;
  std::vector<IndexRecord> records;
  records.reserve(cachedFiles.size());
  for (const auto& [remote, e] : cachedFiles)
    if (e->state == IconState::READY) records.push_back({e->local, remote});
  IndexWriter::Submit(file, std::move(records));
}

// Unlike Get, this does not read the index, so before DoInit it answers false even for icons on
// the device. Take calls DoInit first for that reason.
bool LocalFileManager::Holds(const std::string& link) const {
  auto it = cachedFiles.find(link);
  return it != cachedFiles.end() && it->second->state == IconState::READY;
}

int LocalFileManager::ReadyCount() const {
  return static_cast<int>(std::count_if(cachedFiles.begin(), cachedFiles.end(),
                                        [](const auto& kv) { return kv.second->state == IconState::READY; }));
}

// ---- the queue

DownloadManager& DownloadManager::Instance() { return Lazy<DownloadManager>::Get(); }

void DownloadManager::Reset() { Lazy<DownloadManager>::Reset(); }

void DownloadManager::Add(std::shared_ptr<LoadableItem> item) {
  if (static_cast<int>(loading.size()) >= MAX_THREADS) {
    queue.push_back(std::move(item));
    return;
  }
  // The item is listed and its callback set before DoLoad, so a load that ends at once is still
  // found and its place freed.
  loading.push_back(item);
  item->OnLoaded = [this](LoadableItem* done) { Loaded(done); };
  item->DoLoad();
}

// Reached after a failure as well as a success, so a failed download also gives up its place.
void DownloadManager::Loaded(LoadableItem* item) {
  item->OnLoaded = nullptr;
  auto it = std::find_if(loading.begin(), loading.end(), [item](const auto& p) { return p.get() == item; });
  std::shared_ptr<LoadableItem> keep;
  if (it != loading.end()) {
    keep = *it;  // the item lives until its own callback has returned
    loading.erase(it);
  }
  // Starts waiting items in the order they came. Each is moved to `loading` before DoLoad, so the
  // limit holds even if that call leads back here.
  while (!queue.empty() && static_cast<int>(loading.size()) < MAX_THREADS) {
    std::shared_ptr<LoadableItem> next = queue.front();
    queue.pop_front();
    loading.push_back(next);
    next->OnLoaded = [this](LoadableItem* done) { Loaded(done); };
    next->DoLoad();
  }
}

// ---- kept answers

fs::path AnswerCache::File(Answer which) {
  switch (which) {
    case Answer::MoreApps: return CachePaths::Root() / "svip.json";
    case Answer::AppInfo: return CachePaths::Root() / "appinfo.json";
    case Answer::PageConfig: return CachePaths::Root() / "config.json";
    case Answer::LoadingCp: return CachePaths::Root() / "loadingcp.json";
  }
  return CachePaths::Root() / "unknown.json";
}

// An answer that is too long is dropped and the file kept earlier stays. The write happens later
// on the worker; until Flush returns, Load may still see the old file or none.
void AnswerCache::Store(Answer which, std::string text) {
  if (text.size() > kMaxBytes) return;  // the next run asks again
  fs::path file = File(which);
  TheWorker().Post([file, text = std::move(text)]() -> DiskWorker::Done {
    std::string error;
    if (WriteWhole(file, text, error)) return {};
    return [error] { ph::Log::Warning("promotion answer not kept: " + error); };
  });
}

std::optional<std::string> AnswerCache::Load(Answer which) {
  fs::path file = File(which);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  // Reads one byte past the limit to tell a full file from one that is too long: exactly kMaxBytes
  // passes, one more fills the buffer and is refused. A shorter file ends the read early, and
  // gcount gives its true length.
  std::string text(kMaxBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxBytes) {
    ph::Log::Warning("kept promotion answer " + file.string() + " is larger than " + std::to_string(kMaxBytes) +
                     " bytes; not used");
    return std::nullopt;
  }
  if (!IsValidUtf8(text)) {
    ph::Log::Warning("kept promotion answer " + file.string() + " is not UTF-8; not used");
    return std::nullopt;
  }
  return text;
}

// Waits for the files to be written; warnings about failed writes still wait for the next Drain.
void AnswerCache::Flush() { TheWorker().WaitIdle(); }

// `take` may run twice: first with the server's answer and, if it returns false, again with the
// kept one and `true`. The kept text is empty when there is none. An empty address means offline,
// and `take` then runs before this returns.
void FetchAnswer(const std::string& address, Answer which, const std::string& what, AnswerTaker take,
                 ph::Ref<ph::Object> owner) {
  auto fromCache = [which, take] { take(AnswerCache::Load(which).value_or(std::string()), true); };
  if (address.empty()) {
    ph::Log::Info(what + ": offline");
    fromCache();
    return;
  }
  ph::Log::Info(address);
  ph::Http::GetText(address, [which, what, take, fromCache](ph::HttpResult r) {
    if (!r.ok) {
      ph::Log::Warning(what + ": " + r.error);
      fromCache();
      return;
    }
    // Only an answer that was accepted is stored, so a broken reply does not replace a good kept
    // one.
    if (take(r.body, false))
      AnswerCache::Store(which, r.body);
    else
      fromCache();
  }, owner);
}

// ---- the more-apps list

bool PromoJsonData::Parse(const std::string& text, PromoJsonData& out, std::string& error) {
  // The false turns exceptions off; broken JSON gives a discarded value instead.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  // `out` is untouched when the text is no JSON object, but already cleared when only the list of
  // apps is missing. An empty list is a success.
  out = {};
  if (auto it = j.find("baseUrl"); it != j.end() && it->is_string()) out.baseUrl = it->get<std::string>();
  auto apps = j.find("apps");
  if (apps == j.end() || !apps->is_array()) {
    error = "no list of apps";
    return false;
  }
  for (const auto& a : *apps) {
    if (!a.is_object()) continue;
    PromoJsonGameItem item;
    auto str = [&a](const char* key, std::string& into) {
      auto f = a.find(key);
      if (f == a.end() || !f->is_string()) return false;
      into = f->get<std::string>();
      return true;
    };
    // Icon and link are required, the name is not: an app with only an icon is left out, while one
    // without a name is kept with an empty name.
    if (!str("icon", item.icon) || !str("link", item.link)) continue;
    str("name", item.name);
    out.apps.push_back(std::move(item));
  }
  return true;
}

PromoIconManager& PromoIconManager::Instance() { return Lazy<PromoIconManager>::Get(); }

void PromoIconManager::Reset() { Lazy<PromoIconManager>::Reset(); }

void PromoIconManager::DoInit() {
  if (started_) return;
  started_ = true;
  std::string address = CPNS::PromoServer::Address(
      "/cpv2/svip", {{"app_id", AppPackage()}, {"platform", "android"}, {"cache", CPNS::PromoServer::CacheBreaker()}});
  FetchAnswer(address, Answer::MoreApps, "more-apps list", [](const std::string& text, bool cachedOnly) {
    // The manager is looked up when the answer arrives, as it may have been reset since. With no
    // manager, or nothing kept, true is returned because there is nothing left to try.
    PromoIconManager* me = Lazy<PromoIconManager>::Slot().get();
    if (!me || (cachedOnly && text.empty())) return true;
    return me->Take(text, cachedOnly);
  });
}

void PromoIconManager::Receive(const std::string& text) { Take(text, false); }

void PromoIconManager::ReceiveCached(const std::string& text) { Take(text, true); }

// The result says whether the text was a usable list, not whether the manager became ready. False
// for a server answer makes FetchAnswer turn to the kept one.
bool PromoIconManager::Take(const std::string& text, bool cachedOnly) {
  ph::Log::Info(text.substr(0, 200));
  PromoJsonData data;
  std::string error;
  if (!PromoJsonData::Parse(text, data, error)) {
    ph::Log::Warning(std::string(cachedOnly ? "kept " : "") + "more-apps list: " + error);
    return false;
  }
  std::vector<PromoItemData> items;
  LocalFileManager& icons = LocalFileManager::Instance();
  if (cachedOnly) icons.DoInit();
  for (const PromoJsonGameItem& a : data.apps) {
    // Plain joining, with no slash added: "base/" and "a.png" give "base/a.png". This string is
    // also the key under which the cache holds the icon.
    std::string icon = data.baseUrl + a.icon;
    if (cachedOnly && !icons.Holds(icon)) continue;
    items.push_back({icon, a.link, a.name, {}});
  }
  // Leaves the current list and `ready` as they were. A server answer with no apps does not stop
  // here and still makes the manager ready with an empty list.
  if (cachedOnly && items.empty()) {
    ph::Log::Info("more-apps list: none of the kept apps has its icon on the device");
    return true;
  }
  // The new data is in place before OnReady runs, so its listeners can read the list at once.
  jsonData = std::move(data);
  items_ = std::move(items);
  ready = true;
  if (OnReady) OnReady();
  ph::Log::Info(cachedOnly ? "more-apps list: from the device" : "成功获取到数据");
  return true;
}

void PromoIconManager::LogEvent(const std::string& eventName) {
  if (AnalyticsListener)
    AnalyticsListener(eventName);
  else
    ph::Log::Error("Error! 需要监听 PromoIconManager.Instance.AnalyticsListener");
}

}  // namespace DorvoFMK
