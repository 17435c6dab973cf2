// The game's side of the app's native ad extension (splash and app-open ads): one object that forwards
// to a platform client and turns the extension's notices into callbacks. On Android (a native side is
// there) the client talks to the native class through the bridge; elsewhere the default client answers
// without doing anything. Until Init every call but Init is ignored.
//
// The native side reports on its own thread; the callbacks always run on the main thread (through
// AdsMainThread), in the frame after the report.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/sdk/native/NativeBridge.h"

namespace WexaAdExt {

class IAdmobExtClient {
 public:
  virtual ~IAdmobExtClient() = default;
  virtual void Init() = 0;
  virtual void InitSplash(const std::string& adId) = 0;
  virtual void ShowSplash(float timeoutInSeconds) = 0;
  virtual void CacheOpenAd(const std::string& adId, int count) = 0;
  virtual void ShowOpenAd() = 0;
  virtual bool IsAppBackground() = 0;
  virtual void AddTestDevice(const std::string& device) = 0;
  virtual bool IsFromBackground() = 0;
};

// Talks to the native class (its listener object forwards the native notices to AdmobExtension).
class AdmobExtClientAndroid : public IAdmobExtClient {
 public:
  void Init() override;
  void InitSplash(const std::string& adId) override;
  void ShowSplash(float timeoutInSeconds) override;
  void CacheOpenAd(const std::string& adId, int count) override;
  void ShowOpenAd() override;
  bool IsAppBackground() override;
  void AddTestDevice(const std::string& device) override;
  bool IsFromBackground() override;

  bool isValid = false;  // a splash unit was given
  ph::native::ObjectPtr client;

 private:
  ph::native::ObjectPtr listener_;
};

class AdmobExtClientDefault : public IAdmobExtClient {
 public:
  void Init() override {}
  void InitSplash(const std::string&) override {}
  void ShowSplash(float timeoutInSeconds) override;
  void CacheOpenAd(const std::string&, int) override {}
  void ShowOpenAd() override {}
  bool IsAppBackground() override { return true; }
  void AddTestDevice(const std::string&) override {}
  bool IsFromBackground() override { return true; }
};

class AdmobExtension {
 public:
  // The one extension, made on first use with the client of this platform.
  static AdmobExtension& Instance();
  // Forgets the instance (tests): the next Instance() makes a new one with a fresh client.
  static void ResetForTests();

  ph::Event<> SplashCompleteCallback;
  ph::Event<std::string> SplashFailedCallback;
  ph::Event<> OpenAdLoadedCallback;
  ph::Event<std::string> OpenAdFailedCallback;
  ph::Event<> OpenAdShowedCallback;
  ph::Event<> OpenAdCompleteCallback;

  void Init();
  void InitSplash(const std::string& adId);
  void ShowSplash(float timeoutInSeconds);
  void CacheOpenAd(const std::string& adId, int count);
  void ShowOpenAd();
  bool IsInBackground();
  void AddTestDevice(const std::string& device);
  bool IsFromBackground();
  bool Inited() const { return inited; }
  IAdmobExtClient* Client() { return client.get(); }

  // The extension's notices (main thread).
  void OnSplashComplete();
  void OnSplashFailed(const std::string& reason);
  void OnOpenAdLoaded();
  void OnOpenAdFailed(const std::string& reason);
  void OnOpenAdShowed();
  void OnOpenAdComplete();

  explicit AdmobExtension(std::unique_ptr<IAdmobExtClient> c) : client(std::move(c)) {}

 private:
  std::unique_ptr<IAdmobExtClient> client;
  bool inited = false;
};

}  // namespace WexaAdExt
