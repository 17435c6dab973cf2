// A static facade over the app's native utility class (loading indicator, alerts, toasts, store links),
// with two ready-made alerts: "rate us" and "new version". Alert results reach the game on the main
// thread, one frame after the native side reports them (AlertCloseRelay).
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/sdk/native/NativeBridge.h"
#include "shell/CallBack.h"

namespace WexaFWK::Utils {

struct AlertData {
  std::string title;
  std::string message;
  std::string btnYes;
  std::string btnNo;
};

// The calls the facade makes of a platform's client.
class IWexaUtilsClient {
 public:
  virtual ~IWexaUtilsClient() = default;
  virtual void ShowLoading() = 0;
  virtual void HideLoading() = 0;
  // callback(index of the tapped button) later, on the main thread.
  virtual void ShowAlert(const std::string& title, const std::string& message, const std::vector<std::string>& btns,
                         CallBack<int> callback) = 0;
  virtual void ShowToast(const std::string& message, bool isLong) = 0;
  virtual void GotoHuaweiMarket(const std::string& url) = 0;
};

// On the scene node "AlertCloseListener" (kept across scene loads): calls the pending alert callback
// in its per-frame step, on the main thread.
class AlertCloseRelay : public ph::Component {
 public:
  // What the native side hands over, from its own thread; guarded by `lock`.
  struct Pending {
    std::mutex lock;
    CallBack<int> callback;
    int index = 0;
    bool hasCallback = false;
    std::deque<std::pair<CallBack<int>, int>> later;  // results that came while one was pending
  };
  std::shared_ptr<Pending> pending = std::make_shared<Pending>();

 protected:
  void Update() override;
};

// Implements the native listener interface (WexaAlert's OnCloseListener): its "OnClosed"(int index)
// comes on the native side's thread and is relayed to the main thread.
class AlertCloseListener : public ph::native::Object {
 public:
  AlertCloseListener();
  // The callback of the alert shown last (main thread).
  void SetOnClosedCallback(CallBack<int> callback);
  // Any thread: hands the current callback and the index to the relay.
  void OnClosed(int index);
  ph::native::Value Call(std::string_view method, const ph::native::Args& args) override;
  // The relay component, its node made (and kept across loads) when there is none in this world.
  AlertCloseRelay* EnsureRelay();

 private:
  std::mutex lock_;
  CallBack<int> OnClosedCallback;
  std::shared_ptr<AlertCloseRelay::Pending> pending_ = std::make_shared<AlertCloseRelay::Pending>();
  ph::Ref<AlertCloseRelay> relay_;
};

// The Android client: the native utility class through the bridge.
class WexaUtilsClient : public IWexaUtilsClient {
 public:
  // Gives the native class the current activity ("setActivity") and makes the close listener.
  WexaUtilsClient();
  ph::native::ObjectPtr activity;
  std::string client;  // the native class
  std::shared_ptr<AlertCloseListener> alertCloseListener;

  void ShowLoading() override;
  void HideLoading() override;
  void ShowAlert(const std::string& title, const std::string& message, const std::vector<std::string>& btns,
                 CallBack<int> callback) override;
  void ShowToast(const std::string& message, bool isLong) override;
  void GotoHuaweiMarket(const std::string& url) override;
};

class WexaUtils {
 public:
  static const AlertData rateUsZh, rateUsEn, newVersionZh, newVersionEn;
  // The platform's client, made on first use; null where there is no native side (then the native
  // calls do nothing).
  static IWexaUtilsClient* client();

  static void ShowLoading();
  static void HideLoading();
  static void ShowAlert(const std::string& title, const std::string& message, const std::vector<std::string>& btns,
                        CallBack<int> callback);
  static void ShowToast(const std::string& message, bool isLong);
  // The rate-us alert in the device's language; "rate" calls onClose (may be empty), then Jump2Rate.
  static void ShowRateAlert(CallBack<> onClose);
  // The new-version alert in the device's language; "update" calls Jump2Update.
  static void ShowUpdateHint();
  // This app's store page with its reviews / its store page.
  static void Jump2Rate();
  static void Jump2Update();
  static void GotoHuaweiMarket(const std::string& url);
  // Saving to the gallery is the phone's job on Android: nothing here.
  static void SavePhoto(const std::string& imgUrl);
  // Opens a store or web address (the system refuses anything else).
  static void OpenInStore(const std::string& link);

  // Forgets the client (tests: a new world, the bridge switched on or off).
  static void ResetClient();

 private:
  static inline std::unique_ptr<IWexaUtilsClient> client_;
  static inline bool clientMade_ = false;
};

}  // namespace WexaFWK::Utils
