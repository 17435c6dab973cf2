// The promotion pages: a configuration fetched at start (a recommended app, a hot icon, a new game, a
// featured game and lists), the start page's row and buttons, the detail page, and the loading screen's
// three apps. Every store address opens through the safe opener behind the parental gate; icons come
// through the icon cache, three loads at a time.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "parents/ParentVerify.h"
#include "platform/core/Event.h"
#include "platform/core/Node.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "promo/DorvoFMK.h"

namespace CPNS {

struct GameItem {
  std::string icon;
  std::string link;
};

struct ConfigData {
  std::string status, parentBtn, baseUrl, hoticon;
  GameItem rec, newGame, feature;
  std::vector<int> reclist, list;
  std::vector<GameItem> games;
  std::vector<GameItem> startPageList, detailList;  // picked by reclist and list
};

class Config {
 public:
  bool isReady = false;
  bool IsReady() const { return isReady; }
  ph::Event<> OnReady;
  ConfigData config;
  // Reads the page configuration. Indexes outside `games` are dropped; "off" or no JSON object: not ready.
  // A kept configuration (`cachedOnly`) lists only the games whose icons are on the device. True when
  // it made the pages ready.
  bool Parse(const std::string& content, bool cachedOnly = false);
};

struct CPNSData {
  static inline Config config;
  static inline ph::Event<const std::string&> OnLogEvent;
  static inline ph::Event<bool> OnParentVerified;
  static constexpr bool IsZh = false;
  static void Reset();
};

// Opens a store or web address from the promotion data once a grown-up has passed the gate (headless
// runs and tests answer the gate like anyone else). Logs what it opened or why not.
void OpenGuarded(const std::string& link);
// The last link that passed the gate this run (empty: none).
const std::string& LastGuardedLink();

struct IconItem {
  std::string id;
  ph::Event<> OnLoaded;
  bool isReady = false;
  bool IsReady() const { return isReady; }
  std::shared_ptr<ph::Sprite> sprite;
  std::shared_ptr<DorvoFMK::CachedFile> cachedFile;
  bool started = false;
};

class CPManager : public ph::Component {
 public:
  static constexpr int MAX_THREADS = 3;
  // The one manager; made on a node kept across loads when there is none.
  static CPManager* Instance();
  ph::Ref<ForParents> forParents;
  ph::Ref<ParentVerify> parentVerify;
  ph::Ref<ph::Node> cPDetail;
  std::deque<std::shared_ptr<IconItem>> iconQueue;
  std::map<std::string, std::shared_ptr<IconItem>> icons;
  std::vector<std::shared_ptr<IconItem>> workingPool;

  // Asks the server for the page configuration (offline: nothing happens).
  void DoInit();
  std::shared_ptr<IconItem> AppendIcon(const std::string& iconUrl);
  void ShowParent();
  // Opens the gate; the callback gets whether a grown-up answered it. Without a gate: false at once.
  void ShowParentVerify(std::function<void(bool)> checkedCallback);
  void ShowRecDetail();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnLog(const std::string& name);
  bool initStarted_ = false;
};

// One app of the start page's row or the detail page's list.
class CPItem : public ph::Component {
 public:
  std::string link, iconUrl;
  std::shared_ptr<IconItem> iconItem;
  ph::Ref<ph::Image> icon;
  bool isStartPageItem = false, handled = false, started = false;
  void SetInfo(const std::string& link, const std::string& iconUrl, bool isStart);
  void OnClick();

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Request();
  int frames_ = 0;
};

class CPStartPage : public ph::Component {
 public:
  ph::Ref<ph::Button> btnHot, btnFeatured;
  ph::Ref<ph::Node> itemTpl, itemContainer;
  std::shared_ptr<IconItem> hotIconItem, featureIconItem;

 protected:
  void Start() override;

 private:
  void ConfigReady();
};

class CPDetail : public ph::Component {
 public:
  ph::Ref<ph::Button> btnClose, newGameItem, featuredGameItem;
  ph::Ref<ph::Node> itemTpl, listContainer, content;
  std::shared_ptr<IconItem> newIconItem, featureIconItem;
  void Show();
  void Hide();

 protected:
  void OnEnable() override;
  void Start() override;

 private:
  ph::Tween slide_;
};

// ---- the loading screen's promotion

struct LoadingCPDataItem {
  std::string link;
  std::shared_ptr<ph::Sprite> icon;
  std::shared_ptr<IconItem> iconItem;
  ph::Event<> OnIconReady;
};

class LoadingCpManager : public ph::Component {
 public:
  static LoadingCpManager* Instance();
  bool ready = false;
  bool Ready() const { return ready; }
  ph::Event<> OnReady;
  std::vector<std::shared_ptr<LoadingCPDataItem>> list;
  void DoInit();
  // True when the answer was a configuration. `cachedOnly`: the kept one, cut to the apps whose icons
  // are on the device, and not ready when none is.
  bool Parse(const std::string& data, bool cachedOnly = false);

 private:
  bool initStarted_ = false;
};

class LoadingCpItemView : public ph::Component {
 public:
  ph::Ref<ph::Image> icon;
  ph::Ref<ph::Button> btn;
  std::string link;
  std::shared_ptr<LoadingCPDataItem> dataSource;
  void SetData(std::shared_ptr<LoadingCPDataItem> item);
  void OnClick();

 protected:
  void Start() override;

 private:
  ph::ListenerId listening_ = 0;
};

class LoadingCP : public ph::Component {
 public:
  std::vector<ph::Ref<LoadingCpItemView>> items;
  std::vector<ph::Ref<ph::Image>> dots;
  int dotInx = 0;
  float time = 0;

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Fill();
  bool filled_ = false;
};

// The settings button and its menu: contact (the parents' page), privacy policy, privacy options.
enum class ExpandDirection { Up = 0, Down = 1, Left = 2, Right = 3 };

class SettingUI : public ph::Component {
 public:
  // The privacy page's host is the setting "privacy.host" (default below); path and fragment fixed.
  static std::string PRIVACY();
  ExpandDirection expandDirection = ExpandDirection::Down;
  ph::Ref<ph::Button> btnSetting, btnContact, btnPrivacy, btnOption;
  ph::Ref<ph::Node> menuObj;
  ph::Ref<ph::Node> contactView;
  void ChangeDirection(ExpandDirection direction);
  void ToggleMenu();
  void Contact();
  void Privacy();
  void Option();

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace CPNS
