// The promotion layer's lower half: the icon cache on the device (an index plus one file per icon),
// the download queue (three at a time) and the more-apps list. Plain objects made on first use, used
// from the main thread; transfers complete through Http's per-frame pump, and decoding and writing the
// icon files run on a worker whose results arrive in a later frame.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/net/Http.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace DorvoFMK {

enum class IconState { NOT_START = 0, LOADING = 1, READY = 2 };

using SpriteCallback = std::function<void(std::shared_ptr<ph::Sprite>)>;

// Something the download manager can run. It calls `finished` exactly once per DoLoad, on success and on
// failure alike, so a dead address never keeps its place among the downloads in flight.
class LoadableItem {
 public:
  virtual ~LoadableItem() = default;
  virtual void DoLoad() = 0;
  std::function<void(LoadableItem*)> OnLoaded;
};

class CachedFile : public LoadableItem, public std::enable_shared_from_this<CachedFile> {
 public:
  std::string remote;
  std::string local;
  std::filesystem::path localFile;
  std::shared_ptr<ph::Sprite> iconSpr;
  IconState state = IconState::NOT_START;
  std::vector<SpriteCallback> listeners;
  int failures = 0;  // failed downloads this run

  // READY: calls back at once. Otherwise waits for the download, starting it if none runs (offline
  // none starts: no request is made without a server).
  void GetIcon(SpriteCallback onSpriteLoaded);
  void DoLoad() override;

 private:
  void Finish(std::shared_ptr<ph::Texture2D> texture, const std::string& error);
  ph::HttpHandle request_;
};

// The folder "promos/" under the data folder, and the paths in it.
struct CachePaths {
  static std::filesystem::path Root();   // <data>/promos
  static std::filesystem::path Index();  // <data>/promos/data.dat
  static std::filesystem::path Icons();  // <data>/promos/icons
};

class LocalFileManager {
 public:
  static LocalFileManager& Instance();
  std::filesystem::path file;
  bool inited = false;
  std::map<std::string, std::shared_ptr<CachedFile>> cachedFiles;  // remote -> entry

  // Opens the cache once: every well-formed index record whose icon decodes becomes READY.
  void DoInit();
  // The entry for `link`, a new NOT_START one when unknown.
  std::shared_ptr<CachedFile> Get(const std::string& link);
  // Records the entry and rewrites the index with every READY entry (written off the frame; see
  // IndexWriter in PromoIndex.h).
  void Add(const std::shared_ptr<CachedFile>& entry);
  int ReadyCount() const;
  // Whether the icon of `link` is on the device and decoded (never makes an entry).
  bool Holds(const std::string& link) const;

  // Forgets everything (tests, a new data folder). Downloads in flight are cancelled.
  static void Reset();
};

class DownloadManager {
 public:
  static constexpr int MAX_THREADS = 3;
  static DownloadManager& Instance();
  std::vector<std::shared_ptr<LoadableItem>> loading;
  std::deque<std::shared_ptr<LoadableItem>> queue;

  void Add(std::shared_ptr<LoadableItem> item);
  static void Reset();

 private:
  void Loaded(LoadableItem* item);
};

// The promotion server's last good answers, kept beside the icon index so that offline (or while the
// server fails) the panels show the apps whose icons are on the device: "promos/<name>.json", each
// written as a new file then renamed, off the frame.
enum class Answer { MoreApps, AppInfo, PageConfig, LoadingCp };

struct AnswerCache {
  static constexpr size_t kMaxBytes = size_t{1} << 20;
  static std::filesystem::path File(Answer which);
  // Keeps an answer that parsed.
  static void Store(Answer which, std::string text);
  // The kept answer; nothing when there is none, or it is over kMaxBytes or not UTF-8 (one log line).
  // Its JSON is the caller's to check, as a fresh answer's is.
  static std::optional<std::string> Load(Answer which);
  // Waits until every answer stored so far is on disk.
  static void Flush();
};

// Asks the server for one answer. `take(text, false)` gets the server's answer and says whether it was
// usable; a usable answer is kept. Offline, when the request fails or the answer was not usable,
// `take(kept, true)` gets the kept answer instead (empty when none is kept). Nothing is called when
// `owner` (optional) is gone before the answer.
using AnswerTaker = std::function<bool(const std::string& text, bool cachedOnly)>;
void FetchAnswer(const std::string& address, Answer which, const std::string& what, AnswerTaker take,
                 ph::Ref<ph::Object> owner = {});

struct DorvoFMKUtils {
  static void Init() { LocalFileManager::Instance().DoInit(); }
};

// One entry of the more-apps list as the panels use it.
struct PromoItemData {
  std::string iconUri;
  std::string link;
  std::string name;
  std::string packageName;
};

struct PromoJsonGameItem {
  std::string icon, link, name;
};

struct PromoJsonData {
  std::string baseUrl;
  std::vector<PromoJsonGameItem> apps;
  // Parses the server's answer; false (and `error` set) when it is no object of the expected shape.
  // An app entry of the wrong shape is dropped, the rest kept.
  static bool Parse(const std::string& text, PromoJsonData& out, std::string& error);
};

class PromoIconManager {
 public:
  static PromoIconManager& Instance();
  static void AutoLoad() { Instance().DoInit(); }
  bool ready = false;
  std::function<void()> OnReady;
  std::function<void(const std::string&)> AnalyticsListener;
  PromoJsonData jsonData;

  // Asks the server for the list once per run (offline: nothing, never ready).
  void DoInit();
  bool Ready() const { return ready; }
  const std::vector<PromoItemData>& GetMoreApps() const { return items_; }
  void LogEvent(const std::string& eventName);
  // Takes a server answer as DoInit's request would (tests, tools).
  void Receive(const std::string& text);
  // Takes the kept answer: only the apps whose icons are on the device; not ready when none is.
  void ReceiveCached(const std::string& text);
  static void Reset();

 private:
  bool Take(const std::string& text, bool cachedOnly);
  std::vector<PromoItemData> items_;
  bool started_ = false;
};

}  // namespace DorvoFMK
