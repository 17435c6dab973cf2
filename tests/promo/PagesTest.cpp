// The promotion pages from fixture data and offline, the loading screen's three apps, the list adapter,
// the more-apps panels and the big map's scrolling and taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "PromoTestSupport.h"
#include "platform/assets/Content.h"
#include "platform/assets/Resources.h"
#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "parents/ParentVerify.h"
#include "promo/BaseAdapter.h"
#include "promo/BigMap.h"
#include "promo/CPNS.h"
#include "promo/MoreApps.h"
#include "promo/QuitPanel.h"

namespace {

using namespace CPNS;
using promotest::PromoFixture;
using Fault = ph::test::PromoFixtureServer::Fault;

// Nodes made with a null parent stand at the top of the scene.
ph::Node* UiNode(const std::string& name, ph::Node* parent) {
  ph::Node* n = ph::Node::Create(name, parent);
  n->AddComponent<ph::RectTransform>();
  return n;
}

class PagesTest : public PromoFixture {
 protected:
  // CPNSData is static: configuration and listeners from one test would reach the next.
  ~PagesTest() override { CPNSData::Reset(); }
};

TEST(ConfigTest, ParsePicksListsByIndexAndDropsIndexesOutsideTheGames) {
  // This test has no fixture to clear the static data, so it does so itself.
  CPNSData::Reset();
  // Appended to the cases as text. Three games give the valid indexes 0 to 2.
  const std::string games = R"("games":[{"icon":"a.png","link":"la"},{"icon":"b.png","link":"lb"},{"icon":"c.png","link":"lc"}])";
  struct Case {
    std::string text;
    bool ready;
    std::vector<std::string> start, detail;
  } cases[] = {
      {R"({"baseUrl":"http://x/","reclist":[2,0],"list":[1],)" + games + "}", true, {"lc", "la"}, {"lb"}},
      {R"({"baseUrl":"http://x/","reclist":[7,-1,1],"list":[3],)" + games + "}", true, {"lb"}, {}},
      {R"({"status":"off","reclist":[0],)" + games + "}", false, {}, {}},
      {"", false, {}, {}},
      {"<html>", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Config config;
    int ready = 0;
    // Added before Parse, because the event is expected during that call.
    config.OnReady.AddListener([&] { ++ready; });
    config.Parse(c.text);
    EXPECT_EQ(config.IsReady(), c.ready);
    EXPECT_EQ(ready, c.ready ? 1 : 0);
    std::vector<std::string> start, detail;
    for (auto& g : config.config.startPageList) start.push_back(g.link);
    for (auto& g : config.config.detailList) detail.push_back(g.link);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(detail, c.detail);
    if (c.ready) {
      // The relative icon name has been joined to the base address.
      EXPECT_EQ(config.config.games[0].icon, "http://x/a.png");
    }
  }
}

TEST_F(PagesTest, StartPageFromTheServerOpensTheDetailAndShowsItsRowAndButtons) {
  // The page is put together by hand under the manager's node: two buttons with an icon image
  // each, a hidden item to copy and a row to hold the copies.
  CPManager* m = CPManager::Instance();
  ph::Node* page = UiNode("StartPage", m->GetNode());
  auto* start = page->AddComponent<CPStartPage>();
  auto button = [&](const char* name) {
    ph::Node* b = UiNode(name, page);
    b->AddComponent<ph::Image>();
    UiNode("Icon", b)->AddComponent<ph::Image>();
    return b->AddComponent<ph::Button>();
  };
  start->btnHot = button("Hot");
  start->btnFeatured = button("Featured");
  ph::Node* tpl = UiNode("Tpl", page);
  tpl->AddComponent<ph::Image>();
  tpl->AddComponent<ph::Button>();
  tpl->AddComponent<CPItem>();
  // Hidden so that the pattern is not seen as an item; it sits outside the row, so it is not
  // counted among the row's children either.
  tpl->SetActive(false);
  start->itemTpl = tpl;
  start->itemContainer = UiNode("Row", page);
  std::vector<std::string> events;
  CPNSData::OnLogEvent.AddListener([&](const std::string& e) { events.push_back(e); });
  // One frame with no configuration: the page has started and the button must already be hidden.
  world->StepFrames(1);
  EXPECT_FALSE(start->btnHot->GetNode()->ActiveSelf());

  m->DoInit();
  ASSERT_TRUE(StepUntil([&] { return CPNSData::config.IsReady(); }));
  auto q = server.LastQuery("/cpv2/config");
  EXPECT_EQ(q["id"], "org.playhouse.game");
  EXPECT_EQ(q["p"], "android");
  // The buttons may appear later than the configuration, so they get a wait of their own.
  ASSERT_TRUE(StepUntil([&] { return start->btnFeatured->GetNode()->ActiveSelf() && start->btnHot->GetNode()->ActiveSelf(); }));
  ASSERT_EQ(start->itemContainer->ChildCount(), 3);  // reclist [2, 0, 1]
  auto* first = start->itemContainer->GetChild(0)->GetComponent<CPItem>();
  // The first item is game 2, as the first entry of the index list says, and not the first game.
  EXPECT_EQ(first->link, ph::test::PromoFixtureServer::Link("OceanPals"));
  ASSERT_TRUE(StepUntil([&] { return first->icon->sprite != nullptr; }));
  // The detail page opened by itself, from the content template, and slides in.
  ASSERT_TRUE(m->cPDetail.Get());
  auto* detail = m->cPDetail->GetComponent<CPDetail>();
  ASSERT_TRUE(detail);
  // Long enough for the slide to finish, so the height is checked at rest.
  world->StepSeconds(0.6);
  EXPECT_NEAR(detail->content->LocalPosition().y, 19, 1e-3);
  EXPECT_TRUE(detail->btnClose->GetNode()->ActiveSelf());
  EXPECT_EQ(detail->listContainer->ChildCount(), 1 + 6);  // the template and six games
  // At most three icon loads run at once.
  EXPECT_LE(m->workingPool.size(), 3u);

  // A click logs its place and asks the gate before the store.
  first->OnClick();
  // The first item in the row is sibling 0 and is logged as place 1, so the logged place is the
  // sibling index plus one.
  EXPECT_EQ(events.back(), "外推荐1位置的点击次数");
  ASSERT_TRUE(m->parentVerify.Get());
  EXPECT_TRUE(m->parentVerify->GetNode()->ActiveSelf());
  // Passing the gate's own right index stands for a parent who solves the question. Only then does
  // the list of opened addresses grow.
  m->parentVerify->Answer(m->parentVerify->answerIndex);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://store.example/apps?id=org.example.oceanpals");
  // Child 0 of this list is the template, so child 6 is the sixth game. The logged place counts
  // the template along and comes out as 7.
  auto* eighth = detail->listContainer->GetChild(6)->GetComponent<CPItem>();  // sibling 6 -> place 7
  size_t logged = events.size();
  eighth->OnClick();
  EXPECT_EQ(events.size(), logged + 1);
  EXPECT_EQ(events.back(), "内推荐7位置的点击次数");
}

TEST_F(PagesTest, DetailItemsAskForTheirIconOnlyOnceLeftOfTheLineAtX1500) {
  CPManager* m = CPManager::Instance();
  struct Case {
    // What counts is list x plus item x: 1700 and 600 + 1000 = 1600 lie right of the line and
    // wait, 400 + 1000 = 1400 asks. Exactly 1500 already asks. The last item lies far to the right
    // at 5000, but its start flag makes it ask without regard to the place.
    float listX, itemX;
    bool start, asksAtOnce;
  } cases[] = {{0, 1700, false, false}, {600, 1000, false, false}, {400, 1000, false, true},
               {0, 1500, false, true},  {0, 5000, true, true}};
  std::vector<CPItem*> items;
  std::vector<ph::Node*> lists;
  for (const Case& c : cases) {
    ph::Node* list = UiNode("List", m->GetNode());
    list->SetLocalPosition({c.listX, 0, 0});
    ph::Node* n = UiNode("Item", list);
    n->SetLocalPosition({c.itemX, 0, 0});
    n->AddComponent<ph::Image>();
    n->AddComponent<ph::Button>();
    auto* item = n->AddComponent<CPItem>();
    item->SetInfo("market://details?id=org.example.oceanpals", server.IconUrl("OceanPals"), c.start);
    items.push_back(item);
    lists.push_back(list);
  }
  world->StepFrames(3);
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    // The flag is checked, not the sprite, because the picture arrives later than the decision to
    // ask for it.
    EXPECT_EQ(items[i]->started, cases[i].asksAtOnce);
  }
  // Scrolled left past the line, the waiting ones ask; every icon arrives.
  for (ph::Node* list : lists) list->SetLocalPosition({-1000, 0, 0});
  world->StepFrames(1);
  for (CPItem* item : items) EXPECT_TRUE(item->started);
  ASSERT_TRUE(StepUntil([&] {
    return std::all_of(items.begin(), items.end(), [](CPItem* i) { return i->icon->sprite != nullptr; });
  }));
  // Five items show the same address, some asking early and some late, and still share one
  // download.
  EXPECT_EQ(server.Requests("/icons/OceanPals.png"), 1);
}

TEST_F(PagesTest, OfflineOrFailingConfigurationLeavesTheButtonsHiddenAndOpensNoPage) {
  for (Fault f : {Fault::None, Fault::NotFound, Fault::Garbage, Fault::WrongType}) {
    SCOPED_TRACE(static_cast<int>(f));
    CPNSData::Reset();
    promotest::ResetPromo();
    // The old world goes before the new one is made, so two never exist side by side. The static
    // data and the managers are cleared ahead of it.
    world.reset();
    world = std::make_unique<ph::World>();
    // Fault::None stands for the offline round here; the other rounds reach the server and get a
    // bad answer.
    if (f == Fault::None) {
      CPNS::PromoServer::SetOverride("");  // offline
    } else {
      CPNS::PromoServer::SetOverride(server.Base());
      server.SetFault("/cpv2/config", f);
    }
    CPManager* m = CPManager::Instance();
    ph::Node* page = UiNode("StartPage", m->GetNode());
    auto* start = page->AddComponent<CPStartPage>();
    ph::Node* hot = UiNode("Hot", page);
    start->btnHot = hot->AddComponent<ph::Button>();
    // Lets the page start before the request, so it is there to react if a configuration were
    // accepted.
    world->StepFrames(1);
    m->DoInit();
    // Offline nothing is pending and this ends at once; otherwise it waits for the bad answer. The
    // three frames after it give a late reaction time to show.
    StepUntil([&] { return ph::Http::PendingCount() == 0; });
    world->StepFrames(3);
    EXPECT_FALSE(CPNSData::config.IsReady());
    EXPECT_FALSE(hot->ActiveSelf());
    EXPECT_FALSE(m->cPDetail.Get());
  }
}

TEST_F(PagesTest, LoadingCoverShowsThreeAppsAndBlinksItsDots) {
  ph::TemplatePtr t = ph::Resources::Load<ph::Template>("Promo/LoadingCP");
  ASSERT_TRUE(t);
  ph::Node* cp = ph::Instantiate(t);
  cp->SetActive(true);
  auto* view = cp->GetComponent<LoadingCP>();
  ASSERT_EQ(view->items.size(), 3u);
  // Kept to recognise the scene's own picture later, when the downloaded one has to take its
  // place.
  auto* scenePicture = view->items[0]->icon->sprite.get();
  world->StepFrames(1);
  for (auto& d : view->dots) EXPECT_LT(d->color.a, 0.05f);
  // The checks fit about half a second per dot. Near 0.45 s the first is almost full and the
  // second has not begun; near 0.55 s the first is full and the second has started; near 1.55 s
  // the third has ended and the row is clear again.
  world->StepSeconds(0.45);
  EXPECT_GT(view->dots[0]->color.a, 0.85f);
  EXPECT_EQ(view->dots[1]->color.a, 0);
  world->StepSeconds(0.1);  // the second dot now
  EXPECT_GT(view->dots[0]->color.a, 0.95f);
  EXPECT_GT(view->dots[1]->color.a, 0.05f);
  world->StepSeconds(1.0);  // past the third: all clear, the first again
  EXPECT_LT(view->dots[2]->color.a, 0.05f);
  // Requested only after the dots are checked, so the time spent waiting for the server does not
  // disturb their timing.
  LoadingCpManager::Instance()->DoInit();
  ASSERT_TRUE(StepUntil([&] { return LoadingCpManager::Instance()->Ready(); }));
  EXPECT_TRUE(server.LastQuery("/loadingcp/config").count("_cache"));
  EXPECT_EQ(view->items[2]->link, ph::test::PromoFixtureServer::Link("OceanPals"));
  // The items get their links with the list, but the pictures need downloads of their own, hence a
  // second wait.
  ASSERT_TRUE(StepUntil([&] { return view->items[0]->icon->sprite.get() != scenePicture; }));
  view->items[1]->OnClick();
  EXPECT_TRUE(opened.empty());  // the gate first
}

TEST_F(PagesTest, LoadingCoverOfflineKeepsWhatTheSceneMade) {
  CPNS::PromoServer::SetOverride("");
  ph::Node* cp = ph::Instantiate(ph::Resources::Load<ph::Template>("Promo/LoadingCP"));
  cp->SetActive(true);
  auto* view = cp->GetComponent<LoadingCP>();
  // Holding the sprite itself keeps it alive, so the comparison at the end is with the same
  // object.
  auto picture = view->items[0]->icon->sprite;
  LoadingCpManager::Instance()->DoInit();
  // Ten frames give a wrong change time to happen. The missing answer must leave the scene's
  // picture in place and not clear it.
  world->StepFrames(10);
  EXPECT_EQ(ph::Http::PendingCount(), 0);
  EXPECT_FALSE(LoadingCpManager::Instance()->Ready());
  ASSERT_TRUE(picture);
  EXPECT_EQ(view->items[0]->icon->sprite, picture);
}

// ---- list adapter

struct AdapterFixture : PromoFixture {
  AdapterFixture() {
    content = UiNode("Content", nullptr);
    adapter = content->AddComponent<BaseAdapt::BaseAdapter>();
    ph::Node* tpl = UiNode("View", nullptr);
    tpl->SetActive(false);
    adapter->adaptView = tpl;
    // Every binding is noted down with its view, item and position, so the tests can tell a view
    // that was bound again from one that was left alone.
    adapter->callback = [this](ph::Node* v, const BaseAdapt::Item& item, int pos) {
      bound.push_back({v, item, pos});
    };
    adapter->CreateInstanceFinishHandle.AddListener([this] { ++finished; });
  }
  std::vector<BaseAdapt::Item> Items(std::initializer_list<BaseAdapt::Item> l) { return l; }
  // Searches from the newest binding backwards, because one view can be bound several times and
  // the last item is the one it shows. A view that was never bound gives null.
  BaseAdapt::Item Of(ph::Node* view) {
    for (auto it = bound.rbegin(); it != bound.rend(); ++it)
      if (it->view == view) return it->item;
    return nullptr;
  }
  struct Binding {
    ph::Node* view;
    BaseAdapt::Item item;
    int pos;
  };
  ph::Node* content;
  BaseAdapt::BaseAdapter* adapter;
  std::vector<Binding> bound;
  int finished = 0;
};
using AdapterTest = AdapterFixture;

TEST_F(AdapterTest, ClearAddRemoveKeepOneViewPerItemInOrder) {
  auto a = std::make_shared<int>(1), b = std::make_shared<int>(2), c = std::make_shared<int>(3),
       x = std::make_shared<int>(9);
  // Items are shared pointers, so the comparisons below ask for the same object and not for equal
  // numbers.
  adapter->Init({a, b, c}, BaseAdapt::AdapterReloadType::Clear);
  world->StepFrames(1);
  ASSERT_EQ(content->ChildCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(content->GetChild(i)->Name(), "item_" + std::to_string(i));
  EXPECT_EQ(Of(content->GetChild(1)), b);
  EXPECT_EQ(finished, 1);

  // This view is followed through the next three loads. It has to survive all of them, first moved
  // and then bound to another item.
  ph::Node* viewOfB = content->GetChild(1);
  // Emptied so that the count after the next load holds the new bindings alone.
  bound.clear();
  adapter->Init({a, x, b, c}, BaseAdapt::AdapterReloadType::Add);
  world->StepFrames(1);
  ASSERT_EQ(bound.size(), 1u);  // only x
  EXPECT_EQ(bound[0].item, x);
  EXPECT_EQ(bound[0].pos, 1);
  // Inserting x at place 1 pushes b's view to place 2 without making or binding it again.
  ASSERT_EQ(content->GetChild(2), viewOfB);
  EXPECT_EQ(content->GetChild(1), bound[0].view);

  ph::Node* viewOfX = content->GetChild(1);
  adapter->Init({a, b, c}, BaseAdapt::AdapterReloadType::Remove);
  // The removed view must have left its parent by now, or the child count would still be four.
  world->StepFrames(2);
  ASSERT_EQ(content->ChildCount(), 3);
  // The old pointer is compared and never followed, since its node may be destroyed.
  for (int i = 0; i < 3; ++i) EXPECT_NE(content->GetChild(i), viewOfX);
  EXPECT_EQ(content->GetChild(1), viewOfB);

  bound.clear();
  auto y = std::make_shared<int>(8);
  // Same length, with one item exchanged: a and c keep their bindings and only the changed place
  // is bound again.
  adapter->Init({a, y, c}, BaseAdapt::AdapterReloadType::Modify);
  world->StepFrames(1);
  ASSERT_EQ(bound.size(), 1u);  // rebinds position 1 on its existing view
  EXPECT_EQ(bound[0].view, viewOfB);
  EXPECT_EQ(bound[0].item, y);
}

TEST_F(AdapterTest, ConstantlyMakesRateViewsPerFrameAndBadMultipleLoadsDoNothing) {
  adapter->type = BaseAdapt::CreateType::Constantly;
  adapter->rate = 10;
  std::vector<BaseAdapt::Item> items;
  for (int i = 0; i < 25; ++i) items.push_back(std::make_shared<int>(i));
  adapter->Init(items, BaseAdapt::AdapterReloadType::Clear);
  // 25 items at ten a time: the first ten are made inside Init, then ten and the last five in the
  // next two frames.
  EXPECT_EQ(content->ChildCount(), 10);
  world->StepFrames(1);
  EXPECT_EQ(content->ChildCount(), 20);
  world->StepFrames(1);
  EXPECT_EQ(content->ChildCount(), 25);
  world->StepFrames(1);
  // The finish event comes once for the whole load and not once per batch.
  EXPECT_EQ(finished, 1);

  adapter->multiCallback = [](const std::string&, ph::Node*, const BaseAdapt::Item&, int) {};
  adapter->adapterKeys = {"a", "b"};
  // Two keys and one view do not match up, so the load must be refused before it clears anything:
  // the 25 views stay and the adapter remains in its single-view mode. Three frames would have
  // been enough to build a new set in batches of ten.
  adapter->adapterValues = {adapter->adaptView};
  adapter->Init(items, std::vector<std::string>(25, "a"), BaseAdapt::AdapterReloadType::Clear);
  world->StepFrames(3);
  EXPECT_EQ(content->ChildCount(), 25);
  EXPECT_EQ(adapter->aType, BaseAdapt::AdapterType::Single);
}

// ---- more-apps panels

TEST_F(PagesTest, ScrollingPanelBuildsFromTheListAndFetchesOnlyWhatIsInView) {
  ph::Node* canvas = UiNode("Canvas", nullptr);
  canvas->AddComponent<ph::Canvas>();
  ph::Node* panel = UiNode("Wexa", canvas);
  auto* wexa = panel->AddComponent<WexaCp2025>();
  ph::Node* viewport = UiNode("Viewport", panel);
  // The height of 400 puts the lower edge 200 below the middle, the line that decides which icons
  // load.
  viewport->GetComponent<ph::RectTransform>()->SetSizeDelta({200, 400});
  ph::Node* container = UiNode("Content", viewport);
  auto* sr = panel->AddComponent<ph::ScrollRect>();
  sr->viewport = viewport->GetComponent<ph::RectTransform>();
  sr->content = container->GetComponent<ph::RectTransform>();
  ph::Node* tpl = UiNode("Tpl", panel);
  tpl->GetComponent<ph::RectTransform>()->SetSizeDelta({180, 180});
  tpl->AddComponent<ph::Button>();
  UiNode("icon", tpl)->AddComponent<ph::Image>();
  tpl->SetActive(false);
  wexa->tpl = tpl;
  wexa->container = container;
  wexa->sr = sr;
  // The panel hides itself while the list is missing and comes back on its own once the list
  // arrives.
  world->StepFrames(1);
  EXPECT_FALSE(panel->ActiveSelf());  // nothing to show yet

  DorvoFMK::PromoIconManager::Instance().DoInit();
  ASSERT_TRUE(StepUntil([&] { return panel->ActiveSelf(); }));
  ASSERT_EQ(wexa->items.size(), 6u);
  // Lay the items out in a column going down before the first check: only those whose top is above the
  // viewport's bottom load.
  for (size_t i = 0; i < wexa->items.size(); ++i)
    wexa->items[i].view->GetComponent<ph::RectTransform>()->SetAnchoredPosition({0, 100.0f - 200.0f * i});
  world->StepFrames(2);
  // The items sit at 100, -100, -300 and so on down, each 180 high, so their tops are at 190, -10
  // and -210. The viewport ends at -200: two items reach above it and the other four wait.
  EXPECT_EQ(wexa->Waiting(), 4);
  ASSERT_TRUE(StepUntil([&] { return ph::Http::PendingCount() == 0 && DorvoFMK::DownloadManager::Instance().loading.empty(); }));
  world->StepFrames(2);
  // One request each for the first two apps. Waiting until the network was quiet makes sure that
  // no later request is overlooked.
  EXPECT_EQ(server.Requests("/icons/BakeryBunny.png") + server.Requests("/icons/StarryGarden.png"), 2);
  EXPECT_EQ(server.Requests("/icons/PonyFarm.png"), 0);
  EXPECT_TRUE(wexa->items[0].icon->GetNode()->ActiveSelf());
  EXPECT_FALSE(wexa->items[5].icon->GetNode()->ActiveSelf());
  // Scrolled up by the whole list: the rest come in.
  container->GetComponent<ph::RectTransform>()->SetAnchoredPosition({0, 1200});
  // The position was set directly, so the scroll event is sent by hand. The waiting count is
  // checked with no frame between, so the event itself must do the work.
  sr->onValueChanged.Invoke({0, 0});
  EXPECT_EQ(wexa->Waiting(), 0);
  ASSERT_TRUE(StepUntil([&] { return wexa->items[5].icon->GetNode()->ActiveSelf(); }));
  // A click reports through the list's own listener and asks the gate.
  std::vector<std::string> events;
  // Set just before the press, so the expected list holds this one click.
  DorvoFMK::PromoIconManager::Instance().AnalyticsListener = [&](const std::string& e) { events.push_back(e); };
  wexa->items[2].view->GetComponent<ph::Button>()->Press();
  EXPECT_EQ(events, std::vector<std::string>{"MOceanPals点击的次数"});
  EXPECT_TRUE(opened.empty());
}

TEST_F(PagesTest, MoreAppColumnsSplitTheListAndHideOffline) {
  ph::Node* canvas = UiNode("Canvas", nullptr);
  canvas->AddComponent<ph::Canvas>();
  // Two columns, each with its own adapter and hidden view to copy. The panel component is added
  // last, when the nodes below it are complete.
  auto makePanel = [&]() {
    ph::Node* p = UiNode("MoreApp", canvas);
    for (const char* col : {"l", "r"}) {
      ph::Node* c = UiNode(col, p);
      auto* a = c->AddComponent<BaseAdapt::BaseAdapter>();
      ph::Node* v = UiNode("View", p);
      ph::Node* target = UiNode("target", v);
      target->AddComponent<ph::Image>();
      target->AddComponent<ph::Button>();
      UiNode("moreapp", v)->AddComponent<ph::Image>();
      v->SetActive(false);
      a->adaptView = v;
    }
    return p->AddComponent<MoreApp>();
  };
  ServerData data;
  data.baseUrl = server.Base() + "/icons/";
  for (const auto& a : ph::test::PromoFixtureServer::kApps) data.apps.push_back({a + ".png", ph::test::PromoFixtureServer::Link(a)});
  struct Case {
    size_t apps;
    int main, sub;
  } cases[] = {{6, 4, 2}, {3, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.apps);
    MoreApp* panel = makePanel();
    // Its own request for the list answers on a later frame; let it land first so it cannot
    // overwrite the list filled below.
    ASSERT_TRUE(StepUntil([&] { return !panel->data.apps.empty(); }));
    ServerData d = data;
    d.apps.resize(c.apps);
    // Device kind and layouts are fixed here, so the split depends on the number of apps alone.
    panel->ifPad = false;
    panel->m_rlayout = EAppIconLayout::Default;
    panel->m_llayout = EAppIconLayout::Default;
    panel->Fill(d);
    world->StepFrames(2);
    EXPECT_EQ(panel->ba_r->GetNode()->ChildCount(), c.main);
    EXPECT_EQ(panel->ba_l->GetNode()->ChildCount(), c.sub);
    // Removed before the next case builds its own panel under the same canvas.
    ph::Destroy(panel->GetNode());
    world->StepFrames(1);
  }
  // Offline with nothing kept (the kept app-info list gone) the panel hides.
  DorvoFMK::AnswerCache::Flush();
  std::filesystem::remove(DorvoFMK::AnswerCache::File(DorvoFMK::Answer::AppInfo));
  CPNS::PromoServer::SetOverride("");
  MoreApp* offline = makePanel();
  // Offline the panel has neither a server nor a kept answer to fill it and must hide within these
  // frames.
  world->StepFrames(2);
  EXPECT_FALSE(offline->GetNode()->ActiveSelf());
}

// ---- the big map

struct MapFixture : PromoFixture {
  MapFixture() {
    ph::Node* camNode = ph::Node::Create("Main Camera");
    camNode->SetTag("MainCamera");
    cam = camNode->AddComponent<ph::Camera>();
    cam->orthographicSize = 5;
    // Away from the origin on purpose: a camera put back to a default place would not pass the
    // exact comparison later.
    camNode->SetPosition({3, 2, -10});
    mapRoot = ph::Node::Create("BigMap");
    map = mapRoot->AddComponent<BigMap>();
    ph::Node* bm = ph::Node::Create("BMCam", mapRoot);
    bm->SetPosition({0, 0, -10});
    mapCam = bm->AddComponent<ph::Camera>();
    mapCam->orthographicSize = 5;
    mapCam->depth = 10;
    map->BMCam = bm;
    for (int i = 0; i < 3; ++i) {
      ph::Node* tile = ph::Node::Create("Tile" + std::to_string(i), mapRoot);
      // Tiles 31.2 wide with their middles at -31.2, 0 and 31.2 touch edge to edge and cover -46.8
      // to 46.8.
      tile->SetPosition({-31.2f + 31.2f * i, 0, 0});
      tile->AddComponent<ph::BoxCollider2D>()->size = {31.2f, 10};
      tiles.push_back(tile->AddComponent<BM_Bg>());
    }
    ph::Node* house = ph::Node::Create("House", mapRoot);
    house->AddComponent<ph::BoxCollider2D>()->size = {4, 4};
    ph::Node::Create("Roof", house);
    house->AddComponent<MapItem>()->itemName = "BakeryBunny";
    // The map starts hidden, and ContinueShow has to bring it up.
    mapRoot->SetActive(false);
    // The ios column is left empty; only the android link is there to be opened.
    AppDetailsCtrl::Instances().Load("name,ios,android\nBakeryBunny,,market://details?id=org.example.bakerybunny\n");
    MyGameAdress::Reset();
    world->StepFrames(1);
  }
  ~MapFixture() override {
    // These hold static state, and the app table loaded above would otherwise stay for later
    // tests.
    MyGameAdress::Reset();
    AppDetailsCtrl::Reset();
    CPNSData::Reset();
  }
  // Goes through the map's camera, so a point must be converted again once that camera has moved.
  ph::Vector2 Screen(ph::Vector3 world) const {
    ph::Vector3 s = mapCam->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  void TapOn(ph::Node* n) {
    ph::Vector2 at = Screen(n->Position());
    // Press and release fall in separate frames at the same point, which makes this a tap and not
    // a drag.
    ph::Input::InjectMouseButton(0, true, at);
    world->StepFrames(1);
    ph::Input::InjectMouseButton(0, false, at);
    world->StepFrames(1);
  }
  void Drag(float fromX, float toX, int steps) {
    // Both ends are converted before the press. The camera moves during the drag, and converting
    // later would bend the finger's path.
    ph::Vector2 a = Screen({fromX, 0, 0}), b = Screen({toX, 0, 0});
    ph::Input::InjectMouseButton(0, true, a);
    world->StepFrames(1);
    for (int i = 1; i <= steps; ++i) {
      // Equal steps along the line: from 2 to 0 in four steps is half a unit per frame. The
      // release happens at the end point and adds no shift.
      ph::Input::InjectMouseMove(a + (b - a) * (static_cast<float>(i) / steps));
      world->StepFrames(1);
    }
    ph::Input::InjectMouseButton(0, false, b);
    world->StepFrames(1);
  }
  ph::Camera* cam;
  ph::Camera* mapCam;
  ph::Node* mapRoot;
  BigMap* map;
  std::vector<BM_Bg*> tiles;
};
using BigMapTest = MapFixture;

TEST_F(BigMapTest, ShowAndBackReturnTheCameraExactlyAndDragsGlideFiveTimesTheLastShift) {
  map->ContinueShow();
  EXPECT_TRUE(mapRoot->ActiveSelf());
  // The main camera is parked here while the map is open.
  EXPECT_EQ(cam->GetNode()->Position(), (ph::Vector3{0, 0, 100}));
  EXPECT_FALSE(cam->Enabled());  // the room is neither drawn nor touched
  world->StepFrames(1);
  Drag(2, 0, 4);  // finger moves left by 2: the map camera goes right by 2, then glides 5 x 0.5
  EXPECT_GT(map->BMCam->Position().x, 2);  // followed the finger, the glide begun
  EXPECT_LT(map->BMCam->Position().x, 4);
  world->StepSeconds(0.3);
  // 2 from the drag plus 5 x 0.5 from the glide gives 4.5.
  EXPECT_NEAR(map->BMCam->Position().x, 4.5f, 1e-2);
  // A press and release at one point (beside the house) does not glide.
  Drag(3, 3, 1);
  world->StepSeconds(0.3);
  EXPECT_NEAR(map->BMCam->Position().x, 4.5f, 1e-2);
  map->BackToScene();
  // Compared without tolerance: the place from before the map was opened must come back exactly.
  EXPECT_EQ(cam->GetNode()->Position(), (ph::Vector3{3, 2, -10}));
  EXPECT_TRUE(cam->Enabled());
  EXPECT_FALSE(mapRoot->ActiveSelf());
  // The back sign, tapped, does the same.
  ph::Node* sign = ph::Node::Create("Back", map->BMCam.Get());
  sign->SetLocalPosition({-7, 4, 10});
  sign->AddComponent<ph::BoxCollider2D>()->size = {1.5f, 1.5f};
  sign->AddComponent<BM_Back>();
  map->ContinueShow();
  world->StepFrames(1);
  TapOn(sign);
  EXPECT_FALSE(mapRoot->ActiveSelf());
  EXPECT_EQ(cam->GetNode()->Position(), (ph::Vector3{3, 2, -10}));
}

TEST_F(BigMapTest, WhileTheGateAsksTheMapTakesNoTapOrDrag) {
  map->ContinueShow();
  world->StepFrames(1);
  ph::Node* house = mapRoot->Find("House");
  TapOn(house);
  ParentVerify* gate = world->FindFirst<ParentVerify>();
  ASSERT_TRUE(gate && gate->GetNode()->ActiveInHierarchy());
  // The count of questions is the measure here, because a second one would not show in whether the
  // gate is active.
  EXPECT_EQ(gate->Questions(), 1);
  float x = map->BMCam->Position().x;
  TapOn(house);  // a tap meant for the gate must not ask again from behind it
  Drag(2, 0, 4);
  // Longer than the 0.3 s a glide needs in the test above, so a drag let through by mistake would
  // have moved the camera by now.
  world->StepSeconds(0.5);
  EXPECT_EQ(gate->Questions(), 1);
  EXPECT_EQ(map->BMCam->Position().x, x);
}

TEST_F(BigMapTest, TilesLeapfrogTheCameraForEver) {
  map->ContinueShow();
  world->StepFrames(1);
  for (int step = 0; step < 400; ++step) {
    // 400 steps of 1.7 carry the camera 680 units, far past the 93.6 the three tiles cover, so
    // they have to be moved ahead again and again.
    map->BMCam->SetPosition({map->BMCam->Position().x + 1.7f, 0, 0});
    world->StepFrames(1);
    float cx = map->BMCam->Position().x;
    // A tile may be up to 50 away, and one step of the camera more, since the camera moves before
    // the tiles react.
    for (BM_Bg* t : tiles) ASSERT_LE(std::abs(t->GetNode()->Position().x - cx), 50.0f + 1.7f);
    // No gap: the tiles cover the camera's view around it.
    bool covered = false;
    // 15.6 is half a tile, so the camera's middle must lie on some tile after each step.
    for (BM_Bg* t : tiles) covered |= std::abs(t->GetNode()->Position().x - cx) <= 15.6f;
    ASSERT_TRUE(covered) << "at x " << cx;
  }
  EXPECT_GT(map->BMCam->Position().x, 600);
  // The tile's width matches the size of its collider.
  EXPECT_NEAR(tiles[0]->width, 31.2f, 1e-3);
}

TEST_F(BigMapTest, BuildingOpensItsStoreLinkBehindTheGateOnlyOnATap) {
  CPManager::Instance();
  map->ContinueShow();
  world->StepFrames(1);
  ph::Node* house = mapRoot->Find("House");
  // Both ends lie on the building, which reaches from -2 to 2, so the movement alone has to tell
  // this from a tap.
  Drag(0.5f, -0.5f, 3);  // a drag that starts and ends on the building
  // The gate may not exist yet, so its pointer is tested before its node is asked.
  EXPECT_FALSE(CPManager::Instance()->parentVerify.Get() && CPManager::Instance()->parentVerify->GetNode()->ActiveSelf());
  // Lets the glide from the drag run out. TapOn works out the building's place on the screen once,
  // and a camera still moving would make that place stale.
  world->StepSeconds(0.5);
  TapOn(house);
  ParentVerify* gate = CPManager::Instance()->parentVerify.Get();
  ASSERT_TRUE(gate);  // made from the content template
  EXPECT_TRUE(gate->GetNode()->ActiveSelf());
  // The gate is up but unanswered, so nothing is opened yet. The right answer below opens exactly
  // one address.
  EXPECT_TRUE(opened.empty());
  gate->Answer(gate->answerIndex);
  ASSERT_EQ(opened.size(), 1u);
  // The table holds a market link, and what gets opened is the web address of the store with the
  // same id.
  EXPECT_EQ(opened[0], "https://store.example/apps?id=org.example.bakerybunny");
}

}  // namespace
