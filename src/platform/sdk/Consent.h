// The consent SDK, a user-messaging platform (desktop stand-in). Where the law asks for it (the region
// is EEA) ads may be requested only after the player's parent allowed them in the consent form; the
// answer is kept in the preference store ("consent.status") and lasts across runs until Reset.
// Elsewhere no consent is needed. A "Don't allow" answer keeps ads off: this is a children's game.
//
// Update and the forms answer on the main thread in a later frame, through the callback (an empty
// error on success). The forms are stand-in dialogs (Dialogs), answered by a tap or a scripted answer.
// Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ph::consent {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };
enum class DebugGeography { Disabled, EEA, NotEEA };
enum class Region { EEA, Other };

struct FormError {
  int code = 0;
  std::string message;
};
using Done = std::function<void(std::optional<FormError> error)>;

struct ConsentDebugSettings {
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  std::optional<ConsentDebugSettings> debugSettings;
};

struct ConsentInformation {
  // Finds out whether consent is needed here (the region, or a debug geography for a listed device).
  static void Update(const ConsentRequestParameters& request, Done done);
  // From the last update, or from the stored answer of an earlier run.
  static ConsentStatus GetConsentStatus();
  // Consent is not needed here, or was given.
  static bool CanRequestAds();
  static PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus();
  // Forgets the stored answer.
  static void Reset();
};

struct ConsentForm {
  // Shows the consent form when consent is required and not given yet; else answers at once (next frame).
  static void LoadAndShowConsentFormIfRequired(Done done);
  // The same form, to change the answer later (from the settings menu).
  static void ShowPrivacyOptionsForm(Done done);
};

// Controls and records of the stand-in.
struct ConsentStandIn {
  static void SetRegion(Region region);  // Other unless set
  static Region GetRegion();
  // The next updates (or forms) fail with these messages, in order.
  static void QueueUpdateError(std::string message);
  static void QueueFormError(std::string message);
  // A device id whose debug settings count (others are ignored, as on the phone); empty: none.
  static void SetDeviceId(std::string id);
  static int UpdateCount();
  static int FormCount();  // forms shown
  // Forgets the queued errors and counts, the region and the debug device (not the stored answer).
  static void Reset();
};

}  // namespace ph::consent
