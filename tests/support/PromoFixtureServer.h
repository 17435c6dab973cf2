// A promotion server for tests and local play, on 127.0.0.1 (an ephemeral port), answering the
// promotion paths with fixture data about six invented apps whose icons are this game's own art
// (assets/Resources/Art/Promo, served as PNG). Every answer can be made to fail.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace ph::test {

// A request passes through Answer, or the icon handler, which counts it, applies the path's fault
// and otherwise sends the fixture body. Handlers run on the server's threads while the test calls
// the public methods, so shared maps are guarded by mutex_ and plain numbers are atomic. icons_
// needs no lock because it is filled before the server starts and only read afterwards.
class PromoFixtureServer {
 public:
  // How an answer goes wrong.
  enum class Fault { None, Slow, NotFound, Garbage, Oversized, WrongType, Drop };

  // The order matters: games is built from it, and PageConfig refers to its entries by the numbers
  // 0 to 5. Each name needs an SVG of the same name and may contain letters only, or the icon
  // route won't match it.
  static inline const std::vector<std::string> kApps = {"BakeryBunny", "StarryGarden", "OceanPals",
                                                        "TrainTown",   "DoodleZoo",    "PonyFarm"};

  PromoFixtureServer() {
    for (const std::string& app : kApps) icons_[app + ".png"] = RenderIcon(app);
    server_.Get("/cpv2/config", [this](const httplib::Request& q, httplib::Response& r) {
      Answer(q, r, {"id", "p", "r"}, PageConfig());
    });
    server_.Get("/cpv2/svip", [this](const httplib::Request& q, httplib::Response& r) {
      Answer(q, r, {"app_id", "platform", "cache"}, MoreApps());
    });
    server_.Get("/loadingcp/config", [this](const httplib::Request& q, httplib::Response& r) {
      Answer(q, r, {"id", "p", "_cache"}, LoadingConfig());
    });
    server_.Get("/appinfo/getUnityInfo/", [this](const httplib::Request& q, httplib::Response& r) {
      Answer(q, r, {"app_id", "platform", "_cache"}, AppInfo());
    });
    server_.Get(R"(/icons/([A-Za-z]+\.png))", [this](const httplib::Request& q, httplib::Response& r) {
      int now = ++iconsInFlight_;
      // Raises the recorded maximum without a lock. A failed exchange reloads `seen`, so with now
      // = 3 the loop stores 3 over a 2, but stops if another thread has already stored 4.
      for (int seen = maxIconsInFlight_.load(); now > seen && !maxIconsInFlight_.compare_exchange_weak(seen, now);) {
      }
      // Sleeps while the request is counted as in flight, so downloads that run side by side
      // overlap long enough to be measured.
      std::this_thread::sleep_for(std::chrono::milliseconds(iconDelayMs_.load()));
      auto it = icons_.find(q.matches[1].str());
      // One fault covers all icons, but requests are counted under the full path, so Requests
      // needs "/icons/TrainTown.png", not "/icons".
      Fault f = FaultFor("/icons");
      Count(q.path);
      if (it == icons_.end()) {
        r.status = 404;
      } else if (!Spoil(f, r)) {
        r.set_content(it->second, "image/png");
      }
      --iconsInFlight_;
    });
    // Each connection serves one request, so no idle connection keeps a server thread busy when
    // the server stops.
    server_.set_keep_alive_max_count(1);
    // Binding happens before the thread starts, so the port is known when Base is called. The
    // constructor then waits until the server is running, and a test can send requests straight
    // away.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~PromoFixtureServer() {
    // Stopping makes listen_after_bind return, which lets the thread end. It must be joined before
    // the members its handlers use are destroyed.
    server_.stop();
    thread_.join();
  }
  PromoFixtureServer(const PromoFixtureServer&) = delete;
  PromoFixtureServer& operator=(const PromoFixtureServer&) = delete;

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string IconUrl(const std::string& app) const { return Base() + "/icons/" + app + ".png"; }
  // A loopback address where nothing listens (the server "down").
  static std::string DownBase() {
    httplib::Server probe;
    int port = probe.bind_to_any_port("127.0.0.1");
    return "http://127.0.0.1:" + std::to_string(port);  // closed when probe goes
  }

  // Makes every answer of a path ("/cpv2/config", ..., or "/icons" for all icons) fail the given way.
  void SetFault(const std::string& path, Fault f) {
    // The fault stays in force for later requests until the path is set to another one, or to
    // None.
    std::lock_guard lock(mutex_);
    faults_[path] = f;
  }
  void SetIconDelayMs(int ms) { iconDelayMs_ = ms; }
  int Requests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
  }
  int MaxIconsInFlight() const { return maxIconsInFlight_; }
  // The query of the last request to a path (key -> value), for checking what the game sent.
  std::map<std::string, std::string> LastQuery(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = queries_.find(path);
    return it == queries_.end() ? std::map<std::string, std::string>{} : it->second;
  }

  // Icons are bare file names that the client joins to baseUrl, which therefore ends in a slash.
  // The links written out here must match what Link makes for the same apps.
  std::string PageConfig() const {
    return R"({"status":"on","parentBtn":"on","baseUrl":")" + Base() + R"(/icons/","hoticon":"PonyFarm.png",)"
           R"("rec":{"icon":"BakeryBunny.png","link":"market://details?id=org.example.bakerybunny"},)"
           R"("reclist":[2,0,1],"newGame":{"icon":"TrainTown.png","link":"market://details?id=org.example.traintown"},)"
           R"("feature":{"icon":"StarryGarden.png","link":"market://details?id=org.example.starrygarden"},)"
           R"("list":[0,1,2,3,4,5],"games":)" + Games() + "}";
  }
  std::string LoadingConfig() const {
    return R"({"status":"on","baseUrl":")" + Base() + R"(/icons/","games":)" + Games() + "}";
  }
  std::string MoreApps() const {
    std::string apps;
    for (const std::string& a : kApps)
      apps += std::string(apps.empty() ? "" : ",") + R"({"icon":")" + a + R"(.png","link":")" + Link(a) + R"(","name":")" + a + R"("})";
    return R"({"baseUrl":")" + Base() + R"(/icons/","apps":[)" + apps + R"(],"loading":{}})";
  }
  std::string AppInfo() const {
    std::string apps;
    for (const std::string& a : kApps)
      apps += std::string(apps.empty() ? "" : ",") + R"({"icon":")" + a + R"(.png","link":")" + Link(a) + R"("})";
    return R"({"baseUrl":")" + Base() + R"(/icons/","apps":[)" + apps + R"(],"more":"DoodleZoo.png"})";
  }
  static std::string Link(const std::string& app) {
    std::string id;
    for (char c : app) id += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "market://details?id=org.example." + id;
  }

 private:
  std::string Games() const {
    std::string g;
    for (const std::string& a : kApps)
      g += std::string(g.empty() ? "" : ",") + R"({"icon":")" + a + R"(.png","link":")" + Link(a) + R"("})";
    return "[" + g + "]";
  }
  static std::string RenderIcon(const std::string& app) {
    std::filesystem::path svg = std::filesystem::path(PLAYHOUSE_SOURCE_DIR) / "assets/Resources/Art/Promo" / (app + ".svg");
    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();
    auto sprite = SpriteFiles::FromSvg(text.str(), svg.string(), 0.6f);
    // The empty result is still stored under the app's name, so such an icon is answered with an
    // empty body and not with a 404.
    if (!sprite) return {};
    // The process id keeps test programs that run at the same time from writing to each other's
    // files.
    std::filesystem::path png = std::filesystem::temp_directory_path() /
                                ("promo-icon-" + std::to_string(::getpid()) + "-" + app + ".png");
    sprite->GetTexture()->SavePng(png.string());
    std::ifstream bytes(png, std::ios::binary);
    std::stringstream out;
    out << bytes.rdbuf();
    std::error_code ec;
    std::filesystem::remove(png, ec);
    return out.str();
  }
  Fault FaultFor(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = faults_.find(path);
    return it == faults_.end() ? Fault::None : it->second;
  }
  void Count(const std::string& path) {
    std::lock_guard lock(mutex_);
    ++counts_[path];
  }
  // True when the fault answered instead.
  static bool Spoil(Fault f, httplib::Response& r) {
    switch (f) {
      case Fault::None: return false;
      // Returns false after the wait, so the normal answer still follows, 1.5 seconds late.
      case Fault::Slow: std::this_thread::sleep_for(std::chrono::milliseconds(1500)); return false;
      case Fault::NotFound: r.status = 404; r.set_content("not here", "text/plain"); return true;
      // The explicit length is needed because the text begins with a zero byte, where a plain C
      // string would already end.
      case Fault::Garbage: r.set_content(std::string("\x00\xff{\"apps\":[{\"icon\"", 19), "application/json"); return true;
      // 9 << 20 is 9,437,184 bytes, all opening brackets.
      case Fault::Oversized: r.set_content(std::string(size_t{9} << 20, '['), "application/json"); return true;
      case Fault::WrongType: r.set_content("<html><body>maintenance</body></html>", "text/html"); return true;
      // Sends a 500 with an empty body; the connection itself is not cut.
      case Fault::Drop: r.status = 500; r.set_content("", "text/plain"); return true;
    }
    return false;
  }
  void Answer(const httplib::Request& q, httplib::Response& r, std::vector<std::string> keys, std::string body) {
    // Counted, and its query stored, before any fault applies, so a spoiled request still shows up
    // in Requests and LastQuery.
    Count(q.path);
    {
      // The lock ends with this block. FaultFor takes the same mutex, which can't be locked twice
      // by one thread, and a slow answer would otherwise block every other request while it
      // sleeps.
      std::lock_guard lock(mutex_);
      auto& last = queries_[q.path];
      // Cleared first, so a parameter sent only by an earlier request doesn't linger. Only the
      // names in `keys` are kept, and others the game sends don't appear in LastQuery.
      last.clear();
      for (const std::string& k : keys)
        if (q.has_param(k)) last[k] = q.get_param_value(k);
    }
    if (!Spoil(FaultFor(q.path), r)) r.set_content(body, "application/json");
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::map<std::string, std::string> icons_;
  // Mutable, so that const readers such as Requests and LastQuery can lock it.
  mutable std::mutex mutex_;
  std::map<std::string, Fault> faults_;
  std::map<std::string, int> counts_;
  std::map<std::string, std::map<std::string, std::string>> queries_;
  std::atomic<int> iconsInFlight_{0}, maxIconsInFlight_{0}, iconDelayMs_{0};
};

}  // namespace ph::test
