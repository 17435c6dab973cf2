/*
 * Connects the Button on the same node to the store's review page; a node without a Button only
 * gets a warning in the log.
 */
#include "parents/HighPraiseBtn.h"

#include "parents/AppPackage.h"
#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "platform/system/System.h"
#include "platform/ui/Selectable.h"
#include "shell/Enums.h"

void HighPraiseBtn::Start() {
  if (ph::Button* button = GetComponent<ph::Button>())
    button->onClick.AddListener([] { OpenHighPraise(); }, this);
  else
    ph::Log::Warning("HighPraiseBtn on '" + GetNode()->Path() + "' has no Button to listen to");
}

void HighPraiseBtn::OpenHighPraise() { OpenAppStore(static_cast<int>(Paltform::android)); }

// Any value but android returns without opening a page or logging.
void HighPraiseBtn::OpenAppStore(int paltform) {
  if (paltform == static_cast<int>(Paltform::android)) ph::System::OpenUrl(AppReviewAddress());
}

PH_COMPONENT(HighPraiseBtn) {}
