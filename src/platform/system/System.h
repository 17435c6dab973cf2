// System services: opening addresses in the browser or store, quitting, device facts, the local clock.
// Main thread only. The persistent data folder lives with the preference store, not here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ph {

// The device's language, by the names the game's text tables use ("English", "ChineseSimplified").
enum class SystemLanguage {
  Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
  Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian,
  Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian,
  Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified,
  ChineseTraditional, Hindi, Unknown
};

// "English", "ChineseSimplified", ..., "Unknown".
const char* SystemLanguageName(SystemLanguage language);
// A POSIX locale name ("en_US.UTF-8", "zh_TW", "pt_BR@euro", "C") as a language; Unknown when unrecognised.
SystemLanguage LanguageFromLocale(std::string_view locale);

// A calendar date and wall-clock time. month 1..12, day 1..31, hour 0..23, dayOfWeek 0 = Sunday.
struct DateTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  int dayOfWeek = 4;
};

// One reading of a clock: the instant (milliseconds since 1970-01-01 UTC) and the local zone's offset
// from UTC at that instant, in seconds (east positive).
struct ClockReading {
  int64_t unixMillis = 0;
  int32_t utcOffsetSeconds = 0;
};
using ClockSource = std::function<ClockReading()>;

// What OpenUrl did with an address.
enum class OpenUrlOutcome {
  Opened,    // handed to the opener
  Logged,    // a store link with no store page template set: only logged
  Refused,   // not an address we open (logged as a warning)
  Failed,    // acceptable, but the opener could not be started (logged)
};

struct System {
  // Opens an http/https address in the browser, or a store link ("market://details?id=<package>") as the
  // store's web page built from the store template. Never goes through a shell.
  static OpenUrlOutcome OpenUrl(std::string_view address);

  // The opener receives the argument vector (argv[0] is the program) and returns whether it started.
  // The default spawns "xdg-open <address>" directly. An empty function restores the default.
  using Opener = std::function<bool(const std::vector<std::string>& argv)>;
  static void SetOpener(Opener opener);

  // Web page for store links: "{id}" is replaced by the package id, e.g.
  // "https://play.google.com/store/apps/details?id={id}". Empty: store links are only logged.
  // Refused (log warning, returns false) unless it is an http/https address containing "{id}".
  static bool SetStoreTemplate(std::string pageTemplate);
  static const std::string& StoreTemplate();

  // Asks the program loop to end after the current frame.
  static void Quit();
  static bool QuitRequested();
  static void ClearQuitRequest();

  // The machine's model name (DMI product name), or "desktop" when there is none. SetDeviceModel
  // overrides it (tests, phone backends); an empty string goes back to the real one.
  static std::string DeviceModel();
  static void SetDeviceModel(std::string model);

  // The language of the user's locale: LC_ALL, then LC_MESSAGES, then LANG (first one set).
  static SystemLanguage Language();

  // Local and UTC date and time from the clock source (the real clock unless one is set).
  static DateTime Now();
  static DateTime UtcNow();
  static ClockReading ReadClock();
  // Replaces the clock; an empty function restores the real one.
  static void SetClock(ClockSource source);
  // A clock standing still at `local` (with the given offset from UTC), for tests.
  static ClockSource FixedClock(const DateTime& local, int32_t utcOffsetSeconds = 0);
};

// Calendar conversions (proleptic Gregorian, no leap seconds).
DateTime DateTimeFromUnixMillis(int64_t unixMillis);
int64_t UnixMillisFromDateTime(const DateTime& t);  // ignores dayOfWeek

// The checks OpenUrl applies, exposed for tests. True when `address` is an absolute http/https address
// made only of characters an address may hold (RFC 3986), with a host and well-formed %-escapes.
bool IsOpenableWebAddress(std::string_view address);

}  // namespace ph
