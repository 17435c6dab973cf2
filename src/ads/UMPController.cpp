/*
 * Runs the consent update and then the consent form as nested callbacks, and fires
 * OnConsentCompleteEvent at the end of the step, whether it succeeded or failed. The failure flag
 * and the privacy-option state are set before that event, so its listeners can read them.
 * ShowPrivacyOptionsForm works apart from this chain: it starts ads or hides the banner directly
 * and does not fire the event.
 */
#include "ads/UMPController.h"

#include <memory>

#include "ads/AdMobBannerAds.h"
#include "ads/AdMobInterstitialAds.h"
#include "platform/core/Log.h"
#include "platform/sdk/Consent.h"

namespace TeskFMK::AdModule {

namespace consent = ph::consent;

namespace {
std::unique_ptr<UMPController>& Slot() {
  static std::unique_ptr<UMPController> one;
  return one;
}
}  // namespace

UMPController& UMPController::Instance() {
  auto& one = Slot();
  if (!one) one = std::make_unique<UMPController>();
  return *one;
}

// Destroys the controller, so a reference kept from an earlier Instance() dangles; fetch it again.
void UMPController::ResetForTests() { Slot().reset(); }

void UMPController::SetPrivacyOptionRequired(bool required) {
  if (required == privacyOptionRequired) return;
  // Stored before the announcement, so a listener that asks PrivacyOptionRequired() gets the new
  // value.
  privacyOptionRequired = required;
  OnPrivacyOptionRequiredStateChangeEvent.Invoke(required);
}

void UMPController::Start(const std::string& deviceId) {
  consent::ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  if (!deviceId.empty()) {
    request.debugSettings = consent::ConsentDebugSettings{consent::DebugGeography::EEA, {deviceId}};
    ph::Log::Info("set debug ump");
  }
  consent::ConsentInformation::Update(request, [](std::optional<consent::FormError> error) {
    // Looked up when the answer comes rather than captured, since ResetForTests may have replaced
    // the controller meanwhile.
    UMPController& self = Instance();
    if (error) {
      ph::Log::Warning("Consent update failed: " + error->message);
      self.failed = true;
      // The form is skipped after a failed update, but listeners still learn that the step has
      // ended.
      self.OnConsentCompleteEvent.Invoke();
      return;
    }
    ph::Log::Info("ConsentInfoUpdated!");
    consent::ConsentForm::LoadAndShowConsentFormIfRequired([](std::optional<consent::FormError> formError) {
      UMPController& me = Instance();
      if (formError) {
        ph::Log::Warning("Consent form failed: " + formError->message);
        me.failed = true;
      } else {
        me.failed = false;
        // Read only after the form step succeeded; after an error the earlier value stays.
        me.SetPrivacyOptionRequired(consent::ConsentInformation::GetPrivacyOptionsRequirementStatus() ==
                                    consent::PrivacyOptionsRequirementStatus::Required);
      }
      me.OnConsentCompleteEvent.Invoke();
    });
  });
}

void UMPController::Reset() { consent::ConsentInformation::Reset(); }

void UMPController::ShowPrivacyOptionsForm() {
  consent::ConsentForm::ShowPrivacyOptionsForm([](std::optional<consent::FormError> error) {
    if (error) {
      ph::Log::Warning("Privacy options form failed: " + error->message);
      return;
    }
    if (consent::ConsentInformation::CanRequestAds()) {
      AdMobInterstitialAds::DecInitAdmob();  // allowed just now: ads start
    } else if (AdMobBannerAds* banner = AdMobBannerAds::Existing()) {
      banner->HideBanner();  // taken back: no more ads from now on
    }
  });
}

}  // namespace TeskFMK::AdModule

namespace WexaFWK {

void ATT::OnReady(const std::function<void(bool)>& completeAction) {
  // Called before OnReady returns; an empty function is skipped, as calling it would throw.
  if (completeAction) completeAction(true);
}

}  // namespace WexaFWK
