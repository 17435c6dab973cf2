/*
 * Opens web addresses and store links in an outside program, and answers questions about quitting,
 * the device, the language and the time. An address passes the checks in OpenUrl, a store link is
 * first rewritten into a web page by the configured template, and both end in Launch. Time comes
 * from ReadClock as an instant plus an offset, which the calendar functions turn into date fields.
 * Settings, caches and the quit flag share one SystemState, which has no locking.
 */
#include "platform/system/System.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "platform/core/Log.h"

extern char** environ;

namespace ph {
namespace {

// Empty members select the default behaviour: no opener means SpawnOpener, no template means store
// links are only logged, no override means the real model, no clock means RealClock.
struct SystemState {
  System::Opener opener;
  std::string storeTemplate;
  std::string deviceModelOverride;
  std::string deviceModel;  // cached real model, read once
  bool deviceModelRead = false;
  ClockSource clock;
  bool quit = false;
  std::vector<pid_t> children;  // spawned openers not yet reaped
};

SystemState& State() {
  static SystemState s;
  return s;
}

// The cast matters: std::tolower is undefined for negative values, which a plain char above 0x7f
// can have.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(s[i]) != Lower(prefix[i])) return false;
  return true;
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Unreserved and reserved characters of RFC 3986 (plus '%', checked separately). Everything else
// (blanks, controls, quotes, backslash, backtick, pipe, angle and curly brackets, caret, non-ASCII)
// cannot be part of an address and is what would matter to a shell or a script-based opener.
bool IsAddressChar(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  // strchr also finds the terminating zero of its string, so '\0' has to be excluded separately.
  return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

// Nothing in this set needs escaping in an address, so OpenStoreLink can put the id into the page
// as it is.
bool IsPackageId(std::string_view id) {
  if (id.empty()) return false;
  for (char c : id)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') return false;
  return true;
}

// An empty word passes, so "key=" is accepted; the caller checks for an empty key itself. '%' is
// not in the set, so parameters with percent escapes are refused.
bool IsQueryWord(std::string_view s, bool allowDash) {
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && !(allowDash && c == '-'))
      return false;
  return true;
}

// Reaps openers that have finished, so they do not stay as zombies.
void ReapChildren() {
  auto& kids = State().children;
  // The index stays put after a removal, because the last pid has moved into this slot and still
  // has to be checked.
  for (size_t i = 0; i < kids.size();) {
    int status = 0;
    pid_t r = waitpid(kids[i], &status, WNOHANG);
    // Zero means still running. A negative result, such as for a child already reaped elsewhere,
    // also drops the pid, or it would stay in the list for good.
    if (r == kids[i] || r < 0) {
      kids[i] = kids.back();
      kids.pop_back();
    } else {
      ++i;
    }
  }
}

// Runs args[0], found through PATH, without a shell, so an address stays one argument whatever it
// contains. True means the program started, not that it managed to open anything. Needs at least
// one argument. Finished openers are reaped here, on the next launch, so no signal handler is
// needed.
bool SpawnOpener(const std::vector<std::string>& args) {
  ReapChildren();
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // The pointers refer into `args`, which outlives the spawn call; the cast only satisfies the
  // char* signature.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // The opener must not inherit our sockets and files.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  pid_t pid = 0;
  // The error comes back as the return value, not in errno, hence strerror(rc) below.
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    Log::Warning(std::string("could not start ") + args[0] + ": " + std::strerror(rc));
    return false;
  }
  State().children.push_back(pid);
  return true;
}

// Logs at most the first 200 bytes and replaces control characters, so a refused address can't
// break up the log or flood it.
OpenUrlOutcome Refuse(std::string_view address, std::string_view why) {
  std::string shown;
  for (char c : address.substr(0, 200)) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  Log::Warning("refused to open \"" + shown + "\": " + std::string(why));
  return OpenUrlOutcome::Refused;
}

OpenUrlOutcome Launch(const std::string& address) {
  std::vector<std::string> argv{"xdg-open", address};
  auto& opener = State().opener;
  // A custom opener receives the whole argument list, program name included, and its result counts
  // just as a real start does.
  bool started = opener ? opener(argv) : SpawnOpener(argv);
  if (!started) {
    Log::Warning("could not open \"" + address + "\"");
    return OpenUrlOutcome::Failed;
  }
  Log::Info("opened \"" + address + "\"");
  return OpenUrlOutcome::Opened;
}

// Accepts one id and any number of plain parameters, in any order. With a template ending in
// "/{id}", the query "id=a.b&hl=en" gives a page ending in "/a.b?hl=en".
OpenUrlOutcome OpenStoreLink(std::string_view address) {
  // market://details?id=<package>[&key=value...]
  constexpr std::string_view kPrefix = "market://details?";
  if (!StartsWithNoCase(address, kPrefix)) return Refuse(address, "unsupported store link");
  std::string_view query = address.substr(kPrefix.size());
  std::string id;
  std::string extra;  // further parameters, passed on to the web page
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view param = query.substr(0, amp);
    // Without a further '&' the query becomes empty, which ends the loop. A trailing '&' does the
    // same, but a doubled one yields an empty parameter, refused for lacking '='.
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    size_t eq = param.find('=');
    if (eq == std::string_view::npos) return Refuse(address, "malformed store link");
    std::string_view key = param.substr(0, eq), value = param.substr(eq + 1);
    if (key == "id") {
      // A second id is refused rather than letting one of the two win.
      if (!id.empty() || !IsPackageId(value)) return Refuse(address, "bad package id");
      id = value;
    } else {
      if (key.empty() || !IsQueryWord(key, false) || !IsQueryWord(value, true))
        return Refuse(address, "malformed store link");
      extra += '&';
      extra += param;
    }
  }
  if (id.empty()) return Refuse(address, "store link without a package id");

  const std::string& pageTemplate = State().storeTemplate;
  if (pageTemplate.empty()) {
    Log::Info("store link (no store page configured): " + std::string(address));
    return OpenUrlOutcome::Logged;
  }
  std::string page = pageTemplate;
  // The search resumes behind the inserted id, so each placeholder is replaced once.
  for (size_t at = page.find("{id}"); at != std::string::npos; at = page.find("{id}", at + id.size()))
    page.replace(at, 4, id);
  if (!extra.empty()) {
    // Each extra parameter was added with a leading '&'; the first becomes '?' when the page has
    // no query of its own yet.
    if (page.find('?') == std::string::npos) extra[0] = '?';
    size_t hash = page.find('#');
    // Parameters go before a fragment, since whatever follows '#' is not part of the query.
    page.insert(hash == std::string::npos ? page.size() : hash, extra);
  }
  // The template was checked with a sample id only, so the finished page is checked again.
  if (!IsOpenableWebAddress(page)) return Refuse(page, "store page is not a web address");
  return Launch(page);
}

// Days from 1970-01-01 to a Gregorian date, negative before it. Years are counted from March,
// which puts the leap day at the end. For 2000-03-01, era is 5 and doe is 0, so the result is 5 *
// 146097 - 719468 = 11017.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first: year -1 gives era -1, not
  // 0, and yoe stays within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // March counts as month 0 and February as 11. The 153 days of each five-month run give the month
  // starts: April gives (153 + 2) / 5 = 31 days after March 1.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Rounds toward negative infinity, for a positive or negative divisor: FloorDiv(-1, 1000) is -1
// where plain division gives 0. Times before 1970 depend on it.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

ClockReading RealClock() {
  using namespace std::chrono;
  int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  time_t secs = static_cast<time_t>(FloorDiv(ms, 1000));
  tm local{};
  localtime_r(&secs, &local);
  // The offset is the one in force at this very instant, daylight saving included, in seconds east
  // of UTC.
  return {ms, static_cast<int32_t>(local.tm_gmtoff)};
}

}  // namespace

// Checks the scheme, then every character and percent escape, then that a host is present. It does
// not look at whether the host exists or the port is valid.
bool IsOpenableWebAddress(std::string_view address) {
  size_t rest;
  if (StartsWithNoCase(address, "http://"))
    rest = 7;
  else if (StartsWithNoCase(address, "https://"))
    rest = 8;
  else
    return false;
  for (size_t i = 0; i < address.size(); ++i) {
    char c = address[i];
    if (!IsAddressChar(c)) return false;
    // Both digits must lie inside the address: when it ends in "%4", i + 2 equals the size and it
    // is refused.
    if (c == '%' && (i + 2 >= address.size() || !IsHex(address[i + 1]) || !IsHex(address[i + 2])))
      return false;
  }
  // When nothing follows the host, find_first_of returns npos; the length is then still huge and
  // substr cuts it to the end.
  std::string_view authority = address.substr(rest, address.find_first_of("/?#", rest) - rest);
  // User information before the last '@' is skipped, so "user@:80" leaves ":80", which has no host
  // and fails.
  size_t at = authority.rfind('@');
  std::string_view hostPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
  return !hostPort.empty() && hostPort[0] != ':';
}

OpenUrlOutcome System::OpenUrl(std::string_view address) {
  // Runs before the scheme is looked at, so it covers store links as well.
  for (char c : address)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return Refuse(address, "control character");
  // Matches the bare scheme, so other forms of market link are refused as unsupported store links
  // rather than as an unknown scheme.
  if (StartsWithNoCase(address, "market:")) return OpenStoreLink(address);
  if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://"))
    return Refuse(address, "only http, https and store links are opened");
  if (!IsOpenableWebAddress(address)) return Refuse(address, "not a well-formed address");
  return Launch(std::string(address));
}

void System::SetOpener(Opener opener) { State().opener = std::move(opener); }

// A rejected template leaves the previous one in force. An empty one is accepted and returns store
// links to being logged only.
bool System::SetStoreTemplate(std::string pageTemplate) {
  if (!pageTemplate.empty()) {
    std::string probe = pageTemplate;
    size_t at = probe.find("{id}");
    if (at == std::string::npos) {
      Log::Warning("store page template without {id}: " + pageTemplate);
      return false;
    }
    // Curly brackets are not address characters, so the placeholders must be filled before the
    // check can pass.
    for (; at != std::string::npos; at = probe.find("{id}")) probe.replace(at, 4, "x");
    if (!IsOpenableWebAddress(probe)) {
      Log::Warning("store page template is not a web address: " + pageTemplate);
      return false;
    }
  }
  State().storeTemplate = std::move(pageTemplate);
  return true;
}

const std::string& System::StoreTemplate() { return State().storeTemplate; }

// Only raises a flag, which stays up until ClearQuitRequest; stopping is left to whoever polls
// QuitRequested.
void System::Quit() {
  Log::Info("quit requested");
  State().quit = true;
}
bool System::QuitRequested() { return State().quit; }
void System::ClearQuitRequest() { State().quit = false; }

// The override is looked at on each call and never enters the cache, so clearing it brings the
// real model back.
std::string System::DeviceModel() {
  auto& s = State();
  if (!s.deviceModelOverride.empty()) return s.deviceModelOverride;
  if (!s.deviceModelRead) {
    // Set before the read, so a missing or unreadable file is not tried again on each call.
    s.deviceModelRead = true;
    std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
    std::string line;
    if (in && std::getline(in, line)) {
      size_t b = line.find_first_not_of(" \t\r\n");
      size_t e = line.find_last_not_of(" \t\r\n");
      if (b != std::string::npos) s.deviceModel = line.substr(b, e - b + 1);
    }
    if (s.deviceModel.empty()) s.deviceModel = "desktop";
  }
  return s.deviceModel;
}

void System::SetDeviceModel(std::string model) { State().deviceModelOverride = std::move(model); }

SystemLanguage System::Language() {
  // The usual POSIX precedence, with an empty variable counting as unset. The first one set
  // decides even if its language is unknown: LC_ALL=C gives Unknown although LANG names German.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return LanguageFromLocale(v);
  }
  return SystemLanguage::Unknown;
}

ClockReading System::ReadClock() {
  auto& clock = State().clock;
  return clock ? clock() : RealClock();
}

DateTime System::Now() {
  ClockReading r = ReadClock();
  // Shifting the instant by the offset and splitting it as if it were UTC gives local wall-clock
  // fields.
  return DateTimeFromUnixMillis(r.unixMillis + int64_t{r.utcOffsetSeconds} * 1000);
}

DateTime System::UtcNow() { return DateTimeFromUnixMillis(ReadClock().unixMillis); }

void System::SetClock(ClockSource source) { State().clock = std::move(source); }

// The inverse of Now: local 12:00 with offset 7200 is stored as the instant 10:00 UTC, and Now
// gives 12:00 again. The clock stands still at that reading.
ClockSource System::FixedClock(const DateTime& local, int32_t utcOffsetSeconds) {
  ClockReading r{UnixMillisFromDateTime(local) - int64_t{utcOffsetSeconds} * 1000, utcOffsetSeconds};
  return [r] { return r; };
}

DateTime DateTimeFromUnixMillis(int64_t unixMillis) {
  // Flooring keeps msOfDay within 0 to 86399999 before 1970 too: -1 ms is day -1 with 86399999
  // left, the last millisecond of 1969.
  const int64_t days = FloorDiv(unixMillis, 86400000);
  int64_t msOfDay = unixMillis - days * 86400000;
  // Civil date from days since the epoch (the era-based algorithm: exact for every Gregorian date).
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections take out leap days so that 365 divides evenly into years. On the last day of
  // an era, 146096, this is (146096 - 100 + 4 - 1) / 365 = 399, not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months are counted from March here. Day 0 of the epoch gives doy 306 and mp 10, which become
  // January 1.
  const int64_t mp = (5 * doy + 2) / 153;
  DateTime t;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year, so they belong to the next calendar year: the
  // epoch has yoe 369 in era 4, and 1969 + 1 = 1970.
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
  t.hour = static_cast<int>(msOfDay / 3600000);
  msOfDay %= 3600000;
  t.minute = static_cast<int>(msOfDay / 60000);
  msOfDay %= 60000;
  t.second = static_cast<int>(msOfDay / 1000);
  t.millisecond = static_cast<int>(msOfDay % 1000);
  // Sunday is 0. The remainder can be as low as -6, and adding 11 (4 for Thursday plus 7) keeps it
  // positive: day -1 gives 10 % 7 = 3, Wednesday.
  t.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  return t;
}

// Takes the fields as UTC and ignores dayOfWeek. Time fields are not range-checked but carry over:
// hour 24 is midnight of the next day.
int64_t UnixMillisFromDateTime(const DateTime& t) {
  int64_t days = DaysFromCivil(t.year, t.month, t.day);
  return ((days * 24 + t.hour) * 60 + t.minute) * 60000 + int64_t{t.second} * 1000 + t.millisecond;
}

const char* SystemLanguageName(SystemLanguage language) {
  static const char* const kNames[] = {
      "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech", "Danish",
      "Dutch", "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew",
      "Hungarian", "Icelandic", "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian",
      "Norwegian", "Polish", "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian",
      "Spanish", "Swedish", "Thai", "Turkish", "Ukrainian", "Vietnamese", "ChineseSimplified",
      "ChineseTraditional", "Hindi", "Unknown"};
  // Catches a missing or extra name but not a swapped pair; the names must be kept in the enum's
  // order by hand.
  static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(SystemLanguage::Unknown) + 1);
  return kNames[static_cast<size_t>(language)];
}

// Upper and lower case are treated alike. "zh_Hant_TW.UTF-8" loses its codeset, splits into "zh"
// and "hant_tw", and gives ChineseTraditional through the "hant" prefix.
SystemLanguage LanguageFromLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]; some systems write "zh-Hant" or "zh_Hant_TW".
  std::string_view base = locale.substr(0, locale.find_first_of(".@"));
  size_t sep = base.find_first_of("_-");
  std::string lang(base.substr(0, sep));
  for (char& c : lang) c = Lower(c);
  std::string region;
  if (sep != std::string_view::npos)
    for (char c : base.substr(sep + 1)) region += Lower(c);

  if (lang == "zh") {
    if (region.empty()) return SystemLanguage::Chinese;
    if (region.rfind("hant", 0) == 0 || region == "tw" || region == "hk" || region == "mo")
      return SystemLanguage::ChineseTraditional;
    // Any other region lands here, "cn" and "hans" included.
    return SystemLanguage::ChineseSimplified;
  }
  struct Code {
    const char* code;
    SystemLanguage language;
  };
  // Regions play no part in this table, so "pt_BR" and "pt_PT" are both Portuguese. Some languages
  // have several codes: "iw" and "in" are the older ones for Hebrew and Indonesian.
  static const Code kCodes[] = {
      {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
      {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
      {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},     {"nl", SystemLanguage::Dutch},
      {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},   {"fo", SystemLanguage::Faroese},
      {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},
      {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},     {"iw", SystemLanguage::Hebrew},
      {"hu", SystemLanguage::Hungarian},  {"is", SystemLanguage::Icelandic},  {"id", SystemLanguage::Indonesian},
      {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},    {"ja", SystemLanguage::Japanese},
      {"ko", SystemLanguage::Korean},     {"lv", SystemLanguage::Latvian},    {"lt", SystemLanguage::Lithuanian},
      {"nb", SystemLanguage::Norwegian},  {"nn", SystemLanguage::Norwegian},  {"no", SystemLanguage::Norwegian},
      {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
      {"ru", SystemLanguage::Russian},    {"sr", SystemLanguage::SerboCroatian},
      {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
      {"sh", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak}, {"sl", SystemLanguage::Slovenian},
      {"es", SystemLanguage::Spanish},    {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},
      {"tr", SystemLanguage::Turkish},    {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese},
      {"hi", SystemLanguage::Hindi},
  };
  for (const auto& c : kCodes)
    if (lang == c.code) return c.language;
  // Codes must match in full, so "C", "POSIX" and three-letter codes such as "eng" end here.
  return SystemLanguage::Unknown;
}

}  // namespace ph
