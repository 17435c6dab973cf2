// `analytics show|clear` on a scratch data folder: every file read oldest first, clear asks and
// deletes the analytics files only.
#include "app/AnalyticsTools.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/store/DataFolder.h"
#include "platform/store/PrefsStore.h"

namespace {
namespace fs = std::filesystem;

// Runs the analytics command in-process on a fresh temporary folder, feeding the confirmation
// answer from a string and capturing both output streams. Tests lay down log files with Write and
// Line, call Run, then compare the exit code, the text and what is left on disk. Run empties both
// streams first, so an assertion sees only the latest command. The data folder is a child not
// created up front, which lets a test notice a command that creates it.
class AnalyticsToolsTest : public ::testing::Test {
 protected:
  AnalyticsToolsTest() {
    // mkdtemp replaces the X's in place, so the string must be writable and holds the real path
    // afterwards.
    std::string pattern = (fs::path(::testing::TempDir()) / "playhouse-analytics-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    data_ = fs::path(pattern) / "data";
  }
  ~AnalyticsToolsTest() override {
    ph::DataFolder::SetOverride({});
    std::error_code ec;
    // The parent is the mkdtemp folder itself. The error_code overload reports failure without
    // throwing out of a destructor.
    fs::remove_all(data_.parent_path(), ec);
  }
  int Run(std::vector<std::string> words, const std::string& answer = "", bool yes = false) {
    ph::app::Options o;
    o.command = std::move(words);
    o.dataDir = data_.string();
    o.yes = yes;
    std::istringstream in(answer);
    out.str("");
    err.str("");
    return ph::app::RunAnalyticsTool(o, in, out, err);
  }
  void Write(const std::string& name, const std::string& text) {
    fs::create_directories(data_);
    // The temporary stream closes at the end of the statement, so the text is on disk before Run
    // reads it.
    std::ofstream(data_ / name, std::ios::binary) << text;
  }
  static std::string Line(const std::string& time, const std::string& name, const std::string& params = "{}") {
    return "{\"time\":\"" + time + "\",\"name\":\"" + name + "\",\"parameters\":" + params + "}\n";
  }

  fs::path data_;
  std::ostringstream out, err;
};

TEST_F(AnalyticsToolsTest, ShowListsEveryFileOldestFirstAndSaysNothingIsSent) {
  EXPECT_EQ(Run({"analytics", "show"}), 0);
  EXPECT_NE(out.str().find("No analytics events are stored"), std::string::npos) << out.str();
  EXPECT_FALSE(fs::exists(data_)) << "show must not create the folder";

  // Files are written newest first, so creation order cannot produce the expected listing. The
  // parameter called time must stay apart from the event's own time.
  Write("analytics.jsonl", Line("2026-12-23T10:00:03.000Z", "newest", R"({"time":12.5,"room":"公主"})"));
  Write("analytics.1.jsonl", Line("2026-12-23T10:00:02.000Z", "middle") + "{\"broken\n");
  // A file kept under an older, longer rotation still counts; a name that only looks alike does not.
  Write("analytics.12.jsonl", Line("2026-12-23T10:00:01.000Z", "oldest", R"({"n":3})"));
  // Its time is the earliest, so reading this file by mistake would put a fourth event at the top.
  Write("analytics.x.jsonl", Line("2026-12-23T10:00:00.000Z", "stray"));
  ASSERT_EQ(Run({"analytics", "show"}), 0) << err.str();
  EXPECT_EQ(out.str(),
            "2026-12-23T10:00:01.000Z  oldest  n=3\n"
            "2026-12-23T10:00:02.000Z  middle\n"
            "2026-12-23T10:00:03.000Z  newest  time=12.5  room=\"公主\"\n"
            "3 events in 3 files in " + data_.string() + " (1 unreadable line left out).\n"
            "They stay on this computer: the game sends nothing anywhere.\n");
}

TEST_F(AnalyticsToolsTest, ClearAsksThenDeletesEveryFileAndLeavesTheRest) {
  Write("analytics.jsonl", Line("2026-12-23T10:00:03.000Z", "a"));
  Write("analytics.2.jsonl", Line("2026-12-23T10:00:01.000Z", "b"));
  ASSERT_TRUE(ph::PrefsStore::Open(data_).ok);
  ph::PrefsStore::SetString("keep", "me");
  ph::PrefsStore::Close();

  EXPECT_EQ(Run({"analytics", "clear"}, "n\n"), 1);
  EXPECT_TRUE(fs::exists(data_ / "analytics.jsonl"));
  EXPECT_EQ(Run({"analytics", "clear"}, "y\n"), 0) << err.str();
  EXPECT_FALSE(fs::exists(data_ / "analytics.jsonl"));
  EXPECT_FALSE(fs::exists(data_ / "analytics.2.jsonl"));
  ASSERT_TRUE(ph::PrefsStore::Open(data_).ok);
  EXPECT_EQ(ph::PrefsStore::GetString("keep"), "me");
  ph::PrefsStore::Close();
  // With yes set, the empty input is no refusal, and having nothing left to delete still counts as
  // success.
  EXPECT_EQ(Run({"analytics", "clear"}, "", true), 0);
  EXPECT_NE(out.str().find("no analytics events"), std::string::npos);
  EXPECT_EQ(Run({"analytics", "wipe"}), 2);
}

}  // namespace
