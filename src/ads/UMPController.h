// Consent before ads. The start screen runs, when it starts:
//   WexaFWK::ATT::OnReady([](bool) { AdMobInterstitialAds::InitAdmobUMP(true); });
// which runs the consent step (UMPController::Start) and starts the ads SDK (DecInitAdmob) once the
// consent SDK says ads may be requested: at once with consent stored by an earlier run, else when the
// step completes. A consent error leaves ads off unless consent was given before.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Event.h"

namespace TeskFMK::AdModule {

class UMPController {
 public:
  static UMPController& Instance();
  static void ResetForTests();

  bool PrivacyOptionRequired() const { return privacyOptionRequired; }
  // A new value is stored and announced; the same value again does nothing.
  void SetPrivacyOptionRequired(bool required);

  // Runs the consent step; a non-empty deviceId asks the consent SDK to treat that device as in the EEA.
  void Start(const std::string& deviceId);
  void Reset();
  // The privacy-options form (the settings menu's button); a new answer takes effect at once.
  void ShowPrivacyOptionsForm();

  bool failed = false;
  ph::Event<> OnConsentCompleteEvent;
  ph::Event<bool> OnPrivacyOptionRequiredStateChangeEvent;
  bool adsStartHooked = false;  // DecInitAdmob listens to OnConsentCompleteEvent

 private:
  bool privacyOptionRequired = false;
};

}  // namespace TeskFMK::AdModule

namespace WexaFWK {

// The tracking-permission step. There is no tracking identifier on Android or the desktop, so the
// permission counts as settled at once.
struct ATT {
  static void OnReady(const std::function<void(bool)>& completeAction);
};

}  // namespace WexaFWK
