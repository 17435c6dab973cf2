/*
 * Passes the game's splash and open-ad calls to a client, and the client's notices back to the
 * game. The facade picks the Android client when the native bridge is available and otherwise a
 * default one that completes a splash at once. Until Init has run, calls stop at the facade.
 * Native notices arrive at ListenerProxy, cross to the main thread and end in the facade's On
 * methods, which invoke the callbacks the game listens to.
 */
#include "ads/AdmobExtension.h"

#include "ads/AdsMainThread.h"
#include "platform/core/Log.h"
#include "platform/sdk/native/DesktopNative.h"

namespace WexaAdExt {

using ph::native::Args;
using ph::native::Bridge;
using ph::native::Value;

namespace {

// Holds the single facade. It is empty until Instance builds one, and again after ResetForTests.
std::unique_ptr<AdmobExtension>& Slot() {
  static std::unique_ptr<AdmobExtension> one;
  return one;
}

// Gives the first argument if it is a string, else an empty string, so notices without a reason
// take the same path as failures.
std::string ReasonOf(const Args& args) {
  const auto* r = ph::native::ArgAs<std::string>(args, 0);
  return r ? *r : std::string();
}

// The native listener interface. The extension calls it on its own thread, so each notice is handed to
// the main thread before the game hears it.
class ListenerProxy : public ph::native::Object {
 public:
  ListenerProxy() : Object(ph::native::AppClasses::kAdmobExtListener) {}
  Value Call(std::string_view method, const Args& args) override {
    std::string reason = ReasonOf(args);
    // Each lambda captures nothing and so fits a plain function pointer. The posted task then
    // needs only that pointer and its own copy of the reason, and it looks up the facade when it
    // runs, not when the notice arrives.
    void (*relay)(const std::string&) = nullptr;
    if (method == "OnSplashComplete") relay = [](const std::string&) { AdmobExtension::Instance().OnSplashComplete(); };
    else if (method == "OnSplashFailed") relay = [](const std::string& r) { AdmobExtension::Instance().OnSplashFailed(r); };
    else if (method == "OnOpenAdLoaded") relay = [](const std::string&) { AdmobExtension::Instance().OnOpenAdLoaded(); };
    else if (method == "OnOpenAdFailed") relay = [](const std::string& r) { AdmobExtension::Instance().OnOpenAdFailed(r); };
    else if (method == "OnOpenAdShowed") relay = [](const std::string&) { AdmobExtension::Instance().OnOpenAdShowed(); };
    else if (method == "OnOpenAdComplete") relay = [](const std::string&) { AdmobExtension::Instance().OnOpenAdComplete(); };
    if (!relay) return Object::Call(method, args);  // logs the unknown notice
    AdsMainThread::Post([relay, reason] { relay(reason); });
    return {};
  }
};

}  // namespace

// ---- Android client ----

void AdmobExtClientAndroid::Init() {
  ph::native::ObjectPtr activity = Bridge::CurrentActivity();
  client = Bridge::New(ph::native::AppClasses::kAdmobExt);
  // Without a native object there is nothing to listen to, so no listener is made.
  if (!client) return;
  listener_ = std::make_shared<ListenerProxy>();
  Bridge::Call(client, "init", {activity, listener_});
}

// One isValid flag serves both the splash and the open ad, and only this method turns it on. An
// empty id here or in CacheOpenAd turns both off; a good id in CacheOpenAd does not turn them on
// again. InitSplash with a real id must therefore come before ShowSplash and ShowOpenAd.
void AdmobExtClientAndroid::InitSplash(const std::string& adId) {
  if (adId.empty()) {
    isValid = false;
    return;
  }
  isValid = true;
  Bridge::Call(client, "initSplash", {adId});
}

void AdmobExtClientAndroid::ShowSplash(float timeoutInSeconds) {
  if (!isValid) {
    // Completion is reported even though nothing was shown, because the game waits for it to go
    // on.
    AdmobExtension::Instance().OnSplashComplete();
    return;
  }
  Bridge::Call(client, "showSplash", {timeoutInSeconds});
}

void AdmobExtClientAndroid::CacheOpenAd(const std::string& adId, int count) {
  if (adId.empty()) {
    isValid = false;
    return;
  }
  Bridge::Call(client, "cacheOpenAds", {adId, static_cast<int32_t>(count)});
}

void AdmobExtClientAndroid::ShowOpenAd() {
  if (isValid) Bridge::Call(client, "showOpenAd");
}

bool AdmobExtClientAndroid::IsAppBackground() {
  Value v = Bridge::Call(client, "isAppBackground");
  // A reply of another type than bool gives a null pointer here and counts as false.
  const bool* b = std::get_if<bool>(&v);
  return b && *b;
}

void AdmobExtClientAndroid::AddTestDevice(const std::string& device) { Bridge::Call(client, "addTestDevice", {device}); }

bool AdmobExtClientAndroid::IsFromBackground() {
  Value v = Bridge::Call(client, "isFromBackground");
  const bool* b = std::get_if<bool>(&v);
  return b && *b;
}

// ---- default client ----

void AdmobExtClientDefault::ShowSplash(float) { AdmobExtension::Instance().OnSplashComplete(); }

// ---- the facade ----

AdmobExtension& AdmobExtension::Instance() {
  // The client is chosen when the facade is first asked for and stays until ResetForTests.
  auto& one = Slot();
  if (!one) {
    std::unique_ptr<IAdmobExtClient> client;
    if (Bridge::Available()) client = std::make_unique<AdmobExtClientAndroid>();
    else client = std::make_unique<AdmobExtClientDefault>();
    one = std::make_unique<AdmobExtension>(std::move(client));
  }
  return *one;
}

void AdmobExtension::ResetForTests() { Slot().reset(); }

void AdmobExtension::Init() {
  inited = true;
  // Attached before the client starts, because the listener hands its notices to AdsMainThread.
  AdsMainThread::Attach();
  client->Init();
}

void AdmobExtension::InitSplash(const std::string& adId) {
  if (inited) client->InitSplash(adId);
}

// The one call that still answers before Init: completion is invoked at once, so a caller waiting
// for the splash is not left hanging.
void AdmobExtension::ShowSplash(float timeoutInSeconds) {
  if (inited) client->ShowSplash(timeoutInSeconds);
  else SplashCompleteCallback.Invoke();
}

void AdmobExtension::CacheOpenAd(const std::string& adId, int count) {
  if (inited) client->CacheOpenAd(adId, count);
}

void AdmobExtension::ShowOpenAd() {
  if (inited) client->ShowOpenAd();
}

bool AdmobExtension::IsInBackground() { return inited && client->IsAppBackground(); }

void AdmobExtension::AddTestDevice(const std::string& device) {
  if (inited) client->AddTestDevice(device);
}

// False before Init without asking the client, so a return of focus then starts no open ad.
bool AdmobExtension::IsFromBackground() { return inited && client->IsFromBackground(); }

// Reached from the listener's relay on the main thread, or straight from a client that has no
// splash to show; in that case the callbacks run inside the caller's ShowSplash.
void AdmobExtension::OnSplashComplete() { SplashCompleteCallback.Invoke(); }

// Invokes the failure callback alone; whoever waits on SplashCompleteCallback hears only from
// OnSplashComplete or from ShowSplash before Init.
void AdmobExtension::OnSplashFailed(const std::string& reason) {
  ph::Log::Info("splash failed " + reason);
  SplashFailedCallback.Invoke(reason);
}

void AdmobExtension::OnOpenAdLoaded() { OpenAdLoadedCallback.Invoke(); }
void AdmobExtension::OnOpenAdFailed(const std::string& reason) { OpenAdFailedCallback.Invoke(reason); }
void AdmobExtension::OnOpenAdShowed() { OpenAdShowedCallback.Invoke(); }
void AdmobExtension::OnOpenAdComplete() { OpenAdCompleteCallback.Invoke(); }

}  // namespace WexaAdExt
