/*
 * Leaves one of the button's two language labels showing and sends each click to this app's review
 * address.
 */
#include "parents/RateUs.h"

#include <string>

#include "parents/AppPackage.h"
#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "platform/system/System.h"
#include "platform/ui/Selectable.h"

void RateUs::Start() {
  std::string language = ph::SystemLanguageName(ph::System::Language());
  bool chinese = language.find("Chinese") != std::string::npos;
  // Looks up the label of the language not in use: "lang/en" on a Chinese device. If it is absent,
  // nothing is switched off.
  if (ph::Node* other = GetNode()->Find(chinese ? "lang/en" : "lang/zh")) other->SetActive(false);
  if (ph::Button* button = GetComponent<ph::Button>())
    button->onClick.AddListener(this, &RateUs::OnClick);
  else
    ph::Log::Warning("RateUs on '" + GetNode()->Path() + "' has no Button to listen to");
}

void RateUs::OnClick() { ph::System::OpenUrl(AppReviewAddress()); }

PH_COMPONENT(RateUs) { Method("OnClick", &RateUs::OnClick); }
