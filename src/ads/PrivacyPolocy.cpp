/*
 * Start swaps the picture and hooks the click; OpenPrivacy reads the language again at each click,
 * so the page follows a later language change while the picture stays as Start left it.
 */
#include "ads/PrivacyPolocy.h"

#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "platform/system/System.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "shell/DontDestory.h"

void PrivacyPolocy::Start() {
  if (!DontDestory::Iszh && en_Spr)
    if (ph::Image* image = GetComponent<ph::Image>()) image->sprite = en_Spr;
  if (ph::Button* button = GetComponent<ph::Button>())
    button->onClick.AddListener([this] { OpenPrivacy(); }, this);
  else
    ph::Log::Warning("PrivacyPolocy on '" + GetNode()->Path() + "' has no Button to listen to");
}

void PrivacyPolocy::OpenPrivacy() { ph::System::OpenUrl(DontDestory::Iszh ? privacyUrlZh : privacyUrlEn); }

PH_COMPONENT(PrivacyPolocy) { Field("en_Spr", &PrivacyPolocy::en_Spr); }
