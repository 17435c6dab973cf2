/*
 * Runs the promotion pages: configuration text becomes lists of games, icons load through one
 * shared queue, and store links open behind a parental gate. Fetched text goes to Config::Parse,
 * whose success fires OnReady; the start page waits for that, then opens the detail page and fills
 * its own list. Views ask CPManager::AppendIcon for an icon and get a shared item at once, while
 * CPManager::Update does the loading a few at a time, so pictures arrive later through WhenLoaded.
 * The loading screen has its own manager and configuration but uses the same icon queue. The
 * settings menu sends its privacy page through the same gate.
 */
#include "promo/CPNS.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "ads/UMPController.h"
#include "parents/AppPackage.h"
#include "parents/WexaUtils.h"
#include "platform/assets/Content.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/net/Http.h"
#include "platform/store/PrefsStore.h"
#include "platform/system/System.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "promo/PromoServer.h"

namespace CPNS {

namespace {

using nlohmann::json;

// A missing key or a value of another type gives an empty string, where a bare get would throw.
std::string Str(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
GameItem Item(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_object()) return {};
  return {Str(*it, "icon"), Str(*it, "link")};
}
// Clamps before narrowing to int: 4294967296 would otherwise become 0 and name the first game.
// Clamped to 1048576 or -1, a wild index is left for Parse's range check to reject.
std::vector<int> Indexes(const json& j, const char* key) {
  std::vector<int> out;
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return out;
  for (const json& v : *it)
    if (v.is_number_integer()) out.push_back(static_cast<int>(std::clamp<int64_t>(v.get<int64_t>(), -1, 1 << 20)));
  return out;
}
// Entries that are not objects are dropped, so positions in the result count the kept games;
// Parse's index lists refer to these positions.
std::vector<GameItem> Games(const json& j) {
  std::vector<GameItem> out;
  auto it = j.find("games");
  if (it == j.end() || !it->is_array()) return out;
  for (const json& g : *it)
    if (g.is_object()) out.push_back({Str(g, "icon"), Str(g, "link")});
  return out;
}

// Returns null after a warning when the template is missing; callers then leave their page
// unopened.
ph::TemplatePtr LoadPage(const char* path) {
  ph::TemplatePtr t = ph::Resources::Load<ph::Template>(path);
  if (!t) ph::Log::Warning(std::string("promotion page template '") + path + "' is missing");
  return t;
}

void ShowIconOn(ph::Button* button, const std::shared_ptr<ph::Sprite>& sprite) {
  if (!button || !sprite) return;
  ph::Node* n = button->GetNode();
  // Prefers an Image on the first child, so a button with a separate icon keeps its own
  // background; otherwise the button's own Image is replaced.
  ph::Image* image = n->ChildCount() ? n->GetChild(0)->GetComponent<ph::Image>() : nullptr;
  if (!image) image = n->GetComponent<ph::Image>();
  if (image) image->sprite = sprite;
}

// Calls `fn(sprite)` when `item` is loaded (now, if it is), as long as `owner` lives.
void WhenLoaded(const std::shared_ptr<IconItem>& item, const ph::Object* owner,
                std::function<void(std::shared_ptr<ph::Sprite>)> fn) {
  if (!item) return;
  if (item->isReady) {
    fn(item->sprite);
    return;
  }
  // The listener is stored inside the item, so capturing a shared_ptr here would make the item own
  // itself and keep it from being freed.
  std::weak_ptr<IconItem> weak = item;
  item->OnLoaded.AddListener([weak, fn] {
    if (auto i = weak.lock()) fn(i->sprite);
  }, owner);
}

std::string& LastLink() {
  static std::string link;
  return link;
}

}  // namespace

// ---- configuration

bool Config::Parse(const std::string& content, bool cachedOnly) {
  // Builds a local ConfigData and moves it into place near the end, so text that is refused leaves
  // the earlier configuration and isReady untouched.
  if (content.empty()) return false;
  // The last argument turns exceptions off; malformed text comes back as a discarded value and is
  // tested below.
  json j = json::parse(content, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    ph::Log::Warning("promotion page configuration is no JSON object; pages stay off");
    return false;
  }
  ConfigData d;
  d.status = Str(j, "status");
  if (d.status == "off") return false;
  d.parentBtn = Str(j, "parentBtn");
  d.baseUrl = Str(j, "baseUrl");
  d.hoticon = Str(j, "hoticon");
  d.rec = Item(j, "rec");
  d.newGame = Item(j, "newGame");
  d.feature = Item(j, "feature");
  d.reclist = Indexes(j, "reclist");
  d.list = Indexes(j, "list");
  d.games = Games(j);
  // Full addresses must be built before pick copies the games, because the same string is the key
  // for Holds and for AppendIcon.
  for (GameItem* g : {&d.newGame, &d.feature, &d.rec}) g->icon = d.baseUrl + g->icon;
  for (GameItem& g : d.games) g.icon = d.baseUrl + g.icon;
  // An unset hoticon stays empty instead of becoming the bare base address:
  // CPStartPage::ConfigReady tests for empty to show the button without loading a picture.
  if (!d.hoticon.empty()) d.hoticon = d.baseUrl + d.hoticon;
  auto& icons = DorvoFMK::LocalFileManager::Instance();
  if (cachedOnly) icons.DoInit();
  // Keeps the order and repeats of the index list. With three games, [2, 0, 5] gives games 2 and
  // 0, and 5 is logged and left out. In cachedOnly mode a game whose icon is not held is dropped
  // without a warning.
  auto pick = [&](const std::vector<int>& idx, std::vector<GameItem>& into) {
    for (int i : idx) {
      if (i >= 0 && i < static_cast<int>(d.games.size())) {
        const GameItem& g = d.games[static_cast<size_t>(i)];
        if (!cachedOnly || icons.Holds(g.icon)) into.push_back(g);
      } else
        ph::Log::Warning("promotion configuration names game " + std::to_string(i) + " of " +
                         std::to_string(d.games.size()) + "; left out");
    }
  };
  pick(d.reclist, d.startPageList);
  pick(d.list, d.detailList);
  // Kept text is worth showing if at least one list entry or the rec icon can be drawn from the
  // device.
  if (cachedOnly && d.startPageList.empty() && d.detailList.empty() && !icons.Holds(d.rec.icon)) {
    ph::Log::Info("kept promotion pages: no icon of theirs is on the device");
    return false;
  }
  config = std::move(d);
  // These two join the icon queue before OnReady lets the pages add theirs, so they load ahead of
  // the list icons unless already requested.
  if (CPManager* m = CPManager::Instance()) {
    m->AppendIcon(config.rec.icon);
    if (!config.hoticon.empty()) m->AppendIcon(config.hoticon);
  }
  // The configuration and the flag are both set before the event, since listeners read the
  // configuration right away and a page starting later checks the flag instead of listening.
  isReady = true;
  OnReady.Invoke();
  return true;
}

void CPNSData::Reset() {
  LastLink().clear();
  config.isReady = false;
  config.config = {};
  config.OnReady.RemoveAllListeners();
  OnLogEvent.RemoveAllListeners();
  OnParentVerified.RemoveAllListeners();
}

const std::string& LastGuardedLink() { return LastLink(); }

// An empty link returns before the gate is shown. The link is copied into the callback because the
// answer may come after the caller's string is gone, and LastLink changes only when the gate is
// passed.
void OpenGuarded(const std::string& link) {
  if (link.empty()) return;
  CPManager* m = CPManager::Instance();
  if (!m) return;
  m->ShowParentVerify([link](bool passed) {
    if (!passed) return;
    ph::Log::Info("promotion link: " + link);
    LastLink() = link;
    WexaFWK::Utils::WexaUtils::OpenInStore(link);
  });
}

// ---- the manager

namespace {
ph::Ref<CPManager>& ManagerRef() {
  static ph::Ref<CPManager> ref;
  return ref;
}
}  // namespace

// Looks for the remembered manager, then one already in the world, and creates one as a last
// resort, so a manager placed in a scene takes precedence. Null is returned when there is no
// current world.
CPManager* CPManager::Instance() {
  if (CPManager* m = ManagerRef().Get()) return m;
  ph::World* world = ph::World::Current();
  if (!world) return nullptr;
  if (CPManager* found = world->FindFirst<CPManager>()) return ManagerRef() = found, found;
  ph::Node* node = ph::Node::Create("CPManager");
  node->AddComponent<ph::RectTransform>();
  auto* canvas = node->AddComponent<ph::Canvas>();
  canvas->sortingOrder = 1000;  // the gate goes over the rooms, the map and the quit panel
  node->AddComponent<ph::CanvasScaler>();
  world->KeepAcrossLoads(node);
  return node->AddComponent<CPManager>();
}

void CPManager::Awake() {
  // A second manager does not displace a living one; OnDestroy likewise clears the reference only
  // if it points to the manager being destroyed.
  if (!ManagerRef().Get()) ManagerRef() = this;
  CPNSData::OnLogEvent.AddListener(this, &CPManager::OnLog);
}

void CPManager::OnDestroy() {
  CPNSData::OnLogEvent.RemoveListener(this, &CPManager::OnLog);
  if (ManagerRef().Get() == this) ManagerRef() = {};
}

void CPManager::OnLog(const std::string& name) {
  ph::Log::Info("Log:" + name);
  // This manager's own OnLog is one of the listeners, so a count of 1 means that nobody else
  // receives the events.
  if (CPNSData::OnLogEvent.ListenerCount() <= 1)
    ph::Log::Error("CPNSData.OnLogEvent: subscribe the game's analytics logger");
}

void CPManager::DoInit() {
  // The flag is set before the fetch and not cleared here, so later calls do nothing, even when
  // the fetch brought no usable configuration.
  if (initStarted_) return;
  initStarted_ = true;
  std::string address = PromoServer::Address(
      "/cpv2/config", {{"id", AppPackage()}, {"p", PromoServer::Platform()}, {"r", PromoServer::CacheBreaker()}});
  DorvoFMK::FetchAnswer(address, DorvoFMK::Answer::PageConfig, "promotion page configuration",
                        [](const std::string& text, bool cachedOnly) {
                          // Empty kept text is reported as handled without parsing, which leaves
                          // isReady unset; otherwise Parse's verdict is passed back.
                          return (cachedOnly && text.empty()) || CPNSData::config.Parse(text, cachedOnly);
                        },
                        this);
}

// One item per address: callers asking for the same icon share it, and it is queued once. A new
// item is not loaded yet, because Update starts the load; use WhenLoaded to receive the sprite.
std::shared_ptr<IconItem> CPManager::AppendIcon(const std::string& iconUrl) {
  auto it = icons.find(iconUrl);
  if (it != icons.end()) return it->second;
  auto item = std::make_shared<IconItem>();
  item->id = iconUrl;
  icons[iconUrl] = item;
  iconQueue.push_back(item);
  return item;
}

void CPManager::Update() {
  // Starts loads in request order until MAX_THREADS are in the pool; the rest wait for places
  // freed by the erase below, which this loop can fill on the next frame.
  while (static_cast<int>(workingPool.size()) < MAX_THREADS && !iconQueue.empty()) {
    std::shared_ptr<IconItem> item = iconQueue.front();
    iconQueue.pop_front();
    workingPool.push_back(item);
    item->started = true;
    item->cachedFile = DorvoFMK::LocalFileManager::Instance().Get(item->id);
    std::weak_ptr<IconItem> weak = item;
    item->cachedFile->GetIcon([weak](std::shared_ptr<ph::Sprite> s) {
      auto i = weak.lock();
      // Ignores a second answer, which would otherwise run the listeners again.
      if (!i || i->isReady) return;
      // The flag and sprite are set before OnLoaded, because the WhenLoaded listeners read the
      // sprite from the item.
      i->isReady = true;
      i->sprite = std::move(s);
      i->OnLoaded.Invoke();
    });
  }
  // A load that failed left its cache entry idle: it leaves the pool so the others go on.
  std::erase_if(workingPool, [](const std::shared_ptr<IconItem>& i) {
    return i->isReady || (i->cachedFile && i->cachedFile->state == DorvoFMK::IconState::NOT_START);
  });
}

void CPManager::ShowParent() {
  // The page is created on first use and kept for later calls.
  ForParents* page = forParents.Get();
  if (!page) {
    ph::TemplatePtr t = LoadPage("Promo/cp/forParents");
    ph::Node* n = t ? ph::Instantiate(t, GetNode()) : nullptr;
    page = n ? n->GetComponent<ForParents>() : nullptr;
    if (!page) return;
    forParents = page;
  }
  // Later siblings are drawn over earlier ones, so this puts the page above the others under the
  // manager.
  page->GetNode()->SetAsLastSibling();
  page->Show();
}

void CPManager::ShowParentVerify(std::function<void(bool)> checkedCallback) {
  ParentVerify* gate = parentVerify.Get();
  if (!gate) {
    ph::TemplatePtr t = LoadPage("Promo/cp/parentVerify");
    ph::Node* n = t ? ph::Instantiate(t, GetNode()) : nullptr;
    gate = n ? n->GetComponent<ParentVerify>() : nullptr;
    if (!gate) {
      ph::Log::Warning("no parental gate: the link stays closed");
      // The callback is answered with false even when no gate can be built, so a caller gets a
      // refusal rather than silence and OpenGuarded leaves the link closed.
      if (checkedCallback) checkedCallback(false);
      return;
    }
    parentVerify = gate;
  }
  gate->GetNode()->SetAsLastSibling();
  gate->Show(std::move(checkedCallback));
}

// Creates the page once, but calls Show each time, which restarts its slide from below.
void CPManager::ShowRecDetail() {
  ph::Node* page = cPDetail.Get();
  if (!page) {
    ph::TemplatePtr t = LoadPage("Promo/cp/recdetail");
    page = t ? ph::Instantiate(t, GetNode()) : nullptr;
    if (!page) return;
    cPDetail = page;
  }
  page->SetAsLastSibling();
  if (auto* d = page->GetComponent<CPDetail>()) d->Show();
}

// ---- app entries

void CPItem::Awake() {
  if (!icon.Get()) icon = GetComponent<ph::Image>();
  if (auto* b = GetComponent<ph::Button>()) b->onClick.AddListener(this, &CPItem::OnClick);
}

// Start page items request their icon here; items of the detail list wait for Update to find them
// near the visible range.
void CPItem::SetInfo(const std::string& l, const std::string& url, bool isStart) {
  link = l;
  iconUrl = url;
  isStartPageItem = isStart;
  GetNode()->SetActive(true);
  if (isStart) Request();
}

void CPItem::Update() {
  if (isStartPageItem || started) return;
  if (++frames_ < 2) return;  // after its first frame, so the list has laid it out
  // Adding the parent's offset makes scrolling count: an item at 2000 waits while its list is at
  // 0, and loads once the list has moved to -600, as 1400 is within the limit.
  float x = GetNode()->LocalPosition().x;
  if (ph::Node* p = GetNode()->Parent()) x += p->LocalPosition().x;
  if (x > 1500) return;
  Request();
}

void CPItem::Request() {
  if (started) return;
  started = true;
  CPManager* m = CPManager::Instance();
  if (!m) return;
  iconItem = m->AppendIcon(iconUrl);
  // The callback holds a Ref and not this item's raw Image pointer, so an Image destroyed before
  // the load ends is skipped.
  ph::Ref<ph::Image> img = icon;
  WhenLoaded(iconItem, this, [img](std::shared_ptr<ph::Sprite> s) {
    if (ph::Image* i = img.Get()) i->sprite = std::move(s);
  });
}

void CPItem::OnClick() {
  // Positions in the event names count from 1. In the detail list positions 1 to 7 are logged; a
  // later one opens its link without an event.
  int p = GetNode()->SiblingIndex() + 1;
  char name[96];
  if (isStartPageItem) {
    std::snprintf(name, sizeof name, "外推荐%d位置的点击次数", p);
    CPNSData::OnLogEvent.Invoke(name);
  } else if (p <= 7) {
    std::snprintf(name, sizeof name, "内推荐%d位置的点击次数", p);
    CPNSData::OnLogEvent.Invoke(name);
  }
  OpenGuarded(link);
}

// ---- the start page

void CPStartPage::Start() {
  ph::Ref<CPStartPage> self(this);
  if (ph::Button* hot = btnHot.Get()) {
    // Both buttons stay hidden until ConfigReady has something for them, so no button without a
    // picture or link is shown meanwhile.
    hot->GetNode()->SetActive(false);
    hot->onClick.AddListener([] {
      CPNSData::OnLogEvent.Invoke("弹窗推荐按钮点击次数");
      if (CPManager* m = CPManager::Instance()) m->ShowRecDetail();
    }, this);
  }
  if (ph::Button* f = btnFeatured.Get()) {
    f->GetNode()->SetActive(false);
    f->onClick.AddListener([] {
      CPNSData::OnLogEvent.Invoke("热门推荐按钮点击次数");
      // The link is read at the click, not when the listener is added, since the configuration may
      // arrive after this page starts.
      OpenGuarded(CPNSData::config.config.rec.link);
    }, this);
  }
  // The configuration can arrive before or after this page starts; checking the flag first covers
  // the case where OnReady has already fired.
  if (CPNSData::config.IsReady())
    ConfigReady();
  else
    CPNSData::config.OnReady.AddListener(this, &CPStartPage::ConfigReady);
}

void CPStartPage::ConfigReady() {
  // Parse fires OnReady on each success. Unhooking first keeps another one from adding the whole
  // list a second time.
  CPNSData::config.OnReady.RemoveListener(this, &CPStartPage::ConfigReady);
  CPManager* m = CPManager::Instance();
  if (!m) return;
  const ConfigData& c = CPNSData::config.config;
  m->ShowRecDetail();
  featureIconItem = m->AppendIcon(c.rec.icon);
  ph::Ref<ph::Button> featured = btnFeatured, hot = btnHot;
  WhenLoaded(featureIconItem, this, [featured](std::shared_ptr<ph::Sprite> s) {
    if (ph::Button* b = featured.Get()) {
      ShowIconOn(b, s);
      b->GetNode()->SetActive(true);
    }
  });
  // Without a hot icon the button appears at once with the picture it already has; with one it
  // waits for the load.
  if (c.hoticon.empty()) {
    if (ph::Button* b = hot.Get()) b->GetNode()->SetActive(true);
  } else {
    hotIconItem = m->AppendIcon(c.hoticon);
    WhenLoaded(hotIconItem, this, [hot](std::shared_ptr<ph::Sprite> s) {
      if (ph::Button* b = hot.Get()) {
        ShowIconOn(b, s);
        b->GetNode()->SetActive(true);
      }
    });
  }
  ph::Node* tpl = itemTpl.Get();
  ph::Node* container = itemContainer.Get();
  if (!tpl || !container) return;
  for (const GameItem& g : c.startPageList) {
    ph::Node* n = ph::Instantiate(tpl, container);
    if (auto* item = n ? n->GetComponent<CPItem>() : nullptr) item->SetInfo(g.link, g.icon, true);
  }
}

// ---- the detail page

void CPDetail::OnEnable() {
  ph::Node* c = content.Get();
  auto* rt = c ? c->GetComponent<ph::RectTransform>() : nullptr;
  if (!rt || ph::Screen::Height() <= 0) return;
  // Narrower screens get larger margins above and below. A ratio of 1.33 gives anchors 0.1 and
  // 0.9, 1.55 gives 0.075 and 0.925, and from 1.77 on they stay at 0.05 and 0.95.
  float r = static_cast<float>(ph::Screen::Width()) / static_cast<float>(ph::Screen::Height());
  float lo = 0.05f, hi = 0.95f;
  if (r < 1.77f) {
    float x = std::clamp((r - 1.33f) / 0.44f, 0.0f, 1.0f);
    lo = 0.1f - 0.05f * x;
    hi = 0.9f + 0.05f * x;
  }
  rt->SetAnchorMin({0.5f, lo});
  rt->SetAnchorMax({0.5f, hi});
}

void CPDetail::Show() {
  GetNode()->SetActive(true);
  // The close button is hidden during the slide and comes back when it completes.
  if (ph::Button* b = btnClose.Get()) b->GetNode()->SetActive(false);
  ph::Node* c = content.Get();
  if (!c) return;
  ph::Vector3 p = c->LocalPosition();
  c->SetLocalPosition({p.x, -static_cast<float>(ph::Screen::Height()) / 2, p.z});
  ph::Ref<ph::Button> close = btnClose;
  // Showing the page again mid-slide must stop the old tween, or two would move the content at
  // once.
  slide_.Kill();
  slide_ = ph::Tweens::LocalMoveY(c, 19.0f, 0.5f).OnComplete([close] {
    if (ph::Button* b = close.Get()) b->GetNode()->SetActive(true);
  });
}

void CPDetail::Hide() { GetNode()->SetActive(false); }

void CPDetail::Start() {
  if (ph::Button* b = btnClose.Get()) b->onClick.AddListener(this, &CPDetail::Hide);
  // Icons and list are taken from the configuration once, when the page starts; ConfigReady opens
  // it after the configuration is stored. The two button links are read at the click, so they
  // follow a later configuration while the list does not.
  const ConfigData& c = CPNSData::config.config;
  CPManager* m = CPManager::Instance();
  if (!m) return;
  if (ph::Button* b = newGameItem.Get()) {
    b->onClick.AddListener([] {
      CPNSData::OnLogEvent.Invoke("更新位置的点击次数");
      OpenGuarded(CPNSData::config.config.newGame.link);
    }, this);
    newIconItem = m->AppendIcon(c.newGame.icon);
    ph::Ref<ph::Button> ref(b);
    WhenLoaded(newIconItem, this, [ref](std::shared_ptr<ph::Sprite> s) { ShowIconOn(ref.Get(), s); });
  }
  if (ph::Button* b = featuredGameItem.Get()) {
    b->onClick.AddListener([] {
      CPNSData::OnLogEvent.Invoke("热门推荐的点击次数");
      OpenGuarded(CPNSData::config.config.feature.link);
    }, this);
    featureIconItem = m->AppendIcon(c.feature.icon);
    ph::Ref<ph::Button> ref(b);
    WhenLoaded(featureIconItem, this, [ref](std::shared_ptr<ph::Sprite> s) { ShowIconOn(ref.Get(), s); });
  }
  ph::Node* tpl = itemTpl.Get();
  ph::Node* container = listContainer.Get();
  if (!tpl || !container) return;
  for (const GameItem& g : c.detailList) {
    ph::Node* n = ph::Instantiate(tpl, container);
    // Passing false makes these items load lazily, as they come near the visible range.
    if (auto* item = n ? n->GetComponent<CPItem>() : nullptr) item->SetInfo(g.link, g.icon, false);
  }
}

// ---- loading screen

namespace {
// Lets LoadingCP look for the manager without creating one, which Instance would do.
ph::Ref<LoadingCpManager>& LoadingRef() {
  static ph::Ref<LoadingCpManager> ref;
  return ref;
}
}  // namespace

LoadingCpManager* LoadingCpManager::Instance() {
  if (LoadingCpManager* m = LoadingRef().Get()) return m;
  ph::World* world = ph::World::Current();
  if (!world) return nullptr;
  ph::Node* node = ph::Node::Create("LoadingCPManager");
  world->KeepAcrossLoads(node);
  LoadingRef() = node->AddComponent<LoadingCpManager>();
  return LoadingRef().Get();
}

void LoadingCpManager::DoInit() {
  if (initStarted_) return;
  initStarted_ = true;
  std::string address = PromoServer::Address(
      "/loadingcp/config", {{"id", AppPackage()}, {"p", PromoServer::Platform()}, {"_cache", PromoServer::CacheBreaker()}});
  // No answer, or an error page: the kept configuration, else the views keep what the scene made.
  ph::Ref<LoadingCpManager> self(this);
  DorvoFMK::FetchAnswer(address, DorvoFMK::Answer::LoadingCp, "loading promotion",
                        [self](const std::string& text, bool cachedOnly) {
                          LoadingCpManager* me = self.Get();
                          // A manager that is gone, or empty kept text, counts as handled;
                          // otherwise the result of Parse is returned.
                          return !me || (cachedOnly && text.empty()) || me->Parse(text, cachedOnly);
                        },
                        this);
}

bool LoadingCpManager::Parse(const std::string& data, bool cachedOnly) {
  // Cleared before the text is checked, so refused text leaves an empty list, and a second parse
  // does not append to the first.
  list.clear();
  if (data.empty()) return false;
  json j = json::parse(data, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    ph::Log::Warning("loading promotion configuration is no JSON object");
    return false;
  }
  std::string base = Str(j, "baseUrl");
  CPManager* m = CPManager::Instance();
  auto& icons = DorvoFMK::LocalFileManager::Instance();
  if (cachedOnly) icons.DoInit();
  for (const GameItem& g : Games(j)) {
    if (cachedOnly && !icons.Holds(base + g.icon)) continue;
    auto item = std::make_shared<LoadingCPDataItem>();
    item->link = g.link;
    if (m) {
      item->iconItem = m->AppendIcon(base + g.icon);
      // The entry owns its iconItem, which stores this callback; a shared_ptr here would close a
      // ring and neither would be freed.
      std::weak_ptr<LoadingCPDataItem> weak = item;
      // An icon already loaded runs the callback at once, before a view can listen to OnIconReady.
      // SetData therefore checks the stored icon before it subscribes.
      WhenLoaded(item->iconItem, this, [weak](std::shared_ptr<ph::Sprite> s) {
        if (auto i = weak.lock()) {
          i->icon = std::move(s);
          i->OnIconReady.Invoke();
        }
      });
    }
    list.push_back(std::move(item));
  }
  // A kept configuration with nothing to draw is refused, whereas a fresh one with no games still
  // counts as ready.
  if (cachedOnly && list.empty()) return false;
  ready = true;
  OnReady.Invoke();
  return true;
}

void LoadingCpItemView::Start() {
  if (!btn.Get()) btn = GetComponent<ph::Button>();
  if (ph::Button* b = btn.Get()) b->onClick.AddListener(this, &LoadingCpItemView::OnClick);
}

void LoadingCpItemView::SetData(std::shared_ptr<LoadingCPDataItem> item) {
  // A reused view leaves its old entry first, so that entry's icon no longer calls back here; 0 in
  // listening_ means no subscription.
  if (dataSource && listening_) dataSource->OnIconReady.RemoveListener(listening_);
  listening_ = 0;
  dataSource = std::move(item);
  if (!dataSource) return;
  link = dataSource->link;
  // Reads dataSource when it runs, so it shows the icon of the entry the view holds at that
  // moment.
  auto show = [this] {
    if (ph::Image* i = icon.Get(); i && dataSource && dataSource->icon) i->sprite = dataSource->icon;
  };
  if (dataSource->icon)
    show();
  else
    listening_ = dataSource->OnIconReady.AddListener(show, this);
}

void LoadingCpItemView::OnClick() { OpenGuarded(link); }

void LoadingCP::Start() {
  for (auto& d : dots)
    if (ph::Image* i = d.Get()) i->color.a = 0;
  LoadingCpManager* m = LoadingCpManager::Instance();
  if (!m) return;
  if (m->Ready())
    Fill();
  else
    m->OnReady.AddListener(this, &LoadingCP::Fill);
}

void LoadingCP::OnEnable() {
  // Covers a view enabled after the configuration has arrived; before the manager exists or is
  // ready, Start takes care of the filling.
  if (filled_) return;
  if (LoadingCpManager* m = LoadingRef().Get(); m && m->Ready()) Fill();
}

void LoadingCP::Fill() {
  LoadingCpManager* m = LoadingRef().Get();
  if (!m) return;
  filled_ = true;
  // Fills at most three views. When the list is shorter, the remaining views keep what the scene
  // gave them.
  for (size_t i = 0; i < 3 && i < items.size(); ++i)
    if (LoadingCpItemView* v = items[i].Get(); v && i < m->list.size()) v->SetData(m->list[i]);
}

void LoadingCP::Update() {
  if (dots.empty()) return;
  time += ph::Time::DeltaTime();
  // The current dot fades in over half a second: at 0.25 seconds its alpha is 0.5. The modulo
  // keeps the index within the list, and min holds alpha at 1 after a long frame.
  if (ph::Image* d = dots[static_cast<size_t>(dotInx) % dots.size()].Get()) d->color.a = std::min(1.0f, 2 * time);
  if (time >= 0.5f) {
    // Subtracting keeps the remainder, so the rhythm does not drift with the frame rate. After the
    // last dot all go transparent and the row starts again.
    time -= 0.5f;
    if (++dotInx >= static_cast<int>(dots.size())) {
      dotInx = 0;
      for (auto& dd : dots)
        if (ph::Image* i = dd.Get()) i->color.a = 0;
    }
  }
}

// ---- settings

std::string SettingUI::PRIVACY() {
  std::string host = ph::PrefsStore::IsOpen() ? ph::PrefsStore::GetString("privacy.host") : std::string();
  if (host.empty()) host = "https://privacy.playhouse.example";
  // Ends in an open "#app=" parameter, to which Privacy appends the product name.
  return host + "/privacy/wexa-privacy.html#app=";
}

void SettingUI::Start() {
  ph::Log::Info(ProductName());
  if (ph::Button* b = btnSetting.Get()) b->onClick.AddListener(this, &SettingUI::ToggleMenu);
  if (ph::Button* b = btnContact.Get()) b->onClick.AddListener(this, &SettingUI::Contact);
  if (ph::Button* b = btnPrivacy.Get()) b->onClick.AddListener(this, &SettingUI::Privacy);
  if (ph::Button* b = btnOption.Get()) b->onClick.AddListener(this, &SettingUI::Option);
  // Applies the direction set in the scene, as the field alone does not turn the menu.
  ChangeDirection(expandDirection);
}

void SettingUI::ToggleMenu() {
  CPNSData::OnLogEvent.Invoke("设置按钮的点击次数");
  ph::Node* menu = menuObj.Get();
  if (!menu) return;
  bool opening = !menu->ActiveSelf();
  // Asked at each opening, so the options entry follows the consent controller's current answer.
  if (opening)
    if (ph::Button* o = btnOption.Get())
      o->GetNode()->SetActive(TeskFMK::AdModule::UMPController::Instance().PrivacyOptionRequired());
  menu->SetActive(opening);
}

void SettingUI::Contact() {
  CPNSData::OnLogEvent.Invoke("联系我们按钮的点击次数");
  ph::Node* view = contactView.Get();
  if (!view) {
    ph::TemplatePtr t = LoadPage("Promo/cp/forParents");
    // Placed beside the settings node, not under CPManager as in ShowParent, so this copy is
    // separate from the manager's and is kept for the next press.
    view = t ? ph::Instantiate(t, GetNode()->Parent()) : nullptr;
    if (!view) return;
    contactView = view;
  }
  if (auto* page = view->GetComponent<ForParents>()) page->Show();
}

void SettingUI::Privacy() {
  CPNSData::OnLogEvent.Invoke("隐私政策按钮的点击次数");
  // The name is escaped because spaces or an ampersand in it would break the parameter.
  std::string address = PRIVACY() + EscapeQueryValue(ProductName());
  OpenGuarded(address);
}

void SettingUI::Option() {
  CPNSData::OnLogEvent.Invoke("隐私选项按钮的点击次数");
  TeskFMK::AdModule::UMPController::Instance().ShowPrivacyOptionsForm();
}

void SettingUI::Update() {
  ph::Node* menu = menuObj.Get();
  if (!menu || !menu->ActiveInHierarchy() || !ph::Input::GetMouseButtonDown(0)) return;
  // A press on nothing of the menu (nor the settings button, which toggles it itself) closes it.
  std::vector<ph::RaycastResult> hits;
  ph::EventSystem::RaycastAll(ph::Input::MousePosition(), hits);
  for (const ph::RaycastResult& hit : hits) {
    // A hit is often a child, such as a label, so its parents are checked as well. If a press on
    // the settings button closed the menu here, the button's click would find it closed and open
    // it again.
    for (ph::Node* n = hit.node.Get(); n; n = n->Parent())
      if (n == menu || (btnSetting.Get() && n == btnSetting->GetNode())) return;
  }
  menu->SetActive(false);
}

void SettingUI::ChangeDirection(ExpandDirection direction) {
  expandDirection = direction;
  ph::Node* menu = menuObj.Get();
  if (!menu) return;
  float z = direction == ExpandDirection::Up ? 180.0f : direction == ExpandDirection::Left ? -90.0f
          : direction == ExpandDirection::Right ? 90.0f : 0.0f;
  menu->SetLocalEulerAngles({0, 0, z});
  // The children turn back by the same angle, so their icons stay upright: with Left the menu is
  // at -90 and each child at 90.
  for (int i = 0; i < menu->ChildCount(); ++i) menu->GetChild(i)->SetLocalEulerAngles({0, 0, -z});
}

}  // namespace CPNS

using namespace CPNS;

PH_ENUM(CPNS::ExpandDirection, {"Up", ExpandDirection::Up}, {"Down", ExpandDirection::Down},
        {"Left", ExpandDirection::Left}, {"Right", ExpandDirection::Right});

PH_COMPONENT(CPManager) {
  Field("forParents", &CPManager::forParents);
  Field("parentVerify", &CPManager::parentVerify);
  Field("cPDetail", &CPManager::cPDetail);
  Method("ShowParent", &CPManager::ShowParent);
  Method("ShowRecDetail", &CPManager::ShowRecDetail);
}
PH_COMPONENT(CPItem) { Field("icon", &CPItem::icon); Method("OnClick", &CPItem::OnClick); }
PH_COMPONENT(CPStartPage) {
  Field("btnHot", &CPStartPage::btnHot);
  Field("btnFeatured", &CPStartPage::btnFeatured);
  Field("itemTpl", &CPStartPage::itemTpl);
  Field("itemContainer", &CPStartPage::itemContainer);
}
PH_COMPONENT(CPDetail) {
  Field("btnClose", &CPDetail::btnClose);
  Field("itemTpl", &CPDetail::itemTpl);
  Field("listContainer", &CPDetail::listContainer);
  Field("newGameItem", &CPDetail::newGameItem);
  Field("featuredGameItem", &CPDetail::featuredGameItem);
  Field("content", &CPDetail::content);
  Method("Show", &CPDetail::Show);
  Method("Hide", &CPDetail::Hide);
}
PH_COMPONENT(LoadingCpItemView) {
  Field("icon", &LoadingCpItemView::icon);
  Field("btn", &LoadingCpItemView::btn);
}
PH_COMPONENT(LoadingCP) {
  Field("items", &LoadingCP::items);
  Field("dots", &LoadingCP::dots);
}
PH_COMPONENT(SettingUI) {
  Field("expandDirection", &SettingUI::expandDirection);
  Field("btnSetting", &SettingUI::btnSetting);
  Field("btnContact", &SettingUI::btnContact);
  Field("btnPrivacy", &SettingUI::btnPrivacy);
  Field("btnOption", &SettingUI::btnOption);
  Field("menuObj", &SettingUI::menuObj);
}
