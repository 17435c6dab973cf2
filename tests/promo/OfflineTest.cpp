// The promotion answers kept beside the icon cache: a later run without the server (offline, or the
// server failing) shows the kept apps whose icons are on the device, and hides what has none.
#include <gtest/gtest.h>

#include <fstream>

#include "PromoTestSupport.h"
#include "platform/core/Log.h"
#include "platform/net/Sha1.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "promo/CPNS.h"
#include "promo/MoreApps.h"
#include "promo/PromoIndex.h"

namespace {

using namespace DorvoFMK;
using Fault = ph::test::PromoFixtureServer::Fault;
namespace fs = std::filesystem;

// A null parent gives a top-level node, as the canvas below needs.
ph::Node* UiNode(const std::string& name, ph::Node* parent) {
  ph::Node* n = ph::Node::Create(name, parent);
  n->AddComponent<ph::RectTransform>();
  return n;
}

class OfflineTest : public promotest::PromoFixture {
 protected:
  // The page data is static and would otherwise carry this test's configuration into the next one.
  ~OfflineTest() override { CPNS::CPNSData::Reset(); }

  // A first run with the server: every answer arrives and is kept; only OceanPals and TrainTown get
  // their icons onto the device.
  void RunOnceOnline() {
    PromoIconManager::Instance().DoInit();
    CPNS::CPManager::Instance()->DoInit();
    CPNS::LoadingCpManager::Instance()->DoInit();
    bool info = false;
    // The callback writes to a local variable, which is fine because the wait below does not end
    // successfully before it has run.
    CPNS::RequestAppInfo(nullptr, [&](const CPNS::ServerData&) { info = true; });
    int got = 0;
    for (const char* app : {"OceanPals", "TrainTown"})
      LocalFileManager::Instance().Get(server.IconUrl(app))->GetIcon([&](auto) { ++got; });
    ASSERT_TRUE(StepUntil([&] {
      return info && got == 2 && PromoIconManager::Instance().Ready() && CPNS::CPNSData::config.IsReady() &&
             CPNS::LoadingCpManager::Instance()->Ready();
    }));
    // The pages queue icons of their own: let them end, then leave only the two on the device.
    ASSERT_TRUE(StepUntil([&] { return ph::Http::PendingCount() == 0 && DownloadManager::Instance().loading.empty(); }));
    // The answers are flushed before the managers are reset, since the files checked at the end
    // are what the later runs live on.
    AnswerCache::Flush();
    promotest::ResetPromo();
    std::vector<IndexRecord> two;
    for (const std::string& url : Kept()) two.push_back({ph::Sha1Hex(url), url});
    // Icon files of the other apps are not deleted here. Leaving them out of the index is what
    // makes them count as absent for the runs that follow.
    ASSERT_TRUE(WriteIndexFile(CachePaths::Index(), two));
    for (Answer a : {Answer::MoreApps, Answer::AppInfo, Answer::PageConfig, Answer::LoadingCp})
      EXPECT_TRUE(fs::is_regular_file(AnswerCache::File(a)));
  }

  // What a new start of the game has: nothing in memory, the data folder as the last run left it.
  void Restart(const std::string& base) {
    // The order matters for the world: it is destroyed first, because assigning a new one directly
    // would build it while the old one still exists. The address is set last, after the resets.
    CPNS::CPNSData::Reset();
    promotest::ResetPromo();
    world.reset();
    world = std::make_unique<ph::World>();
    CPNS::PromoServer::SetOverride(base);
  }

  std::vector<std::string> Kept() const { return {server.IconUrl("OceanPals"), server.IconUrl("TrainTown")}; }
};

TEST_F(OfflineTest, AnotherRunWithoutTheServerShowsTheKeptAppsWhoseIconsAreOnTheDevice) {
  // One online run serves the four cases, which share its data folder. A bad answer that overwrote
  // a kept one would therefore show up in the next case.
  RunOnceOnline();
  struct Case {
    const char* name;
    bool offline;
    Fault fault;
  } cases[] = {{"offline", true, Fault::None}, {"garbage", false, Fault::Garbage}, {"404", false, Fault::NotFound},
               {"dropped", false, Fault::Drop}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart(c.offline ? "" : server.Base());
    // Set in every case, so the fault of the case before is replaced, with Fault::None when
    // offline.
    for (const char* path : {"/cpv2/svip", "/cpv2/config", "/loadingcp/config", "/appinfo/getUnityInfo/", "/icons"})
      server.SetFault(path, c.fault);
    // Counted after the restart, so the comparison further down covers this run alone.
    int iconRequests = server.Requests("/icons/BakeryBunny.png") + server.Requests("/icons/OceanPals.png");

    auto& list = PromoIconManager::Instance();
    list.DoInit();
    std::vector<std::string> info;
    bool answered = false;
    CPNS::RequestAppInfo(nullptr, [&](const CPNS::ServerData& d) {
      // A separate flag, because an empty list would also leave info empty and could not be told
      // from an answer that never came.
      answered = true;
      for (const auto& a : d.apps) info.push_back(d.baseUrl + a.icon);
    });
    CPNS::CPManager::Instance()->DoInit();
    auto* loading = CPNS::LoadingCpManager::Instance();
    loading->DoInit();
    ASSERT_TRUE(StepUntil([&] {
      return list.Ready() && answered && CPNS::CPNSData::config.IsReady() && loading->Ready() &&
             ph::Http::PendingCount() == 0;
    }));

    std::vector<std::string> apps;
    for (const auto& a : list.GetMoreApps()) apps.push_back(a.iconUri);
    EXPECT_EQ(apps, Kept());
    // The app-info answer holds icon names relative to its base address, so they are joined before
    // being compared with full addresses.
    EXPECT_EQ(info, Kept());
    const auto& pages = CPNS::CPNSData::config.config;
    ASSERT_EQ(pages.startPageList.size(), 1u);  // of reclist [2, 0, 1] only OceanPals has its icon
    EXPECT_EQ(pages.startPageList[0].icon, server.IconUrl("OceanPals"));
    std::vector<std::string> detail;
    for (const auto& g : pages.detailList) detail.push_back(g.icon);
    // The detail list names all six games and shrinks to the two with icons. TrainTown is here but
    // not on the start page, since the start page's list does not name it.
    EXPECT_EQ(detail, Kept());
    EXPECT_EQ(loading->list.size(), 2u);
    // The kept icons come from the device; offline nothing at all is asked of the network.
    world->StepFrames(3);
    if (c.offline) {
      // With a failing server new attempts are allowed, so the counts are compared only offline.
      EXPECT_EQ(server.Requests("/icons/BakeryBunny.png") + server.Requests("/icons/OceanPals.png"), iconRequests);
      EXPECT_EQ(ph::Http::PendingCount(), 0);
    }
  }
}

TEST_F(OfflineTest, APanelShowsTheKeptIconsOfflineAndHidesOnlyWhenNothingIsKept) {
  RunOnceOnline();
  // The kept case has to come first: the other one deletes the kept answer from the folder both
  // share.
  for (bool kept : {true, false}) {
    SCOPED_TRACE(kept);
    Restart("");
    if (!kept) fs::remove(AnswerCache::File(Answer::AppInfo));
    ph::Node* canvas = UiNode("Canvas", nullptr);
    canvas->AddComponent<ph::Canvas>();
    ph::Node* panel = UiNode("Strip", canvas);
    ph::Node* content = UiNode("Content", panel);
    ph::Node* icon = UiNode("Icon", panel);
    icon->AddComponent<ph::Image>();
    icon->AddComponent<ph::Button>();
    // The icon is a pattern for copies and stays hidden itself; the copies are looked for under
    // Content.
    icon->SetActive(false);
    auto* strip = panel->AddComponent<CPNS::MoreAppCount>();
    strip->icon = icon;
    world->StepFrames(2);
    EXPECT_EQ(panel->ActiveSelf(), kept);
    // Fatal on a mismatch, because the loop below reaches into the children.
    ASSERT_EQ(content->ChildCount(), kept ? 2 : 0);
    for (int i = 0; i < content->ChildCount(); ++i) {
      EXPECT_TRUE(content->GetChild(i)->GetComponent<ph::Image>()->sprite);
      content->GetChild(i)->GetComponent<ph::Button>()->Press();
    }
    if (kept) {
      EXPECT_TRUE(CPNS::CPManager::Instance()->parentVerify->GetNode()->ActiveSelf());  // the gate first
    }
    // Both icons were pressed and the gate is still unanswered, so no store page may have opened.
    EXPECT_TRUE(opened.empty());
  }
}

// The cases go from the outside in: too many bytes, bytes that are no text, text that is no JSON,
// JSON whose apps are an object and not a list, and last a proper list whose paths match no icon
// on the device.
TEST_F(OfflineTest, BadKeptAnswersAreLeftUnusedWithOneLineAndNothingIsTouched) {
  RunOnceOnline();
  struct Case {
    const char* name;
    std::string bytes;
    const char* logged;
  } cases[] = {
      {"oversized", std::string(AnswerCache::kMaxBytes + 1, ' '), "larger than"},
      {"not UTF-8", "{\"baseUrl\":\"\xff\xfe\",\"apps\":[]}", "not UTF-8"},
      {"garbage", "<html>503</html>", "kept more-apps list: not a JSON object"},
      {"no apps", R"({"baseUrl":"x","apps":{"icon":"a.png"}})", "kept more-apps list: no list of apps"},
      {"paths", R"({"baseUrl":"../../","apps":[{"icon":"etc/passwd","link":"file:///etc/passwd"}]})",
       "none of the kept apps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart("");
    // Replaces the kept list after the restart and before DoInit, the moment at which a run would
    // find it.
    std::ofstream(AnswerCache::File(Answer::MoreApps), std::ios::binary | std::ios::trunc) << c.bytes;
    std::vector<fs::path> before;
    // The bad file is already in place, so it belongs to both listings. They compare names, which
    // catches files that are added, removed or renamed, but not changed contents.
    for (const auto& e : fs::recursive_directory_iterator(data.Path())) before.push_back(e.path());
    ph::LogCapture log;
    PromoIconManager::Instance().DoInit();
    world->StepFrames(2);
    EXPECT_FALSE(PromoIconManager::Instance().Ready());
    EXPECT_TRUE(log.Contains(ph::LogLevel::Warning, c.logged) || log.Contains(ph::LogLevel::Info, c.logged));
    // Flushed so that a write still under way would appear in the second listing.
    AnswerCache::Flush();
    std::vector<fs::path> after;
    for (const auto& e : fs::recursive_directory_iterator(data.Path())) after.push_back(e.path());
    EXPECT_EQ(after, before);
  }
}

}  // namespace
