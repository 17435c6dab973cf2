// The desktop stand-in of the app's native ad extension (see DesktopNative.h). It shows splash and
// app-open ads through the ads stand-in, so they answer from the SDK's thread as on a phone.
#include <mutex>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/sdk/Ads.h"
#include "platform/sdk/native/DesktopNative.h"

namespace ph::native {

namespace {

// Calls arrive from the game while ad callbacks arrive on the SDK's thread, so the state both
// touch is locked. Callbacks hold weak pointers, so a pending ad does not keep the extension
// alive. Instances must be owned by a shared_ptr, or shared_from_this throws.
class AdmobExt : public Object, public std::enable_shared_from_this<AdmobExt> {
 public:
  AdmobExt() : Object(AppClasses::kAdmobExt) {}

  Value Call(std::string_view method, const Args& args) override {
    if (method == "init") {
      const auto* activity = ArgAs<ObjectPtr>(args, 0);
      const auto* listener = ArgAs<ObjectPtr>(args, 1);
      if (!activity || !*activity || !listener || !*listener) {
        Log::Error("AdmobExt.init needs an activity and a listener");
        return {};
      }
      std::lock_guard lock(mutex_);
      listener_ = *listener;
      // Takes the current count as the baseline, so focus lost before init is not reported as a
      // return.
      if (World* w = World::Current()) seenLosses_ = w->FocusLosses();
      return {};
    }
    if (!Listener()) {
      Log::Error("AdmobExt." + std::string(method) + " before init");
      // The two queries still answer with a bool, so a caller that expects one gets false instead
      // of an empty value.
      return method == "isAppBackground" || method == "isFromBackground" ? Value{false} : Value{};
    }
    if (method == "initSplash") {
      if (const auto* id = ArgAs<std::string>(args, 0)) splashId_ = *id;
      return {};
    }
    if (method == "showSplash") {
      ShowSplash();
      return {};
    }
    if (method == "cacheOpenAds") {
      const auto* id = ArgAs<std::string>(args, 0);
      const auto* count = ArgAs<int32_t>(args, 1);
      if (!id || !count) {
        Log::Error("AdmobExt.cacheOpenAds(adId, count) got other arguments");
        return {};
      }
      openId_ = *id;
      // Starts one load per requested ad; a count of 0 or less loads nothing but still changes the
      // remembered id.
      for (int i = 0; i < *count; ++i) CacheOne();
      return {};
    }
    if (method == "showOpenAd") {
      ShowOpenAd();
      return {};
    }
    if (method == "isAppBackground") {
      World* w = World::Current();
      return w && !w->HasFocus();
    }
    if (method == "isFromBackground") {
      World* w = World::Current();
      // With 2 losses seen and 3 counted, a focused world answers true once and stores 3, so the
      // next call answers false. Several losses between two calls give a single true.
      if (!w || !w->HasFocus() || w->FocusLosses() == seenLosses_) return false;
      seenLosses_ = w->FocusLosses();
      return true;
    }
    if (method == "addTestDevice") {
      if (const auto* id = ArgAs<std::string>(args, 0)) testDevices_.push_back(*id);
      return {};
    }
    return Object::Call(method, args);
  }

 private:
  // Returns a copy taken under the lock, so callers use the listener after the mutex is released.
  ObjectPtr Listener() {
    std::lock_guard lock(mutex_);
    return listener_;
  }

  // Runs on the SDK thread.
  void Tell(const char* method, Args args = {}) {
    // The copy keeps the listener alive during the call, and with the mutex free it may call back
    // into this object without deadlock.
    if (ObjectPtr l = Listener()) l->Call(method, args);
  }

  // Loads the splash, then moves to the main thread to show it. A failed load and a failed show
  // both report the failure first and completion second, so a caller that waits only for
  // completion still moves on.
  void ShowSplash() {
    std::weak_ptr<AdmobExt> weak = shared_from_this();
    ads::AppOpenAd::Load(splashId_, {}, [weak](ads::FullScreenAdPtr ad, std::string error) {
      auto self = weak.lock();
      if (!self) return;
      if (!ad) {
        self->Tell("OnSplashFailed", {error});
        self->Tell("OnSplashComplete");
        return;
      }
      // Shown from the main thread, as the SDK wants.
      ads::AdsStandIn::RunOnMainThread([weak, ad] {
        // The handlers are set before Show, so an event raised during it is not missed.
        ad->OnAdFullScreenContentClosed = [weak] {
          if (auto s = weak.lock()) s->Tell("OnSplashComplete");
        };
        ad->OnAdFullScreenContentFailed = [weak](std::string e) {
          if (auto s = weak.lock()) {
            s->Tell("OnSplashFailed", {e});
            s->Tell("OnSplashComplete");
          }
        };
        ad->Show();
      });
    });
  }

  void CacheOne() {
    std::weak_ptr<AdmobExt> weak = shared_from_this();
    ads::AppOpenAd::Load(openId_, {}, [weak](ads::FullScreenAdPtr ad, std::string error) {
      auto self = weak.lock();
      if (!self) return;
      if (!ad) {
        self->Tell("OnOpenAdFailed", {error});
        return;
      }
      {
        // This scope must end before Tell, which locks the same non-recursive mutex. The ad is
        // stored first, so a listener that answers OnOpenAdLoaded with showOpenAd can find it.
        std::lock_guard lock(self->mutex_);
        self->cached_.push_back(ad);
      }
      self->Tell("OnOpenAdLoaded");
    });
  }

  void ShowOpenAd() {
    ads::FullScreenAdPtr ad;
    {
      std::lock_guard lock(mutex_);
      if (!cached_.empty()) {
        // The ad loaded first is shown first, and it leaves the cache under the lock so that it is
        // handed out only once.
        ad = cached_.front();
        cached_.erase(cached_.begin());
      }
    }
    if (!ad) {
      Tell("OnOpenAdFailed", {std::string("no open ad loaded")});
      // The failed call still starts a load, so a later one can succeed.
      CacheOne();
      return;
    }
    std::weak_ptr<AdmobExt> weak = shared_from_this();
    ad->OnAdFullScreenContentOpened = [weak] {
      if (auto self = weak.lock()) self->Tell("OnOpenAdShowed");
    };
    ad->OnAdFullScreenContentClosed = [weak] {
      if (auto self = weak.lock()) self->Tell("OnOpenAdComplete");
    };
    ad->OnAdFullScreenContentFailed = [weak](std::string error) {
      if (auto self = weak.lock()) self->Tell("OnOpenAdFailed", {error});
    };
    ad->Show();
    CacheOne();  // the next return finds one ready
  }

  // Guards listener_ and cached_; the other fields are used only within Call and the helpers it
  // runs.
  std::mutex mutex_;
  ObjectPtr listener_;
  std::string splashId_, openId_;
  std::vector<std::string> testDevices_;
  std::vector<ads::FullScreenAdPtr> cached_;
  int64_t seenLosses_ = 0;
};

}  // namespace

void DefineAdmobExt() {
  Bridge::DefineConstructor(AppClasses::kAdmobExt, [](const Args&) -> ObjectPtr { return std::make_shared<AdmobExt>(); });
}

}  // namespace ph::native
