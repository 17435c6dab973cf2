/*
 * Works out the promotion server's base address and builds request addresses from it. Address asks
 * Base afresh on each call, so a changed override or setting takes effect with the next request.
 * An empty string means offline all the way through, and callers must test for it.
 */
#include "promo/PromoServer.h"

#include <cstdio>
#include <random>

#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/system/System.h"

namespace CPNS {

namespace {
std::string& OverrideBase() {
  static std::string base;
  return base;
}
}  // namespace

void PromoServer::SetOverride(std::string base) { OverrideBase() = std::move(base); }

std::string PromoServer::Base() {
  // A copy, so stripping slashes leaves the stored override as it was.
  std::string base = OverrideBase();
  if (base.empty() && ph::PrefsStore::IsOpen()) base = ph::PrefsStore::GetString(kSettingKey);
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (base.empty()) return {};
  // A base with its own query or fragment is refused because Address appends a path and "?" after
  // it.
  if (!ph::IsOpenableWebAddress(base) || base.find_first_of("?#") != std::string::npos) {
    static std::string warned;
    if (warned != base) ph::Log::Warning("promotion server '" + base + "' is no http or https address: offline");
    warned = base;
    return {};
  }
  return base;
}

std::string EscapeQueryValue(const std::string& value) {
  std::string out;
  for (unsigned char c : value) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      // Room for "%", two hex digits and the closing zero. Escaping goes byte by byte: a space
      // becomes %20, and é in UTF-8 becomes %C3%A9.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

std::string PromoServer::Address(const std::string& path,
                                 const std::vector<std::pair<std::string, std::string>>& query) {
  std::string base = Base();
  if (base.empty()) return {};
  std::string out = base + path;
  char sep = '?';
  for (const auto& [k, v] : query) {
    out += sep;
    // Keys go in unescaped, so they must be plain text already.
    out += k + "=" + EscapeQueryValue(v);
    sep = '&';
  }
  return out;
}

std::string PromoServer::Platform() { return "android"; }

// Its own generator: the game's is seeded for exact replays, and a query value must not shift it.
std::string PromoServer::CacheBreaker() {
  static std::mt19937_64 generator(std::random_device{}());
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", std::uniform_real_distribution<double>(0, 1)(generator));
  return buf;
}

}  // namespace CPNS
