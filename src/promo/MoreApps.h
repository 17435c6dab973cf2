// Panels that show the maker's other apps with icons opening their store pages (behind the gate):
// the side panel with two columns or a scrolling list, a strip of N icons, fixed slots, the scrolling
// panel fed by the more-apps list, a picture cycling through icons, a recommendation card and a button
// for one named app. Offline or while the server fails a panel shows the apps of the kept answer whose
// icons are on the device, and hides itself when there are none.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "promo/BaseAdapter.h"
#include "promo/DorvoFMK.h"

namespace CPNS {

// The app-info list ("/appinfo/getUnityInfo/").
struct ServerData {
  struct App {
    std::string icon, link;
  };
  std::string baseUrl;
  std::vector<App> apps;
  std::string more;
  static bool Parse(const std::string& text, ServerData& out, std::string& error);
};

// Asks for the app-info list; `done` gets it, or is never called when offline or on failure (logged).
void RequestAppInfo(const ph::Object* owner, std::function<void(const ServerData&)> done);

// The tablet test: the device model starts with "pad", or the screen is narrower than 3:2.
bool IsPad();

// Puts the cached (or downloaded) icon of `address` on `image` when it is there, while `owner` lives.
void LoadIconInto(const std::string& address, ph::Ref<ph::Image> image, const ph::Object* owner,
                  std::function<void()> then = {});

enum class EAppIconLayout { Default = 0, ConstraitBetweenWidgets = 1 };

class MoreApp : public ph::Component {
 public:
  bool m_ifShowMoreAppIcon = false, m_ifShowAdTxt = false, m_ifChristmas = false;
  ph::Vector2 m_defChristSize{207, 1061};
  EAppIconLayout m_christmasLayout = EAppIconLayout::Default, m_llayout = EAppIconLayout::ConstraitBetweenWidgets,
                 m_rlayout = EAppIconLayout::Default;
  ph::Vector2 m_christborderRange, m_lborderRange, m_rborderRange;
  bool m_ifRightFirst = true, m_ifShowSubList = true;
  bool ifPad = false;
  ph::Ref<BaseAdapt::BaseAdapter> ba_l, ba_r, ba_christmas;
  ServerData data;
  std::shared_ptr<ph::Sprite> badge;

  // Fills the columns from an app-info list (what the request's answer does).
  void Fill(const ServerData& list);
  // How many icons a column holds in `layout` with these margins.
  int ColumnCapacity(EAppIconLayout layout, ph::Vector2 border) const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void BindItem(ph::Node* view, const BaseAdapt::Item& item, int position, bool scrolling);
  ph::Routine ShowWhenNear(ph::Ref<ph::Node> view, std::shared_ptr<ServerData::App> app, int position, bool scrolling);
};

class MoreAppCount : public ph::Component {
 public:
  int showappIconCount = 4;
  bool m_ifShowMoreAppIcon = false;
  ph::Ref<ph::Node> icon;  // the view template when "Content" has no children
  void Fill(const ServerData& list);

 protected:
  void Start() override;
};

class recommendApp : public ph::Component {
 public:
  std::string link;
  ph::Ref<ph::Image> iconImage;
  void OnClick();

 protected:
  void Awake() override;
};

class MyMoreApp5 : public ph::Component {
 public:
  ph::Ref<ph::Node> phone, pad;
  void Fill(const ServerData& list);

 protected:
  void Start() override;
};

class WexaCp2025 : public ph::Component {
 public:
  struct ItemView {
    ph::Ref<ph::Node> view;
    DorvoFMK::PromoItemData data;
    ph::Ref<ph::Image> icon;
    std::shared_ptr<DorvoFMK::CachedFile> cached;
    bool waiting = true;
  };
  ph::Ref<ph::Node> tpl, container;
  ph::Ref<ph::ScrollRect> sr;
  std::vector<ItemView> items;
  int Waiting() const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Build();
  void Reveal();
  ph::Routine RevealAfterLayout();
  bool built_ = false;
};

class Play2025 : public ph::Component {
 public:
  std::vector<ph::Ref<ph::Image>> icons;
  int idx = 0;
  float time = 0;
  float interval = 3.0f, fadeTime = 0.2f;

 protected:
  void Start() override;
  void Update() override;

 private:
  ph::Tween fade_;
};

class RecItem2025 : public ph::Component {
 public:
  std::string packageName, eventName;
  void OnClick();
  void BtnClick();

 protected:
  void Start() override;
};

class MoreApp_Btn : public ph::Component {
 public:
  std::string itemName;
  void OnClick();

 protected:
  void Start() override;
};

}  // namespace CPNS
