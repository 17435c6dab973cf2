/*
 * Decides whether ads may be requested, by combining the region found by the last update with the
 * parent's answer in the preference store. Update records its finding in the next frame;
 * GetConsentStatus then derives the status from that and the stored text, and the form writes a
 * new answer when its dialog closes. Queued errors let an update or a form fail on purpose, one
 * message per call. A caller normally runs Update first, then LoadAndShowConsentFormIfRequired,
 * then asks CanRequestAds.
 */
#include "platform/sdk/Consent.h"

#include <algorithm>
#include <deque>

#include "platform/core/Log.h"
#include "platform/sdk/Dialog.h"
#include "platform/sdk/StandInFrame.h"
#include "platform/store/PrefsStore.h"

namespace ph::consent {

namespace {

constexpr const char* kKey = "consent.status";
// What the store holds: not needed where it was last asked, or the parent's answer.
constexpr const char* kNotRequired = "notRequired";
constexpr const char* kGranted = "granted";
constexpr const char* kDenied = "denied";

// The field required has meaning only while updated is true; readers check updated first.
struct State {
  Region region = Region::Other;
  std::deque<std::string> updateErrors, formErrors;
  std::string deviceId;
  bool updated = false;
  bool required = false;  // the last update found consent needed here
  int updates = 0, forms = 0;
};

State& S() {
  static State s;
  return s;
}

std::string Stored() { return PrefsStore::GetString(kKey); }

std::optional<std::string> Next(std::deque<std::string>& queue) {
  if (queue.empty()) return std::nullopt;
  std::string m = queue.front();
  queue.pop_front();
  return m;
}

// Defers the callback so that callers see it after their own call has returned, for errors and for
// immediate success alike.
void Answer(const Done& done, std::optional<FormError> error) {
  standin::RunNextFrame([done, error] {
    if (done) done(error);
  });
}

void ShowForm(const Done& done) {
  State& s = S();
  // A queued error takes the place of the dialog, and such a form is not counted as shown.
  if (auto error = Next(s.formErrors)) {
    Answer(done, FormError{2, *error});
    return;
  }
  ++s.forms;
  Dialogs::Show({"Ads in playhouse",
                 "playhouse is free because it shows ads of our other games. May it show them? Nothing about "
                 "your child leaves this device.",
                 {"Don't allow", "Allow"}},
                [done](int index) {
                  // The index follows the button order above: 0 is "Don't allow", 1 is "Allow".
                  // Reordering the buttons would invert the stored answer. A dialog dropped
                  // without an answer stores nothing and does not call done.
                  PrefsStore::SetString(kKey, index == 1 ? kGranted : kDenied);
                  Log::Info(index == 1 ? "Consent: allowed" : "Consent: not allowed");
                  if (done) done(std::nullopt);
                });
}

}  // namespace

void ConsentInformation::Update(const ConsentRequestParameters& request, Done done) {
  State& s = S();
  // Counts failed updates too. A failure leaves the earlier finding and the stored answer as they
  // were.
  ++s.updates;
  if (auto error = Next(s.updateErrors)) {
    Answer(done, FormError{1, *error});
    return;
  }
  bool eea = s.region == Region::EEA;
  // The debug geography overrides the region only if a device id is set and listed in the request;
  // Disabled leaves the region's result.
  if (request.debugSettings && !s.deviceId.empty()) {
    const auto& ids = request.debugSettings->testDeviceHashedIds;
    if (std::find(ids.begin(), ids.end(), s.deviceId) != ids.end()) {
      if (request.debugSettings->debugGeography == DebugGeography::EEA) eea = true;
      if (request.debugSettings->debugGeography == DebugGeography::NotEEA) eea = false;
    }
  }
  standin::RunNextFrame([eea, done] {
    State& st = S();
    st.updated = true;
    st.required = eea;
    std::string stored = Stored();
    // Only an empty entry is filled in, so a parent's answer survives an update in either region.
    // Remembering "notRequired" lets the next run report NotRequired before its first update.
    if (!eea && stored.empty()) PrefsStore::SetString(kKey, kNotRequired);
    if (eea && stored == kNotRequired) PrefsStore::DeleteKey(kKey);  // asked afresh where it is needed
    if (done) done(std::nullopt);
  });
}

ConsentStatus ConsentInformation::GetConsentStatus() {
  State& s = S();
  std::string stored = Stored();
  // A parent's answer outranks everything, then this run's update, then what an earlier run
  // stored.
  if (stored == kGranted || stored == kDenied) return ConsentStatus::Obtained;
  if (s.updated) return s.required ? ConsentStatus::Required : ConsentStatus::NotRequired;
  return stored == kNotRequired ? ConsentStatus::NotRequired : ConsentStatus::Unknown;
}

bool ConsentInformation::CanRequestAds() {
  ConsentStatus status = GetConsentStatus();
  // Obtained means answered, not allowed: a stored "denied" gives Obtained here and still returns
  // false.
  return status == ConsentStatus::NotRequired || (status == ConsentStatus::Obtained && Stored() == kGranted);
}

PrivacyOptionsRequirementStatus ConsentInformation::GetPrivacyOptionsRequirementStatus() {
  State& s = S();
  if (!s.updated) return PrivacyOptionsRequirementStatus::Unknown;
  return s.required ? PrivacyOptionsRequirementStatus::Required : PrivacyOptionsRequirementStatus::NotRequired;
}

void ConsentInformation::Reset() {
  PrefsStore::DeleteKey(kKey);
  S().updated = false;
}

void ConsentForm::LoadAndShowConsentFormIfRequired(Done done) {
  if (ConsentInformation::GetConsentStatus() == ConsentStatus::Required) {
    ShowForm(done);
    return;
  }
  // A queued form error is delivered even when no form is needed.
  if (auto error = Next(S().formErrors)) {
    Answer(done, FormError{2, *error});
    return;
  }
  Answer(done, std::nullopt);
}

// Opens whatever the status is, so a "Don't allow" given here keeps ads off even where consent was
// not required.
void ConsentForm::ShowPrivacyOptionsForm(Done done) { ShowForm(done); }

void ConsentStandIn::SetRegion(Region region) { S().region = region; }
Region ConsentStandIn::GetRegion() { return S().region; }
void ConsentStandIn::QueueUpdateError(std::string message) { S().updateErrors.push_back(std::move(message)); }
void ConsentStandIn::QueueFormError(std::string message) { S().formErrors.push_back(std::move(message)); }
void ConsentStandIn::SetDeviceId(std::string id) { S().deviceId = std::move(id); }
int ConsentStandIn::UpdateCount() { return S().updates; }
int ConsentStandIn::FormCount() { return S().forms; }
// Also drops the last update's finding, so the status falls back to the stored answer as at the
// start of a run.
void ConsentStandIn::Reset() { S() = State{}; }

}  // namespace ph::consent
