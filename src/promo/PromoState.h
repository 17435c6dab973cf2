// The promotion layer as the state dump shows it: the icon cache's entries, the lists, the open panels
// and the last store link a grown-up let through. Reads only; makes nothing.
#pragma once

#include <nlohmann/json.hpp>

namespace CPNS {

nlohmann::json PromoState();

}  // namespace CPNS
