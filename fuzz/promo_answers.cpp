// The promotion server's answers (the more-apps list, the page configuration, the app-info list) and the
// app details table: any text is read or refused without harm, and picked lists only hold real games.
#include "FuzzSupport.h"
#include "promo/CPNS.h"
#include "promo/DorvoFMK.h"
#include "promo/MoreApps.h"
#include "promo/QuitPanel.h"

PH_FUZZ_TARGET(promo_answers) {
  std::string text = ph::fuzz::Text(data, size);
  std::string error;
  DorvoFMK::PromoJsonData list;
  if (!DorvoFMK::PromoJsonData::Parse(text, list, error)) PH_FUZZ_CHECK(!error.empty(), "a refused list has no message");
  CPNS::ServerData info;
  error.clear();
  if (!CPNS::ServerData::Parse(text, info, error)) PH_FUZZ_CHECK(!error.empty(), "a refused app-info has no message");
  CPNS::Config config;  // no world: the icons it would queue are skipped
  config.Parse(text);
  if (config.IsReady()) {
    PH_FUZZ_CHECK(config.config.startPageList.size() <= config.config.reclist.size(), "more start games than picks");
    PH_FUZZ_CHECK(config.config.detailList.size() <= config.config.list.size(), "more detail games than picks");
  }
  CPNS::AppDetailsCtrl details;
  details.Load(text);
}
