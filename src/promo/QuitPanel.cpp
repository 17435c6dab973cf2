/*
 * Shows the quit dialog on the back key and leads from its promoted app to a store link. QuitTime
 * creates a panel from a template, gives it the app index and moves on to the next one. The
 * panel's buttons close it, quit, or look the app's name up in the AppDetailsCtrl table and pass
 * the link to OpenGuarded. isShowPanel blocks a second panel until the first one's onDestroy
 * callback clears it, so every way of closing a panel must go through its destruction.
 */
#include "promo/QuitPanel.h"

#include <sstream>

#include "platform/assets/Content.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/system/System.h"
#include "promo/CPNS.h"
#include "promo/Lazy.h"

namespace CPNS {

namespace {
// Trailing blanks and the carriage return of a CRLF line go first, since they would hide the
// closing quote. Leading spaces stay and count as part of the cell.
std::string Unquote(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}
// Splits at each comma, inside quotes as well, so a cell cannot contain one.
std::vector<std::string> SplitCommas(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string cell;
  while (std::getline(in, cell, ',')) out.push_back(Unquote(cell));
  // getline yields nothing after a final comma, so the last empty cell is added by hand: "a,b,"
  // gives a, b and an empty cell.
  if (!line.empty() && line.back() == ',') out.emplace_back();
  return out;
}
}  // namespace

AppDetailsCtrl& AppDetailsCtrl::Instances() { return DorvoFMK::Lazy<AppDetailsCtrl>::Get(); }

void AppDetailsCtrl::Reset() { DorvoFMK::Lazy<AppDetailsCtrl>::Reset(); }

void AppDetailsCtrl::EnsureLoaded() {
  if (loaded_) return;
  // Set before loading, so a missing table is warned about once and not looked for at every
  // lookup.
  loaded_ = true;
  std::optional<std::string> text = ph::Resources::LoadText("Promo/AppDetails/appDetails");
  if (!text) {
    ph::Log::Warning("no app details table (Promo/AppDetails/appDetails): quit panels open nothing");
    return;
  }
  Load(*text);
}

void AppDetailsCtrl::Load(const std::string& text) {
  // Marks the table as loaded here too, so one passed in directly is not replaced by the resource
  // at the first lookup.
  loaded_ = true;
  allAppDetails.clear();
  std::stringstream in(text);
  std::string line;
  if (!std::getline(in, line)) return;
  std::vector<std::string> header = SplitCommas(line);
  // Columns are found by header name and may stand in any order; -1 marks an absent one. Without
  // "name" the table stays empty, while a missing link column merely gives empty links.
  int name = -1, ios = -1, android = -1;
  for (size_t i = 0; i < header.size(); ++i) {
    if (header[i] == "name") name = static_cast<int>(i);
    if (header[i] == "ios") ios = static_cast<int>(i);
    if (header[i] == "android") android = static_cast<int>(i);
  }
  if (name < 0) {
    ph::Log::Warning("app details table has no \"name\" column");
    return;
  }
  int lineNo = 1;
  while (std::getline(in, line)) {
    ++lineNo;
    if (Unquote(line).empty()) continue;
    std::vector<std::string> cells = SplitCommas(line);
    // Gives an empty string for an absent column or a short line. Under the header
    // name,ios,android the line "Foo,x" is kept with an empty android link.
    auto cell = [&cells](int i) { return i >= 0 && i < static_cast<int>(cells.size()) ? cells[i] : std::string(); };
    if (name >= static_cast<int>(cells.size())) {
      ph::Log::Warning("app details line " + std::to_string(lineNo) + " is short; skipped");
      continue;
    }
    allAppDetails.push_back({cell(name), cell(ios), cell(android)});
  }
}

std::optional<AppDetail> AppDetailsCtrl::GetAppDetail(const std::string& name) {
  EnsureLoaded();
  // Searches from the top, so the first of two lines with the same name wins.
  for (const AppDetail& d : allAppDetails)
    if (d.appName == name) return d;
  return std::nullopt;
}

std::string AppDetailsCtrl::GetNowPlatformLink(const std::string& name) {
  std::optional<AppDetail> d = GetAppDetail(name);
  // An unknown name and an empty link column both give an empty string; Download handles them
  // alike.
  return d ? d->link_google : std::string();
}

// ---- the panel

void QuitPanel::Awake() {
  ph::Node* n = GetNode();
  // Looks for the button right under the panel's node, then under its "panel" child. References
  // already set are kept, and a button found nowhere is left unconnected.
  auto button = [n](const char* name) -> ph::Button* {
    ph::Node* c = n->Find(name);
    if (!c) c = n->Find(std::string("panel/") + name);
    return c ? c->GetComponent<ph::Button>() : nullptr;
  };
  if (!infoImg.Get())
    if (ph::Node* c = n->Find("panel/infoImg"); c || (c = n->Find("infoImg"))) infoImg = c->GetComponent<ph::Image>();
  if (!cancelBtn.Get()) cancelBtn = button("cancelBtn");
  if (!quitBtn.Get()) quitBtn = button("quitBtn");
  if (!downloadBtn.Get()) downloadBtn = button("downloadBtn");
  if (ph::Button* b = cancelBtn.Get()) b->onClick.AddListener(this, &QuitPanel::Cancel);
  if (ph::Button* b = quitBtn.Get()) b->onClick.AddListener(this, &QuitPanel::Quit);
  if (ph::Button* b = downloadBtn.Get()) b->onClick.AddListener(this, &QuitPanel::Download);
}

void QuitPanel::ShowQitPanel(int index) {
  // An index past the list (a panel with fewer apps than the watcher counted) wraps instead of failing.
  int count = static_cast<int>(appInfos.size());
  // The second remainder brings negative indices into range: with 3 apps, 5 gives 2 and -1 gives
  // (-1 + 3) % 3 = 2. An empty list gives 0, which is no valid position, so readers must check
  // appInfos first.
  nowAppIndex = count > 0 ? ((index % count) + count) % count : 0;
  if (ph::Image* img = infoImg.Get(); img && count > 0) img->sprite = appInfos[static_cast<size_t>(nowAppIndex)].picture;
  GetNode()->SetActive(true);
  if (ph::Node* panel = GetNode()->Find("panel")) {
    ph::Vector3 rest{1, 1, 1};
    // Starts from nothing so the tween grows the panel to full size; OutBack overshoots a little
    // before it settles.
    panel->SetLocalScale({0, 0, 0});
    pop_ = ph::Tweens::Scale(panel, rest, 0.3f).SetEase(ph::Ease::OutBack);
  }
}

// Destroying the node runs OnDestroy, which lets the watcher open another panel later.
void QuitPanel::Cancel() { ph::Destroy(GetNode()); }

void QuitPanel::Quit() {
  ph::Log::Info("quit from the quit panel");
  ph::System::Quit();
}

void QuitPanel::Download() {
  // nowAppIndex is 0 for an empty list as well, so this test has to come before any indexing.
  if (appInfos.empty()) return;
  std::string link = AppDetailsCtrl::Instances().GetNowPlatformLink(appInfos[static_cast<size_t>(nowAppIndex)].name);
  if (link.empty()) {
    ph::Log::Info("quit panel: no store address for " + appInfos[static_cast<size_t>(nowAppIndex)].name);
    return;
  }
  OpenGuarded(link);
}

void QuitPanel::OnDestroy() {
  // The tween works on a child of this node and must not run on after it.
  pop_.Kill();
  // Moved into a local first, so the callback stays alive through its own call whatever happens to
  // the member.
  if (auto cb = std::move(onDestroy)) cb();
}

// ---- the watcher

void QuitTime::Start() {
  ph::World* w = ph::World::Current();
  if (!w) return;
  // One watcher per run: a scene loaded again brings its own copy, which steps aside.
  bool another = false;
  w->ForEachNode([&](ph::Node* n) {
    if (n != GetNode() && n->GetComponent<QuitTime>()) another = true;
    return !another;
  }, false);
  if (another) {
    ph::Destroy(GetNode());
    return;
  }
  // Done for a node without a parent; under a parent the watcher shares that parent's fate.
  if (!GetNode()->Parent()) w->KeepAcrossLoads(GetNode());
}

void QuitTime::Update() {
  if (!ph::Input::GetKeyDown(ph::KeyCode::Escape)) return;
  // Further presses are ignored while a panel is open. The failure paths below leave this flag and
  // appIndex unchanged, so the next press tries again.
  if (isShowPanel) return;
  ph::TemplatePtr t = ph::Resources::Load<ph::Template>(kPanelTemplate);
  if (!t) {
    ph::Log::Warning(std::string("no quit panel template ") + kPanelTemplate);
    return;
  }
  ph::Node* n = ph::Instantiate(t, GetNode()->Position(), ph::Quaternion::identity(), GetNode());
  QuitPanel* panel = n ? n->GetComponent<QuitPanel>() : nullptr;
  if (!panel) {
    ph::Log::Warning("the quit panel template has no QuitPanel");
    if (n) ph::Destroy(n);
    return;
  }
  panel->ShowQitPanel(appIndex);
  isShowPanel = true;
  panel_ = panel;
  // Held as a Ref and tested in the callback, because the watcher may be gone before the panel's
  // callback runs.
  ph::Ref<QuitTime> self(this);
  panel->onDestroy = [self] {
    if (QuitTime* me = self.Get()) me->isShowPanel = false;
  };
  // Wraps by the list of the panel just shown: three apps give 0, 1, 2, 0. An empty list sets it
  // straight back to 0.
  if (++appIndex >= static_cast<int32_t>(panel->appInfos.size())) appIndex = 0;
}

}  // namespace CPNS

using namespace CPNS;

PH_STRUCT(CPNS::AppInfo) {
  Field("name", &AppInfo::name);
  Field("picture", &AppInfo::picture);
}
PH_COMPONENT(QuitPanel) {
  Field("infoImg", &QuitPanel::infoImg);
  Field("cancelBtn", &QuitPanel::cancelBtn);
  Field("quitBtn", &QuitPanel::quitBtn);
  Field("downloadBtn", &QuitPanel::downloadBtn);
  Field("appInfos", &QuitPanel::appInfos);
  Method("Cancel", &QuitPanel::Cancel);
  Method("Quit", &QuitPanel::Quit);
  Method("Download", &QuitPanel::Download);
}
PH_COMPONENT(QuitTime) {}
