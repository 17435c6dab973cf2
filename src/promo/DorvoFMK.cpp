#include "promo/DorvoFMK.h"

#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <thread>
#include <system_error>

#include "parents/AppPackage.h"
#include "platform/core/Log.h"
#include "platform/net/Sha1.h"
#include "platform/render/Texture.h"
#include "platform/store/DataFolder.h"
#include "promo/PromoIndex.h"
#include "promo/PromoServer.h"

namespace DorvoFMK {

namespace fs = std::filesystem;

namespace {

// Decodes an icon without logging (safe on worker threads); `error` says why when it returns null.
std::shared_ptr<ph::Texture2D> DecodeQuiet(const fs::path& file, std::string& error) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) {
    error = IMG_GetError();
    return nullptr;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!s) {
    error = SDL_GetError();
    return nullptr;
  }
  std::shared_ptr<ph::Texture2D> tex;
  if (s->w > 0 && s->h > 0 && s->w <= 4096 && s->h <= 4096) {
    tex = std::make_shared<ph::Texture2D>(s->w, s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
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

std::shared_ptr<ph::Sprite> SpriteOf(std::shared_ptr<ph::Texture2D> texture, const fs::path& file) {
  if (!texture) return nullptr;
  auto sprite = ph::Sprite::Create(texture, ph::Rect(0, 0, static_cast<float>(texture->Width()),
                                                     static_cast<float>(texture->Height())));
  sprite->SetName(file.filename().string());
  return sprite;
}

std::shared_ptr<ph::Sprite> DecodeIcon(const fs::path& file) {
  std::string error;
  return SpriteOf(DecodeQuiet(file, error), file);
}

std::unique_ptr<LocalFileManager>& FileManagerSlot() {
  static std::unique_ptr<LocalFileManager> slot;
  return slot;
}
std::unique_ptr<DownloadManager>& DownloadSlot() {
  static std::unique_ptr<DownloadManager> slot;
  return slot;
}
std::unique_ptr<PromoIconManager>& PromoSlot() {
  static std::unique_ptr<PromoIconManager> slot;
  return slot;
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
  if (state == IconState::NOT_START) {
    state = IconState::LOADING;
    DownloadManager::Instance().Add(shared_from_this());
  }
}

void CachedFile::DoLoad() {
  std::error_code ec;
  fs::path dir = CachePaths::Icons();
  fs::create_directories(dir, ec);
  local = ph::Sha1Hex(remote);
  localFile = dir / local;
  fs::remove(localFile, ec);
  // Http writes beside the file and renames on success, so the folder never holds half an icon.
  std::weak_ptr<CachedFile> self = shared_from_this();
  request_ = ph::Http::DownloadFile(remote, localFile.string(), [self](ph::HttpResult result) {
    if (auto me = self.lock()) me->Finish(result.ok, result.error);
  });
}

void CachedFile::Finish(bool ok, const std::string& error) {
  auto keep = shared_from_this();  // the queue may drop its hold on us below
  request_ = {};
  std::shared_ptr<ph::Sprite> sprite = ok ? DecodeIcon(localFile) : nullptr;
  if (!sprite) {
    std::error_code ec;
    if (ok) fs::remove(localFile, ec);  // arrived but is no picture: keep no file the index can't use
    ++failures;
    // Back to NOT_START so the next request tries again; the listeners wait for that.
    state = IconState::NOT_START;
    ph::Log::Warning("could not download file " + remote + " : " + (ok ? std::string("not a picture") : error));
    if (OnLoaded) OnLoaded(this);
    return;
  }
  state = IconState::READY;
  iconSpr = sprite;
  if (OnLoaded) OnLoaded(this);
  std::vector<SpriteCallback> waiting;
  waiting.swap(listeners);
  for (auto& cb : waiting) cb(iconSpr);
  LocalFileManager::Instance().Add(keep);
}

// ---- the cache

LocalFileManager& LocalFileManager::Instance() {
  auto& slot = FileManagerSlot();
  if (!slot) slot = std::make_unique<LocalFileManager>();
  return *slot;
}

void LocalFileManager::Reset() {
  IndexWriter::Flush();
  DownloadManager::Reset();
  FileManagerSlot().reset();
}

void LocalFileManager::DoInit() {
  if (inited) return;
  inited = true;
  IndexWriter::Flush();  // an index still being written from an earlier open
  file = CachePaths::Index();
  IndexReadResult read = ReadIndexFile(file);
  for (const std::string& p : read.problems) ph::Log::Warning("promo index " + file.string() + ": " + p);
  fs::path icons = CachePaths::Icons();
  // Decoding is most of the cost: spread it over a few threads, then log and enter on this one.
  struct Job {
    IndexRecord* record;
    std::shared_ptr<ph::Texture2D> texture;
    std::string error;
    bool missing = false;
  };
  std::vector<Job> jobs;
  jobs.reserve(read.records.size());
  for (IndexRecord& r : read.records) jobs.push_back({&r, nullptr, {}, false});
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
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  if (jobs.size() < 16) threads = 1;
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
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

std::shared_ptr<CachedFile> LocalFileManager::Get(const std::string& link) {
  if (!inited) DoInit();
  auto it = cachedFiles.find(link);
  if (it != cachedFiles.end()) return it->second;
  auto entry = std::make_shared<CachedFile>();
  entry->remote = link;
  cachedFiles[link] = entry;
  return entry;
}

void LocalFileManager::Add(const std::shared_ptr<CachedFile>& entry) {
  if (!inited) DoInit();
  cachedFiles[entry->remote] = entry;
  std::vector<IndexRecord> records;
  records.reserve(cachedFiles.size());
  for (const auto& [remote, e] : cachedFiles)
    if (e->state == IconState::READY) records.push_back({e->local, remote});
  IndexWriter::Submit(file, std::move(records));
}

int LocalFileManager::ReadyCount() const {
  return static_cast<int>(std::count_if(cachedFiles.begin(), cachedFiles.end(),
                                        [](const auto& kv) { return kv.second->state == IconState::READY; }));
}

// ---- the queue

DownloadManager& DownloadManager::Instance() {
  auto& slot = DownloadSlot();
  if (!slot) slot = std::make_unique<DownloadManager>();
  return *slot;
}

void DownloadManager::Reset() { DownloadSlot().reset(); }

void DownloadManager::Add(std::shared_ptr<LoadableItem> item) {
  if (static_cast<int>(loading.size()) >= MAX_THREADS) {
    queue.push_back(std::move(item));
    return;
  }
  loading.push_back(item);
  item->OnLoaded = [this](LoadableItem* done) { Loaded(done); };
  item->DoLoad();
}

void DownloadManager::Loaded(LoadableItem* item) {
  item->OnLoaded = nullptr;
  auto it = std::find_if(loading.begin(), loading.end(), [item](const auto& p) { return p.get() == item; });
  std::shared_ptr<LoadableItem> keep;
  if (it != loading.end()) {
    keep = *it;  // the item lives until its own callback has returned
    loading.erase(it);
  }
  while (!queue.empty() && static_cast<int>(loading.size()) < MAX_THREADS) {
    std::shared_ptr<LoadableItem> next = queue.front();
    queue.pop_front();
    loading.push_back(next);
    next->OnLoaded = [this](LoadableItem* done) { Loaded(done); };
    next->DoLoad();
  }
}

// ---- the more-apps list

bool PromoJsonData::Parse(const std::string& text, PromoJsonData& out, std::string& error) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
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
    if (!str("icon", item.icon) || !str("link", item.link)) continue;
    str("name", item.name);
    out.apps.push_back(std::move(item));
  }
  return true;
}

PromoIconManager& PromoIconManager::Instance() {
  auto& slot = PromoSlot();
  if (!slot) slot = std::make_unique<PromoIconManager>();
  return *slot;
}

void PromoIconManager::Reset() { PromoSlot().reset(); }

void PromoIconManager::DoInit() {
  if (started_) return;
  started_ = true;
  std::string address = CPNS::PromoServer::Address(
      "/cpv2/svip", {{"app_id", AppPackage()}, {"platform", "android"}, {"cache", CPNS::PromoServer::CacheBreaker()}});
  if (address.empty()) {
    ph::Log::Info("more-apps list: offline");
    return;
  }
  ph::Log::Info(address);
  ph::Http::GetText(address, [](ph::HttpResult result) {
    if (!result.ok) {
      ph::Log::Warning("more-apps list: " + result.error);
      return;
    }
    if (PromoSlot()) PromoSlot()->Receive(result.body);
  });
}

void PromoIconManager::Receive(const std::string& text) {
  ph::Log::Info(text.substr(0, 200));
  PromoJsonData data;
  std::string error;
  if (!PromoJsonData::Parse(text, data, error)) {
    ph::Log::Warning("more-apps list: " + error);
    return;
  }
  jsonData = std::move(data);
  items_.clear();
  for (const PromoJsonGameItem& a : jsonData.apps) items_.push_back({jsonData.baseUrl + a.icon, a.link, a.name, {}});
  ready = true;
  if (OnReady) OnReady();
  ph::Log::Info("成功获取到数据");
}

void PromoIconManager::LogEvent(const std::string& eventName) {
  if (AnalyticsListener)
    AnalyticsListener(eventName);
  else
    ph::Log::Error("Error! 需要监听 PromoIconManager.Instance.AnalyticsListener");
}

}  // namespace DorvoFMK
