// The analytics stand-in: one JSON line per event in the data folder, read back as written.
#include "platform/sdk/Analytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "SdkTestSupport.h"
#include "platform/core/Log.h"

namespace {

using sdktest::SdkFixture;
using AnalyticsTest = SdkFixture;

// Binary mode keeps the bytes as stored, so the exact comparison below also covers line ends. A
// file that can't be opened gives an empty string, which then shows up as a mismatch.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST_F(AnalyticsTest, EventsAreAppendedAsJsonLinesAndReadBack) {
  ph::DateTime t;
  t.year = 2026, t.month = 12, t.day = 23, t.hour = 11, t.minute = 22, t.second = 27, t.millisecond = 125;
  // The offset is in seconds: 11:22:27.125 local time less 3600 s is the 10:22:27.125Z in the
  // expected lines. The clock stands still, so the three events carry the same time.
  ph::System::SetClock(ph::System::FixedClock(t, 3600));  // local +1 h: the file is in UTC
  ph::Analytics::LogEvent("公主房进入");
  // A float has to be written in its own short form: widened to double first, 0.1f would come out
  // as 0.10000000149011612.
  ph::Analytics::LogEvent("公主房时长", "time", 0.1f);
  ph::Analytics::LogEvent("mixed", {{"count", 3}, {"label", std::string("a \"b\"\n")}, {"ratio", 2.5}});

  EXPECT_EQ(ph::Analytics::LogFile(), data / "analytics.jsonl");
  // Owner bits are left out of the mask, so a single group or other right is enough to fail the
  // check.
  auto others = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
  EXPECT_EQ(std::filesystem::status(data / "analytics.jsonl").permissions() & others, std::filesystem::perms::none);
  std::string text = ReadAll(data / "analytics.jsonl");
  EXPECT_EQ(text,
            "{\"time\":\"2026-12-23T10:22:27.125Z\",\"name\":\"公主房进入\",\"parameters\":{}}\n"
            "{\"time\":\"2026-12-23T10:22:27.125Z\",\"name\":\"公主房时长\",\"parameters\":{\"time\":0.1}}\n"
            "{\"time\":\"2026-12-23T10:22:27.125Z\",\"name\":\"mixed\",\"parameters\":"
            "{\"count\":3,\"label\":\"a \\\"b\\\"\\n\",\"ratio\":2.5}}\n");

  // A broken line (a crash mid-write, a hand edit) is skipped; the others come back as they were sent.
  std::ofstream(data / "analytics.jsonl", std::ios::app) << "{\"time\":\"x\",\"na\n";
  // The broken line ends with its own newline, so this event starts a new line and isn't lost
  // along with it.
  ph::Analytics::LogEvent("after");
  int bad = 0;
  std::vector<ph::AnalyticsEvent> back = ph::Analytics::ReadLogFile(data / "analytics.jsonl", &bad);
  EXPECT_EQ(bad, 1);
  // Three events before the broken line and one after it make four; the broken one shows up in the
  // bad count and not as an empty event.
  EXPECT_EQ(back, ph::Analytics::Recorded());
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[2].parameters[1], ph::AnalyticsParameter("label", std::string("a \"b\"\n")));
}

TEST_F(AnalyticsTest, AnUnwritableFolderKeepsEventsInMemoryAndSaysSoOnce) {
  // A directory of that name can't be opened for writing even by root, whom a read-only folder
  // would not stop.
  std::filesystem::create_directories(data / "analytics.jsonl");  // a folder where the file should be
  ph::LogCapture log;
  ph::Analytics::LogEvent("a");
  ph::Analytics::LogEvent("b");
  int errors = 0;
  // The comparison adds 0 or 1 per line, so two failed writes must come to one error while both
  // events stay in memory.
  for (const ph::LogLine& line : log.Lines()) errors += line.level == ph::LogLevel::Error;
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(ph::Analytics::Recorded().size(), 2u);
}

TEST_F(AnalyticsTest, DependencyCheckAnswersNextFrameWithTheScriptedStatus) {
  for (ph::DependencyStatus status : {ph::DependencyStatus::Available, ph::DependencyStatus::UnavailableUpdating}) {
    ph::Analytics::SetDependencyStatus(status);
    std::vector<ph::DependencyStatus> got;
    ph::Analytics::CheckAndFixDependenciesAsync([&](ph::DependencyStatus s) { got.push_back(s); });
    // The callback must not run inside the call that takes it; the next world step delivers it,
    // exactly once.
    EXPECT_TRUE(got.empty());
    world->Step();
    EXPECT_EQ(got, (std::vector<ph::DependencyStatus>{status}));
  }
  EXPECT_STREQ(ph::DependencyStatusName(ph::DependencyStatus::UnavailableUpdating), "UnavailableUpdating");

  EXPECT_TRUE(ph::Analytics::FindEventLogger());
  // What the lookup returns can be tested like a pointer and called like a function, and the call
  // lands in the same record as LogEvent.
  ph::Analytics::FindEventLogger()("by name");
  EXPECT_EQ(ph::Analytics::Recorded().back().name, "by name");
  ph::Analytics::SetEventLoggerPresent(false);
  EXPECT_FALSE(ph::Analytics::FindEventLogger());
}

}  // namespace
