// The command line and replay files are outside input: bad ones are refused with a reason.
#include <gtest/gtest.h>

#include "app/Options.h"
#include "app/Replay.h"

using namespace ph::app;

TEST(OptionsTest, ParsesAndRefuses) {
  std::string err;
  const char* good[] = {"playhouse", "--headless", "--screen", "640x360", "--frames", "10", "--seed", "3"};
  // The count includes the program name and must match the array: 8 here, 5 for the ads line
  // below.
  auto o = ParseOptions(8, good, err);
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->screenWidth, 640);
  EXPECT_EQ(o->frames, 10);
  EXPECT_TRUE(o->seedSet);
  const char* ads[] = {"playhouse", "--ads", "flaky", "--consent-region", "eea"};
  auto a = ParseOptions(5, ads, err);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->ads, "flaky");
  EXPECT_EQ(a->consentRegion, "eea");
  // `says` is a piece of the expected message: the option at fault, or the kind of mistake. "640"
  // lacks a height, while "9x9" has the right form and is still refused.
  struct Bad {
    std::vector<const char*> argv;
    const char* says;
  } bad[] = {
      {{"p", "--screen", "640"}, "--screen"},   {{"p", "--screen", "9x9"}, "--screen"},
      {{"p", "--frames", "-1"}, "--frames"},    {{"p", "--frames"}, "needs a value"},
      {{"p", "--bogus"}, "unknown option"},     {{"p", "--log-level", "loud"}, "--log-level"},
      {{"p", "dance"}, "unknown command"},
      {{"p", "--ads", "loud"}, "--ads"},        {{"p", "--consent-region", "mars"}, "--consent-region"},
  };
  for (auto& b : bad) {
    // Cleared so that a message left by the case before can't satisfy the check.
    err.clear();
    EXPECT_FALSE(ParseOptions(static_cast<int>(b.argv.size()), b.argv.data(), err)) << b.says;
    EXPECT_NE(err.find(b.says), std::string::npos) << err;
  }
}

TEST(ReplayTest, ParsesSortsAndRefusesBadEvents) {
  std::string err;
  // The events are listed as frames 9, 2, 5 and must come out as 2, 5, 9, which puts the
  // screenshot "end" last, at index 2.
  auto r = ParseReplay(R"({"frames": 50, "events": [
      {"frame": 9, "screenshot": "end"},
      {"frame": 2, "touch": "began", "finger": 1, "x": 0.5, "y": 0.25},
      {"frame": 5, "key": "Escape"}]})",
                       err);
  ASSERT_TRUE(r) << err;
  EXPECT_EQ(r->frames, 50);
  ASSERT_EQ(r->events.size(), 3u);
  EXPECT_EQ(r->events[0].frame, 2);
  EXPECT_EQ(r->events[2].name, "end");
  // Each text breaks one rule: a root that isn't an object, events that aren't a list, no frame,
  // an unknown touch phase, an x of 2, a path as screenshot name, an unknown key, no JSON at all,
  // a finger given as a string, a `down` given as a number.
  const char* bad[] = {
      "[1,2]", R"({"events": 3})", R"({"events": [{"touch": "began", "x": 0, "y": 0}]})",
      R"({"events": [{"frame": 1, "touch": "hover", "x": 0, "y": 0}]})",
      R"({"events": [{"frame": 1, "touch": "began", "x": 2, "y": 0}]})",
      R"({"events": [{"frame": 1, "screenshot": "../../etc/passwd"}]})",
      R"({"events": [{"frame": 1, "key": "Hyper"}]})", "not json",
      R"({"events": [{"frame": 1, "touch": "began", "finger": "1", "x": 0, "y": 0}]})",
      R"({"events": [{"frame": 1, "key": "Escape", "down": 1}]})",
  };
  for (const char* text : bad) {
    err.clear();
    EXPECT_FALSE(ParseReplay(text, err)) << text;
    // Unlike the option cases, a refusal here only has to give some reason; the wording is left
    // open.
    EXPECT_FALSE(err.empty());
  }
}
