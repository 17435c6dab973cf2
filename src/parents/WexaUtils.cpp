/*
 * Shows native alerts, toasts and the loading indicator, and brings alert results back to the
 * game's main thread. An alert goes from the static facade to the client, which stores the
 * callback in the listener before calling the native class. The native close report copies that
 * callback and the button index into a Pending record shared by listener and relay, and the
 * relay's Update() runs it later. Pending is the only meeting point of the two threads, so its
 * fields are touched only under its lock once alerts are running.
 */
#include "parents/WexaUtils.h"

#include <algorithm>
#include <cctype>

#include "parents/AppPackage.h"
#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/sdk/native/DesktopNative.h"
#include "platform/system/System.h"

namespace WexaFWK::Utils {

namespace {

bool DeviceSpeaksChinese() {
  std::string name = ph::SystemLanguageName(ph::System::Language());
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char can hold.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name.find("chinese") != std::string::npos;
}

}  // namespace

// The fields run title, message, btnYes, btnNo, while the alerts list their buttons as no, then
// yes.
const AlertData WexaUtils::rateUsZh{"请给个好评吧", "有了大家的支持我们会更加努力的做出更多的精品游戏，动动小手给个好评吧，谢谢",
                                     "给好评", "稍后提醒"};
const AlertData WexaUtils::rateUsEn{"Rate this game",
                                     "Rate this game please! We appreciate your comments as they means a lot to us!",
                                     "Rate it Now", "Remind Me Later"};
const AlertData WexaUtils::newVersionZh{"新版本发布啦", "新功能，快去体验吧!", "去更新", "稍后"};
const AlertData WexaUtils::newVersionEn{"New Version Available", "A new version is available.Please update now.",
                                         "Update", "Later"};

// ---- relay ----

void AlertCloseRelay::Update() {
  CallBack<int> callback;
  int index = 0;
  {
    std::lock_guard guard(pending->lock);
    // The flag, not the callback, tells whether a result waits, since a result may carry an empty
    // callback.
    if (!pending->hasCallback) return;
    callback = std::move(pending->callback);
    index = pending->index;
    pending->callback = nullptr;
    pending->hasCallback = false;
    // hasCallback goes back to true here, so a result arriving before the next frame queues behind
    // the waiting ones and the order is kept.
    if (!pending->later.empty()) {  // the next one goes next frame
      pending->callback = std::move(pending->later.front().first);
      pending->index = pending->later.front().second;
      pending->hasCallback = true;
      pending->later.pop_front();
    }
  }
  // Runs after the lock is released: a callback may show another alert or take long, and the
  // native thread must still be able to post its result.
  if (callback) callback(index);
}

// ---- listener ----

AlertCloseListener::AlertCloseListener() : Object(ph::native::AppClasses::kAlertCloseListener) { EnsureRelay(); }

void AlertCloseListener::SetOnClosedCallback(CallBack<int> callback) {
  std::lock_guard guard(lock_);
  OnClosedCallback = std::move(callback);
}

void AlertCloseListener::OnClosed(int index) {
  // Copied under lock_, which is released before the Pending lock is taken, so this thread does
  // not hold both locks at once.
  CallBack<int> callback;
  {
    std::lock_guard guard(lock_);
    callback = OnClosedCallback;
  }
  AlertCloseRelay::Pending& p = *pending_;
  std::lock_guard guard(p.lock);
  // The slot holds one result and the rest wait in line. If results A, B and C arrive between two
  // frames, A takes the slot, B and C go to later, and three successive updates deliver A, B, C.
  if (p.hasCallback) {
    p.later.emplace_back(std::move(callback), index);
    return;
  }
  p.callback = std::move(callback);
  p.index = index;
  p.hasCallback = true;
}

ph::native::Value AlertCloseListener::Call(std::string_view method, const ph::native::Args& args) {
  const int32_t* index = ph::native::ArgAs<int32_t>(args, 0);
  // Any other method, or a first argument that is not read as an int32_t, is left to the base
  // class.
  if (method != "OnClosed" || !index) return Object::Call(method, args);
  OnClosed(*index);
  return {};
}

AlertCloseRelay* AlertCloseListener::EnsureRelay() {
  // The reference is empty before the first relay and after its node is gone; only then is a new
  // node made.
  if (AlertCloseRelay* relay = relay_.Get()) return relay;
  ph::World* world = ph::World::Current();
  if (!world) return nullptr;  // made with the first alert of a world
  ph::Node* node = ph::Node::Create("AlertCloseListener");
  world->KeepAcrossLoads(node);
  AlertCloseRelay* relay = node->AddComponent<AlertCloseRelay>();
  // Replaces the relay's own default record with the listener's; without this the relay would
  // watch a record that OnClosed() does not write to.
  relay->pending = pending_;  // results posted while there was no relay are delivered now
  relay_ = relay;
  return relay;
}

// ---- Android client ----

WexaUtilsClient::WexaUtilsClient()
    : activity(ph::native::Bridge::CurrentActivity()), client(ph::native::AppClasses::kUtils) {
  // The native class gets the activity before any other call is made through this client.
  ph::native::Bridge::CallStatic(client, "setActivity", {activity});
  alertCloseListener = std::make_shared<AlertCloseListener>();
}

void WexaUtilsClient::ShowLoading() { ph::native::Bridge::CallStatic(client, "showLoading"); }

void WexaUtilsClient::HideLoading() { ph::native::Bridge::CallStatic(client, "hideLoading"); }

void WexaUtilsClient::ShowAlert(const std::string& title, const std::string& message,
                                const std::vector<std::string>& btns, CallBack<int> callback) {
  // The callback must be in place before showAlert, because the close report comes on another
  // thread and could otherwise pick up the previous one.
  alertCloseListener->SetOnClosedCallback(std::move(callback));
  // The relay is checked again for each alert, as the listener may have been made without a world
  // or its relay may be gone.
  alertCloseListener->EnsureRelay();
  ph::native::Bridge::CallStatic(client, "showAlert",
                                 {ph::native::ObjectPtr(alertCloseListener), title, message, btns});
}

void WexaUtilsClient::ShowToast(const std::string& message, bool isLong) {
  ph::native::Bridge::CallStatic(client, "showToast", {message, isLong});
}

void WexaUtilsClient::GotoHuaweiMarket(const std::string& url) {
  ph::native::Bridge::CallStatic(client, "gotoHuaweiMarket", {url});
}

// ---- facade ----

IWexaUtilsClient* WexaUtils::client() {
  // The attempt is remembered even when it yields no client, so a bridge that becomes available
  // later is noticed only after ResetClient().
  if (!clientMade_) {
    clientMade_ = true;
    if (ph::native::Bridge::Available()) client_ = std::make_unique<WexaUtilsClient>();
  }
  return client_.get();
}

void WexaUtils::ResetClient() {
  client_.reset();
  clientMade_ = false;
}

void WexaUtils::ShowLoading() {
  if (IWexaUtilsClient* c = client()) c->ShowLoading();
}

void WexaUtils::HideLoading() {
  if (IWexaUtilsClient* c = client()) c->HideLoading();
}

void WexaUtils::ShowAlert(const std::string& title, const std::string& message, const std::vector<std::string>& btns,
                          CallBack<int> callback) {
  // Without a client the callback is dropped, not called, so a caller must not wait for it.
  if (IWexaUtilsClient* c = client())
    c->ShowAlert(title, message, btns, std::move(callback));
  else
    ph::Log::Warning("WexaUtils: no native side to show the alert \"" + title + "\"");
}

void WexaUtils::ShowToast(const std::string& message, bool isLong) {
  if (IWexaUtilsClient* c = client()) c->ShowToast(message, isLong);
}

void WexaUtils::ShowRateAlert(CallBack<> onClose) {
  const AlertData& data = DeviceSpeaksChinese() ? rateUsZh : rateUsEn;
  // The button order fixes the indices: in the English alert "Remind Me Later" is 0 and "Rate it
  // Now" is 1. Index 0, or any value other than 1, ends without calling onClose.
  ShowAlert(data.title, data.message, {data.btnNo, data.btnYes}, [onClose = std::move(onClose)](int index) {
    if (index != 1) return;
    if (onClose) onClose();
    Jump2Rate();
  });
}

void WexaUtils::ShowUpdateHint() {
  const AlertData& data = DeviceSpeaksChinese() ? newVersionZh : newVersionEn;
  // Same button order as the rate alert, so 1 means update and anything else does nothing.
  ShowAlert(data.title, data.message, {data.btnNo, data.btnYes}, [](int index) {
    if (index == 1) Jump2Update();
  });
}

void WexaUtils::Jump2Rate() { ph::System::OpenUrl(AppReviewAddress()); }

void WexaUtils::Jump2Update() { ph::System::OpenUrl("market://details?id=" + AppPackage()); }

void WexaUtils::GotoHuaweiMarket(const std::string& url) {
  if (IWexaUtilsClient* c = client()) c->GotoHuaweiMarket(url);
}

void WexaUtils::SavePhoto(const std::string&) {}

void WexaUtils::OpenInStore(const std::string& link) { ph::System::OpenUrl(link); }

}  // namespace WexaFWK::Utils

PH_COMPONENT_AS(WexaFWK::Utils::AlertCloseRelay, "AlertCloseRelay") {}
