/*
 * Fills several kinds of promotion panels with the icons of other apps and opens an app's store
 * page through OpenGuarded when its button is clicked. MoreApp, MoreAppCount and MyMoreApp5 ask
 * for the app-info list in Start through RequestAppInfo and pass it to their own Fill, which hides
 * the node when the list is empty. WexaCp2025 reads the list of PromoIconManager instead, at once
 * or when OnReady fires. Icons come from the shared LocalFileManager, keyed by full address, so
 * panels showing the same app share one entry. Answers and icons can arrive many frames later, so
 * their callbacks hold ph::Ref handles and test them first. Play2025, RecItem2025 and MoreApp_Btn
 * request no list.
 */
#include "promo/MoreApps.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "parents/AnalyticsTool.h"
#include "parents/AppPackage.h"
#include "platform/assets/Content.h"
#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/net/Http.h"
#include "platform/system/System.h"
#include "platform/ui/RectTransform.h"
#include "promo/BigMap.h"
#include "promo/CPNS.h"
#include "promo/PromoServer.h"

namespace CPNS {

namespace {
// Height one icon takes in a column, in units of the 1920 x 1080 reference; ColumnCapacity divides
// by it.
constexpr float kIconSize = 215;
// Degrees; ShowWhenNear alternates the sign by position.
constexpr float kTilt = 8;

// Two digits each for hour, minute and second, so 9:05:07 gives "090507". RequestAppInfo puts it
// in the address, which therefore differs from one second to the next.
std::string CacheTime() {
  ph::DateTime t = ph::System::Now();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", t.hour, t.minute, t.second);
  return buf;
}

// The UI's size once scaled to the 1920 x 1080 reference: 1920 wide below 16:9, else 1080 high.
ph::Vector2 AdaptedScreen() {
  // The floor of 1 keeps the divisions below valid while the screen reports a zero size.
  float w = static_cast<float>(std::max(1, ph::Screen::Width())), h = static_cast<float>(std::max(1, ph::Screen::Height()));
  // A 2048 x 1536 screen has ratio 1.33 and gives 1920 x 1440; a 2400 x 1080 one has 2.22 and
  // gives 2400 x 1080.
  if (w / h < 16.0f / 9.0f) return {1920, 1920 * h / w};
  return {1080 * w / h, 1080};
}
}  // namespace

// Reads leniently below the top level: a missing or non-string field becomes an empty string, and
// only a text that is no object or has no "apps" array fails. An empty array is a valid answer.
// When the text is no object, `out` is left as it was; when the array is missing, `out` has
// already been cleared and holds the two addresses but no apps.
bool ServerData::Parse(const std::string& text, ServerData& out, std::string& error) {
  // With exceptions switched off, bad JSON comes back as a discarded value, which the next line
  // tests.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  out = {};
  auto str = [](const nlohmann::json& o, const char* k) {
    auto it = o.find(k);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  out.baseUrl = str(j, "baseUrl");
  out.more = str(j, "more");
  auto apps = j.find("apps");
  if (apps == j.end() || !apps->is_array()) {
    error = "no list of apps";
    return false;
  }
  // An entry needs an icon but not a link: of {"icon":"a.png"}, {"link":"x"} and 5, the first is
  // kept with an empty link and the other two are dropped.
  for (const auto& a : *apps)
    if (a.is_object() && !str(a, "icon").empty()) out.apps.push_back({str(a, "icon"), str(a, "link")});
  return true;
}

// Hands FetchAnswer a taker that may run twice: first with the server's text and, if that does not
// parse, again with the kept one. The first unusable text must not reach `done`, or the panel
// would hide before the kept answer had its turn. On the second pass `done` is called whatever
// happens, with an empty list if need be, and the panels' Fill hides them on that.
void RequestAppInfo(const ph::Object* owner, std::function<void(const ServerData&)> done) {
  std::string address = PromoServer::Address(
      "/appinfo/getUnityInfo/", {{"app_id", AppPackage()}, {"platform", "android"}, {"_cache", CacheTime()}});
  auto take = [done](const std::string& text, bool cachedOnly) {
    ServerData data;
    std::string error;
    if (cachedOnly && text.empty()) {
      done({});  // nothing kept: the panel hides
      return true;
    }
    if (!ServerData::Parse(text, data, error)) {
      ph::Log::Warning(std::string(cachedOnly ? "kept " : "") + "app-info list: " + error);
      if (cachedOnly) done({});
      // False tells FetchAnswer not to keep this text, and for a fresh answer makes it go on to
      // the kept one.
      return false;
    }
    if (cachedOnly) {
      // Only the apps whose icons are on the device (and the badge when it is).
      auto& icons = DorvoFMK::LocalFileManager::Instance();
      // Holds needs the index loaded; DoInit opens it once, so calling it here again costs little.
      icons.DoInit();
      // The key must be built exactly as the panels build it for LoadIconInto, base address plus
      // icon, or icons on the device would not be found.
      std::erase_if(data.apps, [&](const ServerData::App& a) { return !icons.Holds(data.baseUrl + a.icon); });
      if (!data.more.empty() && !icons.Holds(data.baseUrl + data.more)) data.more.clear();
    }
    done(data);
    return true;
  };
  DorvoFMK::FetchAnswer(address, DorvoFMK::Answer::AppInfo, "app-info list", take, ph::Ref<ph::Object>(owner));
}

// Leading blanks and letter case in the model are ignored, so " Pad 5" counts. Failing that, the
// aspect decides: 2048 x 1536 gives 1.33 and is a tablet, 1920 x 1080 gives 1.78 and is not. A
// height of zero is treated as 16:9, so the screen then says nothing in favour of a tablet.
bool IsPad() {
  std::string model = ph::System::DeviceModel();
  std::string lower;
  // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
  // bytes; hence the cast.
  for (char c : model) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t b = lower.find_first_not_of(" \t\r\n");
  lower = b == std::string::npos ? "" : lower.substr(b);
  float aspect = ph::Screen::Height() > 0 ? static_cast<float>(ph::Screen::Width()) / ph::Screen::Height() : 16.0f / 9;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  return lower.rfind("pad", 0) == 0 || aspect < 1.5f;
}

// The callback may run before this returns, when the icon is READY, or in a later frame. `then`
// runs after the sprite is set, so it can size the image by it; it also runs when the image is
// gone but the owner lives, so it must test its own handles. An empty address does nothing and
// never calls `then`.
void LoadIconInto(const std::string& address, ph::Ref<ph::Image> image, const ph::Object* owner,
                  std::function<void()> then) {
  if (address.empty()) return;
  ph::Ref<ph::Object> alive(owner);
  DorvoFMK::LocalFileManager::Instance().Get(address)->GetIcon([image, alive, then](std::shared_ptr<ph::Sprite> s) {
    if (!alive) return;
    if (ph::Image* i = image.Get()) {
      i->sprite = std::move(s);
      i->GetNode()->SetActive(true);
    }
    if (then) then();
  });
}

// ---- the side panel

void MoreApp::Awake() {
  // Adapters already set are kept; the others are looked up by path, and one that is not found
  // stays empty and its column is skipped. The callbacks must be in place before Fill calls Init,
  // which is why this is done in Awake and the request in Start.
  ph::Node* n = GetNode();
  auto adapter = [n](const char* path) -> BaseAdapt::BaseAdapter* {
    ph::Node* c = n->Find(path);
    return c ? c->GetComponent<BaseAdapt::BaseAdapter>() : nullptr;
  };
  if (!ba_l.Get()) ba_l = adapter("l");
  if (!ba_r.Get()) ba_r = adapter("r");
  if (!ba_christmas.Get()) ba_christmas = adapter("ChristmasSV/Viewport/Content");
  ph::Ref<MoreApp> self(this);
  for (auto* ref : {&ba_l, &ba_r, &ba_christmas}) {
    if (BaseAdapt::BaseAdapter* a = ref->Get()) {
      // Tested by the address of the member, so the callback knows which list it serves without
      // looking at the view.
      bool scrolling = ref == &ba_christmas;
      a->callback = [self, scrolling](ph::Node* v, const BaseAdapt::Item& item, int pos) {
        if (MoreApp* me = self.Get()) me->BindItem(v, item, pos, scrolling);
      };
    }
  }
  // One value shared by the adapters, so it holds the panel that woke last.
  BaseAdapt::BaseAdapter::CoroutineFactory = ph::Ref<ph::Component>(this);
}

void MoreApp::Start() {
  // Set before the request because ColumnCapacity, called from Fill, reads it, and a READY or kept
  // answer may come quickly.
  ifPad = IsPad();
  ph::Ref<MoreApp> self(this);
  RequestAppInfo(this, [self](const ServerData& d) {
    if (MoreApp* me = self.Get()) me->Fill(d);
  });
}

// Default is a fixed count, 5 on a tablet and 4 otherwise. The other layout counts whole icons in
// the height left by the two margins, `x` and `y` both being vertical here: 1080 with no margins
// gives 1080 / 215 = 5.02, so 5; margins of 100 and 100 leave 880, so 4. Margins larger than the
// screen give 0 rather than a negative count, which Fill uses as an iterator offset.
int MoreApp::ColumnCapacity(EAppIconLayout layout, ph::Vector2 border) const {
  if (layout == EAppIconLayout::Default) return ifPad ? 5 : 4;
  float h = AdaptedScreen().y - border.x - border.y;
  return std::max(0, static_cast<int>(std::floor(h / kIconSize)));
}

void MoreApp::Fill(const ServerData& list) {
  // ShowWhenNear reads the base address from this copy in a later frame, after `list` may be gone.
  data = list;
  GetNode()->SetActive(!list.apps.empty());
  if (list.apps.empty()) return;
  // Asked for before the columns are filled, so a badge already on the device is set by the time
  // ShowWhenNear looks at it a frame later.
  if (m_ifShowMoreAppIcon && !list.more.empty()) {
    ph::Ref<MoreApp> self(this);
    DorvoFMK::LocalFileManager::Instance().Get(list.baseUrl + list.more)->GetIcon([self](std::shared_ptr<ph::Sprite> s) {
      if (MoreApp* me = self.Get()) me->badge = std::move(s);
    });
  }
  std::vector<BaseAdapt::Item> all;
  // The adapters take untyped items; BindItem casts them back to ServerData::App, so nothing of
  // another type may go in here.
  for (const auto& a : list.apps) all.push_back(std::make_shared<ServerData::App>(a));
  ph::Node* l = ba_l.Get() ? ba_l->GetNode() : nullptr;
  ph::Node* r = ba_r.Get() ? ba_r->GetNode() : nullptr;
  ph::Node* christmas = GetNode()->Find("ChristmasSV");
  if (m_ifChristmas) {
    if (l) l->SetActive(false);
    if (r) r->SetActive(false);
    if (christmas) {
      christmas->SetActive(true);
      if (auto* rt = christmas->GetComponent<ph::RectTransform>()) {
        // The fixed size is used as it stands; otherwise the width is kept and the height follows
        // the screen less its two margins.
        if (m_christmasLayout == EAppIconLayout::Default)
          rt->SetSizeDelta(m_defChristSize);
        else
          rt->SetSizeDelta({m_defChristSize.x, AdaptedScreen().y - m_christborderRange.x - m_christborderRange.y});
      }
    }
    if (auto* a = ba_christmas.Get()) a->Init(all, BaseAdapt::AdapterReloadType::Clear);
  } else {
    if (christmas) christmas->SetActive(false);
    BaseAdapt::BaseAdapter* main = m_ifRightFirst ? ba_r.Get() : ba_l.Get();
    BaseAdapt::BaseAdapter* sub = m_ifRightFirst ? ba_l.Get() : ba_r.Get();
    // Capped by the list length so that the range below stays inside `all`.
    int mainCount = std::min<int>(static_cast<int>(all.size()),
                                  m_ifRightFirst ? ColumnCapacity(m_rlayout, m_rborderRange)
                                                 : ColumnCapacity(m_llayout, m_lborderRange));
    if (main) main->Init({all.begin(), all.begin() + mainCount}, BaseAdapt::AdapterReloadType::Clear);
    if (sub && m_ifShowSubList) {
      // The second column goes on where the first stopped. With 7 apps, a main capacity of 4 and a
      // second one of 5, it gets apps 4 to 6. When the main column took the whole list, the start
      // is pulled back to the last app, which then appears in both: 3 apps give start 2, end 3.
      // The list is not empty here, so the start cannot be negative.
      int start = std::min(mainCount, static_cast<int>(all.size()) - 1);
      int cap = m_ifRightFirst ? ColumnCapacity(m_llayout, m_lborderRange) : ColumnCapacity(m_rlayout, m_rborderRange);
      int end = std::min<int>(static_cast<int>(all.size()), start + cap);
      if (start < end) sub->Init({all.begin() + start, all.begin() + end}, BaseAdapt::AdapterReloadType::Clear);
    }
  }
  if (ph::Node* ad = GetNode()->Find("ad")) ad->SetActive(m_ifShowAdTxt);
}

// Hides the icon and the badge straight away, so nothing the view showed before stays visible
// while the new icon is waited for. ShowWhenNear turns them on again.
void MoreApp::BindItem(ph::Node* view, const BaseAdapt::Item& item, int position, bool scrolling) {
  auto app = std::static_pointer_cast<ServerData::App>(item);
  if (ph::Node* t = view->Find("target")) t->SetActive(false);
  if (ph::Node* m = view->Find("moreapp")) m->SetActive(false);
  StartRoutine(ShowWhenNear(ph::Ref<ph::Node>(view), app, position, scrolling));
}

// Parameters are taken by value because the routine outlives BindItem's call; the shared pointer
// keeps the app alive even if the list is replaced meanwhile. The view is a handle and is tested
// again after the waits.
ph::Routine MoreApp::ShowWhenNear(ph::Ref<ph::Node> view, std::shared_ptr<ServerData::App> app, int position,
                                  bool scrolling) {
  co_await ph::NextFrame();
  if (scrolling) {
    // Wait until the item is within one icon (and its spacing) below the viewport.
    ph::Node* viewport = GetNode()->Find("ChristmasSV/Viewport");
    auto near = [view, viewport] {
      // A view that is gone, or rectangles that cannot be measured, end the wait instead of
      // keeping it running forever; the check after the wait then deals with a lost view.
      ph::Node* v = view.Get();
      if (!v) return true;
      auto* vr = v->GetComponent<ph::RectTransform>();
      auto* pr = viewport ? viewport->GetComponent<ph::RectTransform>() : nullptr;
      if (!vr || !pr) return true;
      ph::Vector3 a[4], b[4];
      vr->GetWorldCorners(a);
      pr->GetWorldCorners(b);
      float iconWorld = a[1].y - a[0].y;
      // Corner 1 is the top and corner 0 the bottom. With an icon 200 high and the viewport's
      // bottom at 0, loading starts once the icon's top reaches -220. Icons above the viewport
      // pass as well.
      return a[1].y >= b[0].y - iconWorld * 1.1f;
    };
    co_await ph::WaitUntil(near);
  }
  ph::Node* v = view.Get();
  if (!v) co_return;
  ph::Node* target = v->Find("target");
  if (!target) co_return;
  if (ph::Node* m = v->Find("moreapp"); m && m_ifShowMoreAppIcon && badge) {
    if (auto* img = m->GetComponent<ph::Image>()) img->sprite = badge;
    m->SetActive(true);
  }
  ph::Ref<ph::Image> img(target->GetComponent<ph::Image>());
  ph::Ref<ph::Node> t(target);
  // Even positions lean by +8 degrees and odd ones by -8; the scrolling list stays upright.
  float tilt = scrolling ? 0.0f : (position % 2 == 0 ? kTilt : -kTilt);
  LoadIconInto(data.baseUrl + app->icon, img, this, [img, t, tilt] {
    if (ph::Image* i = img.Get()) i->SetNativeSize();
    if (ph::Node* n = t.Get()) n->SetLocalEulerAngles({0, 0, tilt});
  });
  if (auto* b = target->GetComponent<ph::Button>()) {
    std::string link = app->link;
    // A view can be bound more than once; without this a click would also open the links of its
    // earlier apps.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([link] { OpenGuarded(link); }, this);
  }
}

// ---- the strip

void MoreAppCount::Start() {
  ph::Ref<MoreAppCount> self(this);
  RequestAppInfo(this, [self](const ServerData& d) {
    if (MoreAppCount* me = self.Get()) me->Fill(d);
  });
}

// Makes views from the template only when the content has no children, so views laid out
// beforehand, or made by an earlier call, are filled again rather than added to. With a count of 4
// and 2 apps it makes 2 views.
void MoreAppCount::Fill(const ServerData& list) {
  ph::Node* content = GetNode()->Find("Content");
  if (!content) content = GetNode();
  GetNode()->SetActive(!list.apps.empty());
  if (content->ChildCount() == 0 && icon.Get()) {
    int n = std::min<int>(showappIconCount, static_cast<int>(list.apps.size()));
    for (int i = 0; i < n; ++i) ph::Instantiate(icon.Get(), content)->SetActive(true);
  }
  // Stops at the shorter of views and apps; views beyond the list are left as they are.
  for (int i = 0; i < content->ChildCount() && i < static_cast<int>(list.apps.size()); ++i) {
    ph::Node* view = content->GetChild(i);
    const auto& app = list.apps[static_cast<size_t>(i)];
    ph::Node* target = view->Find("target");
    if (!target) target = view;
    ph::Ref<ph::Image> img(target->GetComponent<ph::Image>());
    LoadIconInto(list.baseUrl + app.icon, img, this);
    if (auto* b = target->GetComponent<ph::Button>()) {
      std::string link = app.link;
      b->onClick.RemoveAllListeners();
      b->onClick.AddListener([link] { OpenGuarded(link); }, this);
    }
  }
}

// ---- fixed slots

void recommendApp::Awake() {
  if (!iconImage.Get()) iconImage = GetComponent<ph::Image>();
  // The listener reads `link` at the click, so it can be registered here, before MyMoreApp5::Fill
  // has set the address.
  if (auto* b = GetComponent<ph::Button>()) b->onClick.AddListener(this, &recommendApp::OnClick);
}
void recommendApp::OnClick() { OpenGuarded(link); }

void MyMoreApp5::Start() {
  // The layout is chosen before the request, since Fill tells which one is in use by whether `pad`
  // is active.
  bool tablet = IsPad();
  if (ph::Node* p = pad.Get()) p->SetActive(tablet);
  if (ph::Node* p = phone.Get()) p->SetActive(!tablet);
  ph::Ref<MyMoreApp5> self(this);
  RequestAppInfo(this, [self](const ServerData& d) {
    if (MyMoreApp5* me = self.Get()) me->Fill(d);
  });
}

void MyMoreApp5::Fill(const ServerData& list) {
  GetNode()->SetActive(!list.apps.empty());
  ph::Node* layout = pad.Get() && pad->ActiveSelf() ? pad.Get() : phone.Get();
  if (!layout) return;
  // Child number and app number go together: child 2 shows app 2. A child that is no slot still
  // uses up its number, and slots past the end of the list are hidden.
  for (int i = 0; i < layout->ChildCount(); ++i) {
    auto* slot = layout->GetChild(i)->GetComponent<recommendApp>();
    if (!slot) continue;
    if (i >= static_cast<int>(list.apps.size())) {
      slot->GetNode()->SetActive(false);
      continue;
    }
    slot->link = list.apps[static_cast<size_t>(i)].link;
    // The slot is the owner, so an icon that arrives after the slot is destroyed is dropped.
    LoadIconInto(list.baseUrl + list.apps[static_cast<size_t>(i)].icon, slot->iconImage, slot);
    if (slot->GetNode()->ChildCount() > 0 && !list.more.empty()) {
      ph::Ref<ph::Image> badge(slot->GetNode()->GetChild(0)->GetComponent<ph::Image>());
      LoadIconInto(list.baseUrl + list.more, badge, slot, [badge] {
        if (ph::Image* b = badge.Get()) b->SetNativeSize();
      });
    }
  }
}

// ---- the scrolling side panel

void WexaCp2025::Start() {
  auto& list = DorvoFMK::PromoIconManager::Instance();
  if (list.Ready()) {
    Build();
    return;
  }
  // Nothing yet: hidden until the list arrives (offline it never does).
  GetNode()->SetActive(false);
  ph::Ref<WexaCp2025> self(this);
  // The manager has a single OnReady, so the handler already there is kept and called first;
  // otherwise several waiting panels would push one another out.
  auto previous = list.OnReady;
  list.OnReady = [self, previous] {
    if (previous) previous();
    if (WexaCp2025* me = self.Get()) {
      // Shown before Build, because Build hides the node again when it has nothing to show.
      me->GetNode()->SetActive(true);
      me->Build();
    }
  };
}

void WexaCp2025::OnDestroy() {
  // The listener added in Build captures `this` directly, so it must not outlive the panel. This
  // clears the other listeners of that scroll view too.
  if (ph::ScrollRect* s = sr.Get()) s->onValueChanged.RemoveAllListeners();
}

// Makes one view per app but starts no download: Get only finds or creates the cache entry, and
// Reveal asks for the icon once the view scrolls into reach.
void WexaCp2025::Build() {
  if (built_) return;
  // Set before the checks below, so a build that finds no template or no apps is not tried again.
  built_ = true;
  ph::Node* t = tpl.Get();
  ph::Node* c = container.Get();
  const auto& apps = DorvoFMK::PromoIconManager::Instance().GetMoreApps();
  if (!t || !c || apps.empty()) {
    GetNode()->SetActive(false);
    return;
  }
  for (const auto& app : apps) {
    ph::Node* v = ph::Instantiate(t, c);
    v->SetActive(true);
    ItemView item;
    item.view = v;
    item.data = app;
    ph::Node* iconNode = v->Find("icon");
    if (iconNode) {
      item.icon = iconNode->GetComponent<ph::Image>();
      // Hidden until Reveal's callback has a sprite to put on it.
      iconNode->SetActive(false);
    }
    item.cached = DorvoFMK::LocalFileManager::Instance().Get(app.iconUri);
    if (auto* b = v->GetComponent<ph::Button>()) {
      std::string link = app.link, name = app.name;
      b->onClick.AddListener([link, name] {
        DorvoFMK::PromoIconManager::Instance().LogEvent("M" + name + "点击的次数");
        OpenGuarded(link);
      }, this);
    }
    items.push_back(std::move(item));
  }
  // Scrolling alone would not load the first icons, so one Reveal is also started after the
  // layout.
  if (ph::ScrollRect* s = sr.Get()) s->onValueChanged.AddListener([this](ph::Vector2) { Reveal(); }, this);
  StartRoutine(RevealAfterLayout());
}

ph::Routine WexaCp2025::RevealAfterLayout() {
  co_await ph::NextFrame();  // the new items have their places once the layout has run
  Reveal();
}

// Asks for the icons of waiting items whose top has reached the viewport's lower edge. With that
// edge at 100, an item with its top at 90 waits and one at 120 is loaded. Items above the viewport
// load too, and there is no margin as in ShowWhenNear.
void WexaCp2025::Reveal() {
  // Without a scroll view this stays far below any item, so the icons are all requested on the
  // first call.
  float lower = -1e9f;
  if (ph::ScrollRect* s = sr.Get()) {
    ph::RectTransform* vp = s->viewport.Get() ? s->viewport.Get() : s->GetNode()->GetComponent<ph::RectTransform>();
    if (vp) {
      ph::Vector3 corners[4];
      vp->GetWorldCorners(corners);
      lower = corners[0].y;
    }
  }
  for (ItemView& item : items) {
    if (!item.waiting) continue;
    ph::Node* v = item.view.Get();
    auto* rt = v ? v->GetComponent<ph::RectTransform>() : nullptr;
    if (rt) {
      ph::Vector3 corners[4];
      rt->GetWorldCorners(corners);
      if (corners[1].y < lower) continue;  // its top is still below the viewport
    }
    // Cleared before the request, so later scroll events do not ask again while the download runs.
    item.waiting = false;
    ph::Ref<ph::Image> img = item.icon;
    ph::Ref<WexaCp2025> self(this);
    item.cached->GetIcon([img, self](std::shared_ptr<ph::Sprite> s) {
      if (!self) return;
      if (ph::Image* i = img.Get()) {
        i->sprite = std::move(s);
        i->GetNode()->SetActive(true);
      }
    });
  }
}

int WexaCp2025::Waiting() const {
  // Counts items whose icon has not been asked for yet; one still downloading is no longer
  // counted.
  return static_cast<int>(std::count_if(items.begin(), items.end(), [](const ItemView& i) { return i.waiting; }));
}

// ---- the cycling picture

void Play2025::Start() {
  // The pictures are the images directly under the first child, in child order. Only the first
  // starts visible, matching `idx` 0.
  icons.clear();
  if (GetNode()->ChildCount() == 0) return;
  ph::Node* holder = GetNode()->GetChild(0);
  for (int i = 0; i < holder->ChildCount(); ++i)
    if (auto* img = holder->GetChild(i)->GetComponent<ph::Image>()) icons.emplace_back(img);
  for (size_t i = 0; i < icons.size(); ++i) icons[i]->GetNode()->SetActive(i == 0);
}

// Needs at least two pictures. The next one is faded in on top of the previous one, which stays
// visible beneath until the fade is complete, so no gap shows between them.
void Play2025::Update() {
  if (icons.size() < 2) return;
  time += ph::Time::DeltaTime();
  if (time < interval) return;
  // Subtracting keeps the remainder: at 3.02 with an interval of 3, the next turn starts from 0.02
  // and the rhythm does not drift.
  time -= interval;
  ph::Image* previous = icons[static_cast<size_t>(idx)].Get();
  // Wraps round, so three pictures go 0, 1, 2, 0. The index moves on even if the picture found
  // there is gone, and the next turn tries the one after it.
  idx = (idx + 1) % static_cast<int>(icons.size());
  ph::Image* next = icons[static_cast<size_t>(idx)].Get();
  if (!next) return;
  next->GetNode()->SetActive(true);
  next->GetNode()->SetAsLastSibling();
  // Transparent before the fade starts, since the tween reads its starting value from the image.
  next->color.a = 0;
  ph::Ref<ph::Image> prev(previous), now(next);
  // Stops a fade still running before its handle is replaced.
  fade_.Kill();
  fade_ = ph::Tweens::To([now] { return now.Get() ? now->color.a : 1.0f; },
                         [now](float a) {
                           if (ph::Image* i = now.Get()) i->color.a = a;
                         },
                         1.0f, fadeTime)
              .OnComplete([prev, now] {
                if (ph::Image* p = prev.Get(); p && p != now.Get()) p->GetNode()->SetActive(false);
              });
}

// ---- one recommended app

void RecItem2025::Start() {
  if (auto* b = GetComponent<ph::Button>()) b->onClick.AddListener(this, &RecItem2025::OnClick);
}

// Differs from BtnClick only in the event name it logs; an empty `eventName` logs nothing but the
// store page still opens.
void RecItem2025::OnClick() {
  if (!eventName.empty()) AnalyticsTool::LogEvent("弹窗" + eventName + "点击次数");
  OpenGuarded("market://details?id=" + packageName);
}

void RecItem2025::BtnClick() {
  if (!eventName.empty()) AnalyticsTool::LogEvent("推荐" + eventName + "点击次数");
  OpenGuarded("market://details?id=" + packageName);
}

// ---- one named app

void MoreApp_Btn::Start() {
  if (auto* b = GetComponent<ph::Button>()) b->onClick.AddListener(this, &MoreApp_Btn::OnClick);
}

void MoreApp_Btn::OnClick() {
  auto& table = MyGameAdress::MyAdress();
  // Looked up with find, so an unknown name adds no entry to the shared table; it is logged and
  // nothing opens.
  auto it = table.find(itemName);
  if (it == table.end()) {
    ph::Log::Warning("no store address for the app \"" + itemName + "\"");
    return;
  }
  OpenGuarded(it->second.android);
}

}  // namespace CPNS

using namespace CPNS;

PH_ENUM(CPNS::EAppIconLayout, {"Default", EAppIconLayout::Default},
        {"ConstraitBetweenWidgets", EAppIconLayout::ConstraitBetweenWidgets});
// The adapters, `ifPad`, `data` and `badge` are left out because Awake, Start and Fill set them at
// run time.
PH_COMPONENT(MoreApp) {
  Field("m_ifShowMoreAppIcon", &MoreApp::m_ifShowMoreAppIcon);
  Field("m_ifShowAdTxt", &MoreApp::m_ifShowAdTxt);
  Field("m_ifChristmas", &MoreApp::m_ifChristmas);
  Field("m_defChristSize", &MoreApp::m_defChristSize);
  Field("m_christmasLayout", &MoreApp::m_christmasLayout);
  Field("m_llayout", &MoreApp::m_llayout);
  Field("m_rlayout", &MoreApp::m_rlayout);
  Field("m_christborderRange", &MoreApp::m_christborderRange);
  Field("m_lborderRange", &MoreApp::m_lborderRange);
  Field("m_rborderRange", &MoreApp::m_rborderRange);
  Field("m_ifRightFirst", &MoreApp::m_ifRightFirst);
  Field("m_ifShowSubList", &MoreApp::m_ifShowSubList);
}
PH_COMPONENT(MoreAppCount) {
  Field("showappIconCount", &MoreAppCount::showappIconCount);
  Field("m_ifShowMoreAppIcon", &MoreAppCount::m_ifShowMoreAppIcon);
  Field("icon", &MoreAppCount::icon);
}
// `link` is not registered: MyMoreApp5::Fill supplies it.
PH_COMPONENT(recommendApp) { Field("iconImage", &recommendApp::iconImage); }
PH_COMPONENT(MyMoreApp5) {
  Field("phone", &MyMoreApp5::phone);
  Field("pad", &MyMoreApp5::pad);
}
PH_COMPONENT(WexaCp2025) {
  Field("tpl", &WexaCp2025::tpl);
  Field("container", &WexaCp2025::container);
  Field("sr", &WexaCp2025::sr);
}
PH_COMPONENT(Play2025) {
  Field("interval", &Play2025::interval);
  Field("fadeTime", &Play2025::fadeTime);
}
PH_COMPONENT(RecItem2025) {
  Field("packageName", &RecItem2025::packageName);
  Field("eventName", &RecItem2025::eventName);
  Method("OnClick", &RecItem2025::OnClick);
  // Start connects only OnClick to the button, so BtnClick is reached by this name.
  Method("BtnClick", &RecItem2025::BtnClick);
}
PH_COMPONENT(MoreApp_Btn) {
  Field("itemName", &MoreApp_Btn::itemName);
  Method("OnClick", &MoreApp_Btn::OnClick);
}
