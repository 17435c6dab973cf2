// Replay expectations: paths into a small snapshot, what a value must be, the messages that name the
// replay line, and whole runs of the real program that pass or fail on them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/Options.h"
#include "app/Program.h"
#include "app/Replay.h"
#include "app/StateDump.h"
#include "platform/store/DataFolder.h"
#include "../support/TempFolder.h"

namespace {

using nlohmann::json;
using ph::app::MatchesExpected;
using ph::app::ResolveStatePath;

// Two entries share the name Tomato on purpose: one started in TomatoBowl and lies on the Plate,
// the other has never left the CuttingBoard. The path cases need both to tell a selector that
// picks one from one that is ambiguous. The Egg carries real JSON nulls for start and slot.
const json kSnapshot = json::parse(R"({
  "room": "Apartment", "backStack": ["Apartment", "Princess_Room"], "camera": {"x": 9.6, "y": 0, "z": -20},
  "items": [
    {"path": "Apartment/Kitchen/Table/TableTop/Plate/Tomato", "name": "Tomato",
     "start": "Apartment/Kitchen/Shelf/UpperBoard/TomatoBowl", "slot": "Apartment/Kitchen/Table/TableTop/Plate",
     "position": {"x": 0.4, "y": -1.17, "z": -1.17}, "active": true},
    {"path": "Apartment/Kitchen/Table/TableTop/CuttingBoard/Tomato", "name": "Tomato",
     "start": "Apartment/Kitchen/Table/TableTop/CuttingBoard", "slot": "Apartment/Kitchen/Table/TableTop/CuttingBoard",
     "position": {"x": 2.7, "y": -1.14, "z": 0}, "active": true},
    {"path": "Apartment/Kitchen/Egg", "name": "Egg", "start": null, "slot": null,
     "position": {"x": 6.5, "y": -0.5, "z": 0}, "active": false}],
  "slots": [{"path": "Apartment/Kitchen/Table/TableTop/Plate", "name": "Plate", "itemCount": 1,
             "children": ["Apartment/Kitchen/Table/TableTop/Plate/Tomato"]}],
  "record": {"wentInScene": [1, 2]}})");

// A selector is the tail of an entry's path, cut at whole segments, optionally narrowed by @ and
// the tail of its start. "Tomato" alone fits two items and fails, "CuttingBoard/Tomato" fits one,
// and "Tomato@TomatoBowl" finds the one now on the Plate by where it began.
TEST(StatePath, SelectorsPickOneEntryAndAnythingElseIsAnError) {
  struct Case {
    const char* path;
    // A null here is ambiguous by itself, since items/Egg/slot resolves to a JSON null; the error
    // column decides which is meant.
    json want;          // null: must not resolve
    const char* error;  // part of the error when it must not resolve
  } cases[] = {
      {"room", "Apartment", ""},
      {"backStack/1", "Princess_Room", ""},
      {"camera/x", 9.6, ""},
      {"record/wentInScene/0", 1, ""},
      {"items/Tomato@TomatoBowl/slot", "Apartment/Kitchen/Table/TableTop/Plate", ""},
      {"items/CuttingBoard/Tomato/position/x", 2.7, ""},
      {"items/Kitchen/Table/TableTop/Plate/Tomato/active", true, ""},
      {"items/Egg/slot", nullptr, ""},  // resolves, to null
      {"slots/Plate/itemCount", 1, ""},
      {"slots/Plate/children/0", "Apartment/Kitchen/Table/TableTop/Plate/Tomato", ""},
      {"items/Tomato/slot", nullptr, "matches 2 entries"},
      {"items/mato/slot", nullptr, "no entry of items matches \"mato\""},  // whole segments only
      {"items/Tomato@Bowl/slot", nullptr, "no entry"},
      {"items/Tomato@TomatoBowl/colour", nullptr, "names no field"},
      {"items/Egg/position/w", nullptr, "no \"w\""},
      {"backStack/2", nullptr, "no element 2"},
      {"camera/x/y", nullptr, "has no \"y\""},
      {"rooms", nullptr, "no section \"rooms\""},
  };
  for (const Case& c : cases) {
    std::string error;
    const json* got = ResolveStatePath(kSnapshot, c.path, error);
    // An empty error text marks a path that must resolve. The function returns a pointer, so "not
    // found" is nullptr while a found null is a valid pointer to a null value.
    if (*c.error) {
      EXPECT_EQ(got, nullptr) << c.path;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
    } else {
      // ASSERT, because the next line dereferences the pointer; a failure here ends the whole test
      // and leaves the later rows unchecked.
      ASSERT_NE(got, nullptr) << c.path << ": " << error;
      EXPECT_EQ(*got, c.want) << c.path;
    }
  }
}

// A bare number allows a small built-in tolerance: 3.2004 passes for 3.2, 3.21 does not. Strings
// match as a tail of whole path segments, so "Plate" fits "Room/Table/Plate" but "late" and the
// leading part "Room/Table" do not. An expected object checks just the members it names, which is
// why the extra z of 5 does no harm, and its tol applies to those numbers. Arrays must match in
// full.
TEST(StatePath, ExpectedValuesMatchByKindAndTolerance) {
  struct Case {
    json actual, expected;
    bool match;
  } cases[] = {
      {3.2004, 3.2, true},
      {3.21, 3.2, false},
      {3.24, json::parse(R"({"value": 3.2, "tol": 0.05})"), true},
      {3.26, json::parse(R"({"value": 3.2, "tol": 0.05})"), false},
      {"3.2", 3.2, false},
      {"Room/Table/Plate", "Plate", true},
      {"Room/Table/Plate", "Table/Plate", true},
      {"Room/Table/Plate", "late", false},
      {"Room/Table/Plate", "Room/Table", false},
      {nullptr, nullptr, true},
      {"Room/Plate", nullptr, false},
      {true, true, true},
      {json::array(), json::array(), true},
      {json::parse(R"(["A", "B"])"), json::parse(R"(["A"])"), false},
      {json::parse(R"({"x": 1.02, "y": -2, "z": 5})"), json::parse(R"({"x": 1, "y": -2, "tol": 0.05})"), true},
      {json::parse(R"({"x": 1.2, "y": -2})"), json::parse(R"({"x": 1, "y": -2, "tol": 0.05})"), false},
      {json::parse(R"({"x": 1})"), json::parse(R"({"w": 1})"), false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(MatchesExpected(c.actual, c.expected, why), c.match) << c.actual << " vs " << c.expected;
  }
  // The message for an object names the member that differs, not the whole object: x is off by 0.2
  // with 0.05 allowed.
  std::string why;
  MatchesExpected(json::parse(R"({"x": 1.2, "y": -2})"), json::parse(R"({"x": 1, "tol": 0.05})"), why);
  EXPECT_EQ(why, "x is 1.2, expected 1 within 0.05");
}

TEST(ReplayExpect, FailuresNameTheLineTheValueAndWhatWasExpected) {
  std::string err;
  auto r = ph::app::ParseReplay(R"({"frames": 20,
 "events": [
  {"frame": 5, "touch": "began", "x": 0.5, "y": 0.5},
  {"frame": 9, "expect": {"room": "Apartment", "camera/x": {"value": 9, "tol": 0.5}}},
  {"frame": 9,
   "expect": {"items/Tomato@TomatoBowl/slot": "CuttingBoard", "slots/Plate/itemCount": 1}},
  {"frame": 30, "expect": {"room": "Apartment"}},
  {"frame": 31, "screenshot": "late"}
 ]})",
                                err);
  ASSERT_TRUE(r) << err;
  // Frame 5 has an event too, but only a touch, so it has nothing to check.
  EXPECT_TRUE(ph::app::HasExpectations(*r, 9));
  EXPECT_FALSE(ph::app::HasExpectations(*r, 5));
  auto failures = ph::app::CheckFrame(*r, 9, kSnapshot, "k.json");
  // Four expectations fall on frame 9 and two hold: the room and the Plate's itemCount. The camera
  // is 0.6 away from 9 with 0.5 allowed, and the tomato is on the Plate, not the CuttingBoard.
  ASSERT_EQ(failures.size(), 2u);
  // The JSON library keeps object keys sorted, so tol is printed before value although the replay
  // has them the other way round.
  EXPECT_EQ(failures[0], "k.json:4: frame 9: camera/x is 9.6, expected {\"tol\":0.5,\"value\":9}");
  EXPECT_EQ(failures[1],
            "k.json:5: frame 9: items/Tomato@TomatoBowl/slot is \"Apartment/Kitchen/Table/TableTop/Plate\", "
            "expected \"CuttingBoard\"");
  // With the run ended at frame 20, the events of frames 30 and 31 are left over; an expectation
  // and a screenshot each get their own wording.
  auto unplayed = ph::app::UnplayedAfter(*r, 20, "k.json");
  ASSERT_EQ(unplayed.size(), 2u);
  EXPECT_EQ(unplayed[0], "k.json:7: frame 30: never checked, the run ended at frame 20");
  EXPECT_EQ(unplayed[1], "k.json:8: frame 31: screenshot \"late\" never taken, the run ended at frame 20");

  // In order: an empty expect, an expect that is no object, an empty path segment, a tolerance on
  // a string, a negative tolerance, and a scene name that climbs out of its folder.
  const char* bad[] = {
      R"({"events": [{"frame": 1, "expect": {}}]})",
      R"({"events": [{"frame": 1, "expect": ["room"]}]})",
      R"({"events": [{"frame": 1, "expect": {"items//slot": 1}}]})",
      R"({"events": [{"frame": 1, "expect": {"camera/x": {"value": "9", "tol": 1}}}]})",
      R"({"events": [{"frame": 1, "expect": {"camera/x": {"value": 9, "tol": -1}}}]})",
      R"({"scene": "../Main", "events": []})",
  };
  for (const char* text : bad) {
    // Cleared each time, or the message of the previous text would satisfy the check below.
    err.clear();
    EXPECT_FALSE(ph::app::ParseReplay(text, err)) << text;
    EXPECT_FALSE(err.empty());
  }
  ph::app::ParseReplay("{\"events\": [\n{\"frame\": 1},\n\n  {\"frame\": 2, \"expect\": {}}]}", err);
  EXPECT_EQ(err.rfind("line 2: ", 0), 0u) << err;
}

// Whole runs of the program on the start screen: an expectation that holds, one that does not, one that
// never comes, and the dump written in every case.
class ReplayRun : public ::testing::Test {
 protected:
  // The override is static and would outlive the fixture, leaving later tests in this process
  // pointed at this test's folder.
  ~ReplayRun() override { ph::DataFolder::SetOverride({}); }
  // Runs the program inside the test process and returns its exit code; out receives all it wrote
  // to stderr.
  int RunReplay(const std::string& text, std::string& out) {
    std::string file = (dir_ / "run.json").string();
    // The stream is a temporary, so the file is flushed and closed before the program reads it.
    std::ofstream(file) << text;
    ph::app::Options o;
    o.headless = true;
    o.screenWidth = 320;
    o.screenHeight = 180;
    o.replay = file;
    o.dataDir = (dir_ / "data").string();
    o.screenshotDir = (dir_ / "shots").string();
    o.dumpState = (dir_ / "state.json").string();
    o.logLevel = "off";
    // One test makes several runs in the same folder; without this, a dump left by an earlier run
    // would pass for this one's.
    std::filesystem::remove(o.dumpState);
    ::testing::internal::CaptureStderr();
    int code = ph::app::Run(o);
    out = ::testing::internal::GetCapturedStderr();
    return code;
  }
  // Must stay declared before dir_, which is a reference into it.
  ph::test::TempFolder temp_{"playhouse-replay"};
  const std::filesystem::path& dir_ = temp_.Path();
};

TEST_F(ReplayRun, ExitCodeFollowsTheExpectations) {
  std::string out;
  EXPECT_EQ(RunReplay(R"({"events": [{"frame": 3, "expect": {"room": null, "fingerCount": 0, "backStack": []}}]})", out),
            0)
      << out;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "state.json"));

  EXPECT_EQ(RunReplay(R"({"frames": 10, "events": [
  {"frame": 3, "expect": {"room": "Apartment"}},
  {"frame": 8, "screenshot": "never"}]})",
                      out),
            1);
  EXPECT_NE(out.find("run.json:2: frame 3: room is null, expected \"Apartment\""), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "shots" / "never.png"));  // the run ended at the failure
  auto snap = json::parse(std::ifstream(dir_ / "state.json"), nullptr, false);
  // The dump shows frame 3, not 8 or 10: it was taken where the expectation failed.
  EXPECT_EQ(snap.value("frame", -1), 3);

  // A misspelt section is found only when the frame is checked, and it fails the run like a wrong
  // value.
  EXPECT_EQ(RunReplay(R"({"events": [{"frame": 3, "expect": {"rooom": "Apartment"}}]})", out), 1);
  EXPECT_NE(out.find("rooom: no section \"rooom\""), std::string::npos) << out;

  // The room would be null as expected, yet the run fails, because frame 9 lies beyond the 4
  // frames played.
  EXPECT_EQ(RunReplay(R"({"frames": 4, "events": [{"frame": 9, "expect": {"room": null}}]})", out), 1);
  EXPECT_NE(out.find("never checked, the run ended at frame 4"), std::string::npos) << out;
}

}  // namespace
