// The promotion answers kept in the cache folder for offline runs, read back from disk: whatever the
// bytes, the lists that come out name only apps whose icons are on the device, and nothing is written
// or removed outside "promos/".
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "FuzzSupport.h"
#include "platform/net/Sha1.h"
#include "platform/render/Texture.h"
#include "platform/store/DataFolder.h"
#include "promo/CPNS.h"
#include "promo/DorvoFMK.h"
#include "promo/MoreApps.h"
#include "promo/PromoIndex.h"
#include "promo/PromoServer.h"

namespace {

namespace fs = std::filesystem;

// A data folder whose cache holds the icons of apps "a" and "b" (of the seeds' base address).
const fs::path& Folder() {
  static fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("playhouse-fuzz-kept-" + std::to_string(::getpid()));
    fs::remove_all(f);
    fs::create_directories(f);
    ph::DataFolder::SetOverride(f);
    CPNS::PromoServer::SetOverride("");
    fs::create_directories(DorvoFMK::CachePaths::Icons());
    std::vector<DorvoFMK::IndexRecord> records;
    for (const char* app : {"a", "b"}) {
      std::string remote = std::string("https://promo.example/icons/") + app + ".png";
      auto& entry = records.emplace_back(DorvoFMK::IndexRecord{"", remote});
      ph::Texture2D t(4, 4);
      t.Fill(ph::Color(0.2f, 0.6f, 0.9f, 1));
      std::string name = ph::Sha1Hex(remote);
      entry.local = name;
      t.SavePng((DorvoFMK::CachePaths::Icons() / name).string());
    }
    DorvoFMK::LocalFileManager::Reset();
    DorvoFMK::WriteIndexFile(DorvoFMK::CachePaths::Index(), records);
    DorvoFMK::LocalFileManager::Instance().DoInit();
    return f;
  }();
  static struct Remover {
    ~Remover() {
      std::error_code ec;
      fs::remove_all(folder, ec);
    }
  } remover;
  return folder;
}

std::set<fs::path> Everything(const fs::path& root) {
  std::set<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) out.insert(e.path());
  return out;
}

}  // namespace

PH_FUZZ_TARGET(promo_kept) {
  const fs::path& folder = Folder();
  auto& icons = DorvoFMK::LocalFileManager::Instance();
  PH_FUZZ_CHECK(icons.ReadyCount() == 2, "the fixture icons did not open");
  std::string text = ph::fuzz::Text(data, size);
  for (auto which : {DorvoFMK::Answer::MoreApps, DorvoFMK::Answer::AppInfo, DorvoFMK::Answer::PageConfig,
                     DorvoFMK::Answer::LoadingCp})
    std::ofstream(DorvoFMK::AnswerCache::File(which), std::ios::binary | std::ios::trunc) << text;
  std::set<fs::path> before = Everything(folder);

  DorvoFMK::PromoIconManager::Reset();
  auto& list = DorvoFMK::PromoIconManager::Instance();
  list.DoInit();  // offline: the kept list
  if (list.Ready()) {
    PH_FUZZ_CHECK(!list.GetMoreApps().empty(), "a kept list is ready with no app");
    for (const auto& app : list.GetMoreApps())
      PH_FUZZ_CHECK(icons.Holds(app.iconUri), "a kept list shows an app whose icon is not on the device");
  }
  bool answered = false;
  CPNS::RequestAppInfo(nullptr, [&](const CPNS::ServerData& info) {
    answered = true;
    for (const auto& app : info.apps)
      PH_FUZZ_CHECK(icons.Holds(info.baseUrl + app.icon), "kept app-info shows an app without its icon");
  });
  PH_FUZZ_CHECK(answered, "offline app-info never answered");
  if (auto kept = DorvoFMK::AnswerCache::Load(DorvoFMK::Answer::PageConfig)) {
    CPNS::Config config;  // no world: the icons it would queue are skipped
    if (config.Parse(*kept, true))
      for (const auto* games : {&config.config.startPageList, &config.config.detailList})
        for (const auto& g : *games) PH_FUZZ_CHECK(icons.Holds(g.icon), "kept pages show a game without its icon");
  }
  DorvoFMK::AnswerCache::Flush();
  PH_FUZZ_CHECK(Everything(folder) == before, "reading kept answers touched the data folder");
}
