// Where the promotion server is: the --promo-server address, else the "promo.server" setting of the
// preference store. Neither set means offline: no request is made and panels use the icon cache.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace CPNS {

struct PromoServer {
  static constexpr const char* kSettingKey = "promo.server";
  // The program's --promo-server (empty: use the setting). Not checked here; Base() checks.
  static void SetOverride(std::string base);
  // The base address without a trailing slash, or empty when offline (nothing set, or not an http or
  // https address: logged once).
  static std::string Base();
  static bool Online() { return !Base().empty(); }
  // Base + path + "?k=v&..." with the values escaped; empty when offline.
  static std::string Address(const std::string& path, const std::vector<std::pair<std::string, std::string>>& query);
  // "android" or "ios" as the pages send it.
  static std::string Platform();
  // A random number from 0 to 1 as text, to defeat caches on the way.
  static std::string CacheBreaker();
};

// Percent-escapes everything but unreserved characters.
std::string EscapeQueryValue(const std::string& value);

}  // namespace CPNS
