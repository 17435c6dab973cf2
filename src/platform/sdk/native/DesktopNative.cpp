/*
 * Defines the utility class and the alert plugin on the bridge as lambdas and an object that share
 * one State. Loading and toast calls only change that state, and an overlay, registered at first
 * need, draws it each time the renderer calls it. Alerts go to Dialogs, whose callback passes the
 * tapped index to the listener. Apart from setActivity, the utility methods refuse to work until
 * an activity has been stored.
 */
#include "platform/sdk/native/DesktopNative.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/Dialog.h"
#include "platform/sdk/StandInDraw.h"

namespace ph::native {

namespace {

struct State {
  ObjectPtr activity;  // given by setActivity
  bool loading = false;
  std::string toast;
  int64_t toastUntil = 0;  // unscaled game clock, microseconds
  ObjectPtr plugin;
  bool overlayAdded = false;
};

State& S() {
  static State s;
  return s;
}

// Lets the method lambdas deduce Value as their return type; a bare {} gives the compiler nothing
// to deduce from.
Value Nothing() { return {}; }

bool HasActivity(std::string_view method) {
  if (S().activity) return true;
  Log::Error(std::string(AppClasses::kUtils) + "." + std::string(method) + " before setActivity");
  return false;
}

void Draw(ScreenDraw& draw) {
  State& s = S();
  const float u = standin::Unit();
  const float w = static_cast<float>(draw.Width());
  if (s.loading) {
    // Centred: at 1920x1080 with a unit of 1 the box is 320 by 160 at x 800, y 460.
    Rect box{(w - 320 * u) / 2, (static_cast<float>(draw.Height()) - 160 * u) / 2, 320 * u, 160 * u};
    draw.FillRect(box, {0.1f, 0.1f, 0.12f, 0.85f});
    // One more dot every 300 ms, from 0 to 3: at 1.0 s there are three, and at 1.2 s the count is
    // back to none.
    int dots = static_cast<int>(Time::UnscaledNowMicros() / 300000) % 4;
    standin::DrawText(draw, "Loading" + std::string(static_cast<size_t>(dots), '.'), box, 36 * u, Color::white(),
                      TextAnchor::MiddleCenter, false);
  }
  // Asking through Toast() drops an expired message first, so s.toast below is still due for
  // display.
  if (!DesktopNative::Toast().empty()) {
    // At 1920x1080 the limit is 900, not 1536, and the padded box is 948 wide. On a tall 1080x1920
    // screen the 80% limit wins, with 864.
    float textW = std::min(w * 0.8f, 900 * u);
    float textH = standin::TextHeight(s.toast, 30 * u, textW);
    Rect box{(w - textW - 48 * u) / 2, 90 * u, textW + 48 * u, textH + 36 * u};
    draw.FillRect(box, {0.2f, 0.2f, 0.22f, 0.9f});
    // The offsets 24 and 18 are half of the 48 and 36 added to the box, which leaves equal margins
    // on opposite sides.
    standin::DrawText(draw, s.toast, {box.x + 24 * u, box.y + 18 * u, textW, textH}, 30 * u, Color::white(),
                      TextAnchor::UpperCenter, true);
  }
}

// Registers Draw once per process; a second registration would draw the boxes twice.
void EnsureOverlay() {
  State& s = S();
  if (s.overlayAdded) return;
  s.overlayAdded = true;
  Renderer::AddOverlay(Draw, Renderer::kPanelOverlayOrder + 50);  // under the dialogs
}

// The vendor's alert plugin instance.
class AlertPlugin : public Object {
 public:
  AlertPlugin() : Object(AppClasses::kAlertPlugin) {}
  Value Call(std::string_view method, const Args& args) override {
    if (method != "showAlertView") return Object::Call(method, args);
    Value activity = PeekStatic(AppClasses::kAlertPlugin, "mainActivity");
    // The first test rejects a value that holds no object, the second a null object.
    if (!std::get_if<ObjectPtr>(&activity) || !std::get<ObjectPtr>(activity)) {
      Log::Error(std::string(AppClasses::kAlertPlugin) + ".showAlertView before mainActivity is set");
      return {};
    }
    const auto* strings = ArgAs<std::vector<std::string>>(args, 0);
    const auto* callback = ArgAs<ObjectPtr>(args, 1);
    // Three strings are the least that give a title, a message and one button.
    if (!strings || strings->size() < 3 || !callback || !*callback) {
      Log::Error(std::string(AppClasses::kAlertPlugin) + ".showAlertView needs (strings[3+], callback)");
      return {};
    }
    // {"T", "M", "Yes", "No"} makes the buttons Yes and No, so the callback hears 1 for No.
    DialogSpec spec{(*strings)[0], (*strings)[1], {strings->begin() + 2, strings->end()}};
    // Copied because the tap may come after this call has ended, when the pointer into args is no
    // longer valid.
    ObjectPtr cb = *callback;
    Dialogs::Show(std::move(spec), [cb](int index) { cb->Call("onButtonTapped", {int32_t{index}}); });
    return {};
  }
};

void DefineUtils() {
  const char* cls = AppClasses::kUtils;
  Bridge::DefineStatic(cls, "setActivity", [](const Args& args) {
    const auto* activity = ArgAs<ObjectPtr>(args, 0);
    if (!activity || !*activity) {
      Log::Error(std::string(AppClasses::kUtils) + ".setActivity without an activity");
      return Nothing();
    }
    S().activity = *activity;
    return Nothing();
  });
  Bridge::DefineStatic(cls, "showLoading", [](const Args&) {
    if (HasActivity("showLoading")) {
      EnsureOverlay();
      S().loading = true;
    }
    return Nothing();
  });
  Bridge::DefineStatic(cls, "hideLoading", [](const Args&) {
    if (HasActivity("hideLoading")) S().loading = false;
    return Nothing();
  });
  Bridge::DefineStatic(cls, "showAlert", [](const Args& args) {
    if (!HasActivity("showAlert")) return Nothing();
    const auto* listener = ArgAs<ObjectPtr>(args, 0);
    const auto* title = ArgAs<std::string>(args, 1);
    const auto* message = ArgAs<std::string>(args, 2);
    const auto* buttons = ArgAs<std::vector<std::string>>(args, 3);
    if (!listener || !*listener || !title || !message || !buttons) {
      Log::Error(std::string(AppClasses::kUtils) + ".showAlert needs (listener, title, message, buttons)");
      return Nothing();
    }
    ObjectPtr l = *listener;
    Dialogs::Show({*title, *message, *buttons}, [l](int index) { l->Call("OnClosed", {int32_t{index}}); });
    return Nothing();
  });
  Bridge::DefineStatic(cls, "showToast", [](const Args& args) {
    if (!HasActivity("showToast")) return Nothing();
    const auto* message = ArgAs<std::string>(args, 0);
    const auto* isLong = ArgAs<bool>(args, 1);
    if (!message || !isLong) {
      Log::Error(std::string(AppClasses::kUtils) + ".showToast needs (message, isLong)");
      return Nothing();
    }
    EnsureOverlay();
    State& s = S();
    s.toast = *message;
    // A new toast replaces the old text and its deadline. The unscaled clock lets it expire even
    // while game time is slowed or stopped.
    s.toastUntil = Time::UnscaledNowMicros() + (*isLong ? 3500000 : 2000000);
    return Nothing();
  });
  Bridge::DefineStatic(cls, "gotoHuaweiMarket", [](const Args& args) {
    if (!HasActivity("gotoHuaweiMarket")) return Nothing();
    const auto* url = ArgAs<std::string>(args, 0);
    Log::Info("Huawei market is not on this device: " + (url ? *url : std::string("(no address)")));
    return Nothing();
  });
}

void DefinePlugin() {
  Bridge::DefineField(AppClasses::kAlertPlugin, "mainActivity");
  Bridge::DefineStatic(AppClasses::kAlertPlugin, "getInstance", [](const Args&) -> Value {
    State& s = S();
    // Created at the first request and then shared, until a reset drops it.
    if (!s.plugin) s.plugin = std::make_shared<AlertPlugin>();
    return s.plugin;
  });
}

}  // namespace

bool DesktopNative::LoadingShown() { return S().loading; }

std::string DesktopNative::Toast() {
  State& s = S();
  // Expiry happens when someone asks, not on a timer: a short toast set at 10 s is gone for a
  // query at exactly 12 s.
  if (!s.toast.empty() && Time::UnscaledNowMicros() >= s.toastUntil) s.toast.clear();
  return s.toast;
}

void InstallDesktopSide() {
  DefineUtils();
  DefinePlugin();
  DefineAdmobExt();
}

// Keeps only the overlay flag, because the renderer still holds Draw after the reset and
// EnsureOverlay must not add it again.
void ResetDesktopSide() {
  State& s = S();
  bool overlay = s.overlayAdded;
  s = State{};
  s.overlayAdded = overlay;
}

}  // namespace ph::native
