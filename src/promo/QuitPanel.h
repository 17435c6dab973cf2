// The quit dialog (one promoted app with quit, cancel and download) and its watcher on the back key
// (Escape on the desktop). Successive panels step through the apps. Only the panel's quit button quits.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace CPNS {

struct AppInfo {
  std::string name;
  std::shared_ptr<ph::Sprite> picture;
};

struct AppDetail {
  std::string appName, link_ios, link_google;
};

// The store addresses of the maker's apps, from the text table "Promo/AppDetails/appDetails": a header
// line naming comma-separated columns (among them name, ios, android), then one app a line.
class AppDetailsCtrl {
 public:
  static AppDetailsCtrl& Instances();
  std::vector<AppDetail> allAppDetails;
  // Parses a table (what the first use reads); problems are logged and the line skipped.
  void Load(const std::string& text);
  std::optional<AppDetail> GetAppDetail(const std::string& name);
  std::string GetNowPlatformLink(const std::string& name);
  static void Reset();

 private:
  bool loaded_ = false;
  void EnsureLoaded();
};

class QuitPanel : public ph::Component {
 public:
  ph::Ref<ph::Image> infoImg;
  ph::Ref<ph::Button> cancelBtn, quitBtn, downloadBtn;
  std::vector<AppInfo> appInfos;
  int nowAppIndex = 0;
  std::function<void()> onDestroy;

  void ShowQitPanel(int index);
  void Cancel();
  void Quit();
  void Download();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  ph::Tween pop_;
};

class QuitTime : public ph::Component {
 public:
  static constexpr const char* kPanelTemplate = "Promo/QuitPanel";
  int32_t appIndex = 0;
  bool isShowPanel = false;
  // The open panel, if any (tests, the state dump).
  QuitPanel* Panel() const { return panel_.Get(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  ph::Ref<QuitPanel> panel_;
};

}  // namespace CPNS
