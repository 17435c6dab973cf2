/*
 * Gathers the promotion layer's present state into one JSON object. The cache, download and page
 * figures come from shared managers; the rest comes from components looked up in the current world
 * on each call. A component that is not there yields a default such as false, 0 or -1, so those
 * keys are present either way. Entries under "panels" appear only while their panel is active.
 */
#include "promo/PromoState.h"

#include <filesystem>
#include <utility>

#include "platform/core/World.h"
#include "promo/BigMap.h"
#include "promo/CPNS.h"
#include "promo/DorvoFMK.h"
#include "promo/MoreApps.h"
#include "promo/PromoServer.h"
#include "promo/QuitPanel.h"

namespace CPNS {

namespace {
// Visits nodes until the first one that has a T; returning false ends the walk. With no current
// world, or no such component, the result is null, which callers must test.
template <class T>
T* FindAny() {
  ph::World* w = ph::World::Current();
  T* found = nullptr;
  if (w)
    w->ForEachNode([&](ph::Node* n) {
      found = n->GetComponent<T>();
      return found == nullptr;
    }, true);
  return found;
}
const char* StateName(DorvoFMK::IconState s) {
  switch (s) {
    case DorvoFMK::IconState::NOT_START: return "NOT_START";
    case DorvoFMK::IconState::LOADING: return "LOADING";
    case DorvoFMK::IconState::READY: return "READY";
  }
  return "?";
}
}  // namespace

nlohmann::json PromoState() {
  using nlohmann::json;
  json p = json::object();
  p["online"] = PromoServer::Online();
  json cache = json::array();
  auto& files = DorvoFMK::LocalFileManager::Instance();
  // One entry for each cached address, whatever its state; "cacheReady" below holds the manager's
  // own count of ready ones.
  for (const auto& [remote, e] : files.cachedFiles) cache.push_back({{"remote", remote}, {"state", StateName(e->state)}});
  p["cache"] = std::move(cache);
  p["cacheReady"] = files.ReadyCount();
  auto& dm = DorvoFMK::DownloadManager::Instance();
  p["downloading"] = dm.loading.size();
  p["queued"] = dm.queue.size();
  p["moreAppsReady"] = DorvoFMK::PromoIconManager::Instance().Ready();
  p["pagesReady"] = CPNSData::config.IsReady();
  LoadingCpManager* loading = FindAny<LoadingCpManager>();
  p["loadingReady"] = loading && loading->Ready();
  ParentVerify* gate = FindAny<ParentVerify>();
  p["gateOpen"] = gate && gate->GetNode()->ActiveInHierarchy();
  // Read from the gate even while it is closed, so these two values say nothing about whether it
  // is open; "gateOpen" does.
  p["gateQuestions"] = gate ? gate->Questions() : 0;
  p["gateAnswer"] = gate ? gate->answerIndex : -1;
  QuitTime* quit = FindAny<QuitTime>();
  QuitPanel* panel = quit ? quit->Panel() : nullptr;
  // Follows the watcher's reference to its panel, so a panel that no watcher opened is not
  // reported here.
  p["quitPanelOpen"] = panel != nullptr;
  p["quitPanelApp"] = panel ? panel->nowAppIndex : -1;
  p["quitNextApp"] = quit ? quit->appIndex : 0;
  BigMap* map = FindAny<BigMap>();
  p["mapShown"] = map && map->GetNode()->ActiveSelf();
  p["mapCameraX"] = map && map->BMCam.Get() ? map->BMCam->Position().x : 0.0f;
  CPDetail* detail = FindAny<CPDetail>();
  p["detailOpen"] = detail && detail->GetNode()->ActiveInHierarchy();
  p["lastLink"] = LastGuardedLink();
  // The promotion panels on screen, each with the number of apps it shows.
  json panels = json::object();
  // Counts direct children whose own active flag is set, adding each bool as 0 or 1: three items
  // with one switched off give 2. A null node gives 0 because the loop condition tests n first.
  auto shown = [](ph::Node* n) {
    int count = 0;
    for (int i = 0; n && i < n->ChildCount(); ++i) count += n->GetChild(i)->ActiveSelf();
    return count;
  };
  if (CPStartPage* s = FindAny<CPStartPage>(); s && s->GetNode()->ActiveInHierarchy())
    panels["startPage"] = shown(s->itemContainer.Get());
  if (WexaCp2025* w = FindAny<WexaCp2025>(); w && w->GetNode()->ActiveInHierarchy())
    panels["sidePanel"] = static_cast<int>(w->items.size());
  if (MoreAppCount* m = FindAny<MoreAppCount>(); m && m->GetNode()->ActiveInHierarchy()) {
    // The items sit under "Content" where that node exists, otherwise directly under the
    // component's node.
    ph::Node* content = m->GetNode()->Find("Content");
    panels["strip"] = shown(content ? content : m->GetNode());
  }
  if (Play2025* c = FindAny<Play2025>(); c && c->GetNode()->ActiveInHierarchy())
    panels["cycling"] = static_cast<int>(c->icons.size());
  p["panels"] = std::move(panels);
  json kept = json::array();
  for (auto [which, name] : {std::pair{DorvoFMK::Answer::MoreApps, "moreApps"}, {DorvoFMK::Answer::AppInfo, "appInfo"},
                             {DorvoFMK::Answer::PageConfig, "pages"}, {DorvoFMK::Answer::LoadingCp, "loading"}}) {
    std::error_code ec;
    // The error_code form reports a missing or unreadable path as false instead of throwing, so
    // such an answer is just left out of "kept".
    if (std::filesystem::is_regular_file(DorvoFMK::AnswerCache::File(which), ec)) kept.push_back(name);
  }
  p["kept"] = std::move(kept);
  return p;
}

}  // namespace CPNS
