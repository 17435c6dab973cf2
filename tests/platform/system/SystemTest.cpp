/*
 * Exercises the static System services and the date and language helpers by calling them and
 * comparing results. Because System keeps its opener, store template, clock, device model and quit
 * request in process-wide state, the tests that change these share a fixture that swaps in a
 * recording opener and puts everything back afterwards. Address tests run from System::OpenUrl
 * through that opener into a list of argument vectors, and a log capture checks what was reported.
 * Locale, clock and calendar tests mostly walk tables of input and expected output. Tests that
 * change environment variables save them first and write them back before they end.
 */
#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/core/Log.h"

namespace ph {
namespace {

// Captures what the opener would have been asked to run; restores the system services afterwards.
class SystemServices : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda captures the fixture itself, so a test can change openerWorks after SetUp and the
    // next launch sees it. It must not outlive the fixture, which is why TearDown replaces it.
    System::SetOpener([this](const std::vector<std::string>& argv) {
      launches.push_back(argv);
      return openerWorks;
    });
  }
  // Empty values act as "back to the default" for the opener, store template, clock and device
  // model. Without this, a fixed clock or a template set by one test would still be in force in
  // the next.
  void TearDown() override {
    System::SetOpener({});
    System::SetStoreTemplate("");
    System::SetClock({});
    System::SetDeviceModel("");
    System::ClearQuitRequest();
  }
  // One entry per call of the opener, each holding the full argument vector, program name first.
  std::vector<std::vector<std::string>> launches;
  // What the fake opener returns. False stands for a program that could not be started, which
  // OpenUrl turns into Failed.
  bool openerWorks = true;
};

// Each row sets a template, opens one address and checks three things together: the outcome, the
// exact launch or the absence of one, and the log line that belongs to the outcome.
TEST_F(SystemServices, OpenUrlFiltersAddresses) {
  const std::string play = "https://play.google.com/store/apps/details?id={id}";
  struct Case {
    const char* address;
    std::string storeTemplate;
    OpenUrlOutcome outcome;
    const char* opened;  // what the opener receives as its argument, when it runs
  };
  // Accepted addresses reach the opener unchanged, upper-case scheme included. Refusals cover
  // other schemes, a missing host, spaces, quotes, control characters, raw non-ASCII bytes and a
  // percent sign without two hex digits. Store links must carry exactly one well-formed id: an
  // empty, repeated or percent-encoded one is refused. The id replaces {id} in the template, and
  // further parameters such as showAllReviews are carried over.
  const Case cases[] = {
      {"https://example.com/privacy/page.html#app=My%20Game", "", OpenUrlOutcome::Opened,
       "https://example.com/privacy/page.html#app=My%20Game"},
      {"HTTP://Example.com:8080/a?b=c&d=e", "", OpenUrlOutcome::Opened, "HTTP://Example.com:8080/a?b=c&d=e"},
      {"file:///etc/passwd", "", OpenUrlOutcome::Refused, nullptr},
      {"javascript:alert(1)", "", OpenUrlOutcome::Refused, nullptr},
      {"JavaScript://example.com/%0Aalert(1)", "", OpenUrlOutcome::Refused, nullptr},
      {"ftp://example.com/file", "", OpenUrlOutcome::Refused, nullptr},
      {"--help", "", OpenUrlOutcome::Refused, nullptr},
      {"", "", OpenUrlOutcome::Refused, nullptr},
      {"https://", "", OpenUrlOutcome::Refused, nullptr},
      {"https://example.com/a b", "", OpenUrlOutcome::Refused, nullptr},
      {"https://example.com/`reboot`", "", OpenUrlOutcome::Refused, nullptr},
      {"https://example.com/x|sh", "", OpenUrlOutcome::Refused, nullptr},
      {"https://example.com/x\"y", "", OpenUrlOutcome::Refused, nullptr},
      {"https://example.com/x>out", "", OpenUrlOutcome::Refused, nullptr},
      {"https://example.com/x\\y", "", OpenUrlOutcome::Refused, nullptr},
      {"https://example.com/\nrm", "", OpenUrlOutcome::Refused, nullptr},
      {"https://example.com/%zz", "", OpenUrlOutcome::Refused, nullptr},
      {"https://example.com/caf\xc3\xa9", "", OpenUrlOutcome::Refused, nullptr},
      // Store links: the web page from the template, or only a log line without one.
      {"market://details?id=com.example.game", "", OpenUrlOutcome::Logged, nullptr},
      {"market://details?id=com.example.game", play, OpenUrlOutcome::Opened,
       "https://play.google.com/store/apps/details?id=com.example.game"},
      {"market://details?id=com.example.game&showAllReviews=true", play, OpenUrlOutcome::Opened,
       "https://play.google.com/store/apps/details?id=com.example.game&showAllReviews=true"},
      {"market://details?id=com.example.game", "https://store.example/app/{id}", OpenUrlOutcome::Opened,
       "https://store.example/app/com.example.game"},
      {"market://details?id=com.ex;reboot", play, OpenUrlOutcome::Refused, nullptr},
      {"market://details?id=com.ex%26x=1", play, OpenUrlOutcome::Refused, nullptr},
      {"market://details?id=", play, OpenUrlOutcome::Refused, nullptr},
      {"market://details?id=a&id=b", play, OpenUrlOutcome::Refused, nullptr},
      {"market://search?q=pub:Someone", play, OpenUrlOutcome::Refused, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // Set for every row, because the template would otherwise carry over from the row before. The
    // empty string is accepted too and means no template.
    ASSERT_TRUE(System::SetStoreTemplate(c.storeTemplate));
    launches.clear();
    // Created inside the loop, so a warning from an earlier row cannot satisfy the check for this
    // one.
    LogCapture log;
    EXPECT_EQ(System::OpenUrl(c.address), c.outcome);
    if (c.opened) {
      ASSERT_EQ(launches.size(), 1u);
      // The address must arrive as one separate argument after the program name, not joined into a
      // command line.
      EXPECT_EQ(launches[0], (std::vector<std::string>{"xdg-open", c.opened}));
    } else {
      EXPECT_TRUE(launches.empty());
    }
    if (c.outcome == OpenUrlOutcome::Refused) {
      EXPECT_TRUE(log.Contains(LogLevel::Warning, "refused"));
    }
    if (c.outcome == OpenUrlOutcome::Logged) {
      EXPECT_TRUE(log.Contains("com.example.game"));
    }
  }
}

TEST_F(SystemServices, OpenerThatCannotStartIsReported) {
  // The address used here passes the filter, so Failed can only come from the opener's own result,
  // not from a refusal.
  openerWorks = false;
  LogCapture log;
  EXPECT_EQ(System::OpenUrl("https://example.com/"), OpenUrlOutcome::Failed);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "could not open"));
}

TEST_F(SystemServices, StoreTemplateMustBeAWebAddressWithAnId) {
  // The three refused templates each break one rule: no {id} placeholder, not a web scheme, and a
  // space in the address.
  EXPECT_FALSE(System::SetStoreTemplate("https://play.google.com/store/apps/details"));
  EXPECT_FALSE(System::SetStoreTemplate("javascript:open('{id}')"));
  EXPECT_FALSE(System::SetStoreTemplate("https://store.example/{id} x"));
  // A refused template is not stored, so the value is still the empty one the test began with.
  EXPECT_EQ(System::StoreTemplate(), "");
  EXPECT_TRUE(System::SetStoreTemplate("https://store.example/?p={id}"));
  EXPECT_EQ(System::StoreTemplate(), "https://store.example/?p={id}");
}

TEST_F(SystemServices, DefaultOpenerSpawnsWithoutAShell) {
  // With the real opener: a program that does not exist fails cleanly instead of reaching a shell.
  System::SetOpener({});
  const char* path = std::getenv("PATH");
  // Copied before setenv, since changing the variable may invalidate the pointer that getenv
  // returned.
  std::string saved = path ? path : "";
  // With no usable directory in PATH, xdg-open cannot be found, so the real opener fails on any
  // machine and no browser appears during the test run.
  setenv("PATH", "/nonexistent", 1);
  LogCapture log;
  EXPECT_EQ(System::OpenUrl("https://example.com/"), OpenUrlOutcome::Failed);
  setenv("PATH", saved.c_str(), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "could not start xdg-open"));
}

TEST(SystemLanguageTest, LocaleNamesMapToLanguages) {
  struct Case {
    const char* locale;
    SystemLanguage language;
  };
  // The codeset after the dot and the modifier after the at sign do not affect the result, and
  // letter case is ignored, as JA_jp shows. Chinese depends on what follows: zh alone stays
  // generic, CN and SG give Simplified, TW and HK give Traditional. C and POSIX name no language
  // and map to Unknown, as do empty and unrecognised names.
  const Case cases[] = {
      {"en_US.UTF-8", SystemLanguage::English},
      {"en", SystemLanguage::English},
      {"fr_FR.UTF-8", SystemLanguage::French},
      {"de_DE@euro", SystemLanguage::German},
      {"pt_BR", SystemLanguage::Portuguese},
      {"nb_NO.UTF-8", SystemLanguage::Norwegian},
      {"sr_RS@latin", SystemLanguage::SerboCroatian},
      {"zh", SystemLanguage::Chinese},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
      {"zh_SG", SystemLanguage::ChineseSimplified},
      {"zh_TW.Big5", SystemLanguage::ChineseTraditional},
      {"zh_HK.UTF-8", SystemLanguage::ChineseTraditional},
      {"zh-Hant-TW", SystemLanguage::ChineseTraditional},
      {"JA_jp", SystemLanguage::Japanese},
      {"C", SystemLanguage::Unknown},
      {"POSIX", SystemLanguage::Unknown},
      {"C.UTF-8", SystemLanguage::Unknown},
      {"", SystemLanguage::Unknown},
      {"xx_YY", SystemLanguage::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageFromLocale(c.locale), c.language) << c.locale;
  EXPECT_STREQ(SystemLanguageName(SystemLanguage::ChineseSimplified), "ChineseSimplified");
  EXPECT_STREQ(SystemLanguageName(SystemLanguage::English), "English");
  EXPECT_STREQ(SystemLanguageName(SystemLanguage::Unknown), "Unknown");
}

TEST(SystemLanguageTest, LocaleVariablesInPosixOrder) {
  struct Saved {
    const char* name;
    // Empty optional means the variable was not set at all, which has to be told apart from set to
    // an empty string when restoring.
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* cur = std::getenv(v);
    saved.push_back({v, cur ? std::optional<std::string>(cur) : std::nullopt});
  }
  // All three variables get different languages, so each result shows which one was read. They are
  // then taken away from the strongest down: LC_ALL, LC_MESSAGES, LANG.
  setenv("LANG", "fr_FR.UTF-8", 1);
  setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  EXPECT_EQ(System::Language(), SystemLanguage::Japanese);
  setenv("LC_ALL", "", 1);  // set but empty: skipped
  EXPECT_EQ(System::Language(), SystemLanguage::German);
  unsetenv("LC_MESSAGES");
  EXPECT_EQ(System::Language(), SystemLanguage::French);
  unsetenv("LANG");
  unsetenv("LC_ALL");
  EXPECT_EQ(System::Language(), SystemLanguage::Unknown);
  // The checks above are EXPECT, not ASSERT, so a failed one still lets the test reach this
  // restore loop.
  for (const auto& s : saved) {
    if (s.value)
      setenv(s.name, s.value->c_str(), 1);
    else
      unsetenv(s.name);
  }
}

TEST_F(SystemServices, FixedClockGivesLocalAndUtcTime) {
  // The weekday is not filled in here, yet Friday is expected below, so it has to be worked out
  // from the date.
  DateTime local;
  local.year = 2024;
  local.month = 3;
  local.day = 1;
  local.hour = 1;
  local.minute = 45;
  local.second = 30;
  System::SetClock(System::FixedClock(local, 8 * 3600));  // UTC+8, so UTC is the day before
  DateTime now = System::Now();
  EXPECT_EQ(now.year, 2024);
  EXPECT_EQ(now.month, 3);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.hour, 1);
  EXPECT_EQ(now.minute, 45);
  EXPECT_EQ(now.second, 30);
  EXPECT_EQ(now.dayOfWeek, 5);  // a Friday
  // 01:45 on 1 March less 8 hours is 17:45 on the previous day, which is 29 February because 2024
  // is a leap year. Weekdays count from Sunday as 0, so that Thursday is 4.
  DateTime utc = System::UtcNow();
  EXPECT_EQ(utc.month, 2);
  EXPECT_EQ(utc.day, 29);  // leap day
  EXPECT_EQ(utc.hour, 17);
  EXPECT_EQ(utc.dayOfWeek, 4);

  System::SetClock({});  // back to the real clock: local and UTC differ by the zone's offset only
  ClockReading r = System::ReadClock();
  // The factor is int64_t because the product, 1.7 million million, does not fit in 32 bits. The
  // bound is a moment in November 2023, so a clock reading in seconds instead of milliseconds
  // would fail.
  EXPECT_GT(r.unixMillis, int64_t{1700000000} * 1000);
  // UTC+14 is the largest offset in use, so this holds in whatever zone the test runs.
  EXPECT_LE(std::abs(r.utcOffsetSeconds), 14 * 3600);
}

TEST(DateTimeTest, CalendarConversionsRoundTrip) {
  struct Case {
    int64_t millis;
    int year, month, day, hour, minute, second, ms, dayOfWeek;
  };
  // The rows sit on the edges: the epoch, a Thursday; one millisecond before it, which must round
  // down to 23:59:59.999 of the previous day instead of towards zero; 29 February 2000, a leap day
  // because 2000 divides by 400; the last second of February 2100, which has no leap day; and an
  // ordinary time with milliseconds.
  const Case cases[] = {
      {0, 1970, 1, 1, 0, 0, 0, 0, 4},
      {-1, 1969, 12, 31, 23, 59, 59, 999, 3},
      {951782400000, 2000, 2, 29, 0, 0, 0, 0, 2},
      {4107542399000, 2100, 2, 28, 23, 59, 59, 0, 0},
      {1718454896789, 2024, 6, 15, 12, 34, 56, 789, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.millis);
    DateTime t = DateTimeFromUnixMillis(c.millis);
    EXPECT_EQ(t.year, c.year);
    EXPECT_EQ(t.month, c.month);
    EXPECT_EQ(t.day, c.day);
    EXPECT_EQ(t.hour, c.hour);
    EXPECT_EQ(t.minute, c.minute);
    EXPECT_EQ(t.second, c.second);
    EXPECT_EQ(t.millisecond, c.ms);
    EXPECT_EQ(t.dayOfWeek, c.dayOfWeek);
    // The inverse must give back the exact count, negative values and milliseconds included.
    EXPECT_EQ(UnixMillisFromDateTime(t), c.millis);
  }
}

TEST_F(SystemServices, QuitAndDeviceModel) {
  EXPECT_FALSE(System::QuitRequested());
  // Quit only records a request and returns; the process keeps running, and the flag stays set
  // until it is cleared.
  System::Quit();
  EXPECT_TRUE(System::QuitRequested());
  System::ClearQuitRequest();
  EXPECT_FALSE(System::QuitRequested());

  EXPECT_FALSE(System::DeviceModel().empty());  // the DMI name, or "desktop"
  System::SetDeviceModel("Pad Pro 11");
  EXPECT_EQ(System::DeviceModel(), "Pad Pro 11");
  System::SetDeviceModel("");
  // Only the difference is checked, because the detected name depends on the machine running the
  // test.
  EXPECT_NE(System::DeviceModel(), "Pad Pro 11");
}

}  // namespace
}  // namespace ph
