// The desktop stand-in of the app's Android side, behind the native bridge:
//
//   the app's utility class (AppClasses::kUtils), static methods:
//     setActivity(activity)                       once, before the others
//     showLoading(), hideLoading()                a "Loading" box over the game
//     showAlert(listener, title, message, btns)   a dialog; the tapped index goes to the listener's
//                                                 OnClosed(int) (interface kAlertCloseListener)
//     showToast(message, isLong)                  a note at the bottom for 2 s (3.5 s when long)
//     gotoHuaweiMarket(url)                       only logged: there is no such market here
//   the vendor's alert plugin (kAlertPlugin): static field mainActivity (set before use), static
//     getInstance() -> the plugin; its showAlertView(strings, callback) shows strings[0] as title,
//     strings[1] as message and the rest as buttons, and reports onButtonTapped(int) to the callback
//     (interface kAlertViewCallback).
//   the app's ad extension (kAdmobExt), made with New(): init(activity, listener) first, then
//     initSplash(adId), showSplash(timeoutSeconds), cacheOpenAds(adId, count), showOpenAd(),
//     isAppBackground() -> bool, isFromBackground() -> bool (once per return), addTestDevice(id).
//     Splash and open ads are house ads of the ads stand-in; the listener (interface kAdmobExtListener)
//     hears OnSplashComplete(), OnSplashFailed(reason), OnOpenAdLoaded(), OnOpenAdFailed(reason),
//     OnOpenAdShowed(), OnOpenAdComplete() on the ads SDK's thread. A failed splash also completes.
// Calls made before the activity is set are refused with an error, as the real classes would fail.
// Main thread only; answers come from Dialogs (tap, or scripted).
#pragma once

#include <string>

#include "platform/sdk/native/NativeBridge.h"

namespace ph::native {

// The app's native class names (their packages are the phone build's configuration).
struct AppClasses {
  static constexpr const char* kUtils = "com.playhouse.app.WexaUtils";
  static constexpr const char* kAlertCloseListener = "com.playhouse.app.WexaAlert$OnCloseListener";
  static constexpr const char* kAlertPlugin = "com.playhouse.alertview.AlertViewPlugin";
  static constexpr const char* kAdmobExt = "com.playhouse.app.AdmobExt";
  static constexpr const char* kAdmobExtListener = "com.playhouse.app.AdmobExt$IAdsClient";
  static constexpr const char* kAlertViewCallback = "com.playhouse.alertview.AlertViewPlugin$AlertViewCallback";
};

// What the stand-in shows now.
struct DesktopNative {
  static bool LoadingShown();
  // The toast on screen, "" when none.
  static std::string Toast();
};

// Internal: the bridge defines the desktop classes through these.
void InstallDesktopSide();
void DefineAdmobExt();
void ResetDesktopSide();
// A static field's value without recording a call (the stand-in reading its own class).
Value PeekStatic(std::string_view className, std::string_view field);

}  // namespace ph::native
