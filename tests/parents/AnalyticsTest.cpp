// Analytics through MyFlurry (events, durations, the SDK start-up) and AnalyticsTool, read back from
// the analytics file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ParentsTestSupport.h"
#include "platform/core/Log.h"

namespace {

using parentstest::ParentsFixture;
using AnalyticsTest = ParentsFixture;

// Start-up takes two frames: Start asks in the first and the answer sets ready in the second.
// LogEvent looks at ready, while EndTime sends regardless.
TEST_F(AnalyticsTest, EventsWaitForTheSdkAndDurationsDoNot) {
  MyFlurry::clock = &MyFlurry::GameClock;  // as headless runs measure
  MyFlurry::LogEvent("公主房进入");  // before start-up: dropped
  ph::Node* node = ph::Node::Create("Flurry");
  node->AddComponent<MyFlurry>();
  world->Step();  // Start asks the SDK
  EXPECT_FALSE(MyFlurry::ready);
  world->Step();  // the answer
  EXPECT_TRUE(MyFlurry::ready);
  EXPECT_EQ(node->GetScene(), world->KeepScene());

  MyFlurry::LogEvent("公主房进入");
  EXPECT_TRUE(MyFlurry::StartTime("公主房时长"));
  world->StepSeconds(2.5);
  MyFlurry::EndTime("公主房时长");
  MyFlurry::LogEvent("公主房退出");
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"公主房进入", "公主房时长", "公主房退出"}));
  std::vector<ph::AnalyticsEvent> events = ph::Analytics::ReadLogFile(data / "analytics.jsonl");
  // This stops the test before the index below could run past an empty list.
  ASSERT_EQ(events[1].parameters.size(), 1u);
  EXPECT_EQ(events[1].parameters[0].name, "time");
  // The game clock moves in whole frames, so the duration may be off by one frame of 1/60 s, plus
  // rounding.
  EXPECT_NEAR(std::get<double>(events[1].parameters[0].value), 2.5, 1.0 / 60 + 1e-6);
  EXPECT_TRUE(events[0].parameters.empty());
  // EndTime takes the timer out, so the same name can be started again.
  EXPECT_TRUE(MyFlurry::timer_Dic.empty());

  // A duration is sent even when the SDK is not ready.
  MyFlurry::ready = false;
  MyFlurry::StartTime("冰雪房时长");
  MyFlurry::EndTime("冰雪房时长");
  MyFlurry::LogEvent("dropped");
  // The last event is still the duration, which also proves that "dropped" was not written after
  // it.
  EXPECT_EQ(EventNames().back(), "冰雪房时长");
}

TEST_F(AnalyticsTest, TimerMistakesAreLoggedAndSendNothing) {
  MyFlurry::clock = &MyFlurry::GameClock;
  MyFlurry::ready = true;
  ph::LogCapture log;
  // Ending a timer that was never started has no start to measure from, so it is logged and no
  // event goes out.
  MyFlurry::EndTime("运动房时长");
  EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "\"运动房时长\" does not exist"));
  EXPECT_TRUE(ph::Analytics::Recorded().empty());

  EXPECT_TRUE(MyFlurry::StartTime("a"));
  world->StepSeconds(1);
  EXPECT_FALSE(MyFlurry::StartTime("a"));  // the first start stays
  EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "\"a\" is already running"));
  world->StepSeconds(1);
  MyFlurry::EndTime("a");
  ASSERT_EQ(ph::Analytics::Recorded().size(), 1u);
  // Two seconds since the first start; had the second call replaced it, the value would be 1. The
  // tolerance is two frames, one for each StepSeconds.
  EXPECT_NEAR(std::get<double>(ph::Analytics::Recorded()[0].parameters[0].value), 2.0, 1.0 / 30);
}

TEST_F(AnalyticsTest, DurationsAreRealTimeNotTheCappedGameClock) {
  // The window's loop counts a stalled frame as 0.1 s of game time; the child spent the whole stall.
  ASSERT_EQ(MyFlurry::clock, &MyFlurry::RealClock);
  MyFlurry::StartTime("公主房时长");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The game clock gains only 0.1 s here while at least 0.3 s have passed, so a duration taken
  // from it would fail the check below.
  world->Step(100000);
  MyFlurry::EndTime("公主房时长");
  ASSERT_EQ(ph::Analytics::Recorded().size(), 1u);
  // Only a lower bound: the sleep lasts at least 300 ms but may run longer on a busy machine.
  EXPECT_GE(std::get<double>(ph::Analytics::Recorded()[0].parameters[0].value), 0.3);
}

TEST_F(AnalyticsTest, TheFileRotatesAndKeepsTheNewestEvents) {
  // At most 400 bytes a file and two older files. Forty events need more than that, so files shift
  // from .1 to .2 and the oldest content is dropped.
  ph::Analytics::SetRotation(400, 2);
  for (int i = 0; i < 40; ++i) ph::Analytics::LogEvent("event " + std::to_string(i));
  namespace fs = std::filesystem;
  EXPECT_LE(fs::file_size(data / "analytics.jsonl"), 400u);
  EXPECT_LE(fs::file_size(data / "analytics.1.jsonl"), 400u);
  EXPECT_TRUE(fs::exists(data / "analytics.2.jsonl"));
  EXPECT_FALSE(fs::exists(data / "analytics.3.jsonl"));
  // Oldest first across the files, nothing broken, the newest last; the oldest are gone.
  std::vector<std::string> names;
  for (const char* file : {"analytics.2.jsonl", "analytics.1.jsonl", "analytics.jsonl"}) {
    int bad = 0;
    // Lines that cannot be read are counted in bad, so an event cut in two by a rotation would
    // show here.
    for (auto& e : ph::Analytics::ReadLogFile(data / file, &bad)) names.push_back(e.name);
    EXPECT_EQ(bad, 0) << file;
  }
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), "event 39");
  EXPECT_NE(names.front(), "event 0");
  // "event " is six characters, so substr(6) leaves the number. Each must be one above the last: a
  // gap would mean an event lost between two files.
  for (size_t i = 1; i < names.size(); ++i)
    EXPECT_EQ(std::stoi(names[i].substr(6)), std::stoi(names[i - 1].substr(6)) + 1);
  EXPECT_EQ(ph::Analytics::RotatedLogFile(1), data / "analytics.1.jsonl");
}

TEST_F(AnalyticsTest, AnUnavailableSdkIsNamedAndNeverReady) {
  // Set before the component exists, because its Start asks for the status in the first step.
  ph::Analytics::SetDependencyStatus(ph::DependencyStatus::UnavailableMissing);
  ph::LogCapture log;
  ph::Node::Create("Flurry")->AddComponent<MyFlurry>();
  // One frame more than a normal start-up needs, so ready would be set by now if it were going to
  // be.
  world->StepFrames(3);
  EXPECT_FALSE(MyFlurry::ready);
  EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "UnavailableMissing"));
  MyFlurry::LogEvent("x");
  EXPECT_TRUE(ph::Analytics::Recorded().empty());
}

TEST_F(AnalyticsTest, AnalyticsToolDecidesOnceWhetherTheSdkHasALogger) {
  AnalyticsTool::LogEvent("推荐A点击次数");
  EXPECT_EQ(AnalyticsTool::available, AnalyticsTool::Availability::Yes);
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"推荐A点击次数"}));

  // Puts the cached decision back to Undecided; otherwise the Yes from above would hold and the
  // missing logger would go unnoticed.
  Reset();
  ph::Analytics::SetEventLoggerPresent(false);
  AnalyticsTool::LogEvent("lost");
  EXPECT_EQ(AnalyticsTool::available, AnalyticsTool::Availability::No);
  ph::Analytics::SetEventLoggerPresent(true);  // found later: still dropped, the lookup is not repeated
  AnalyticsTool::LogEvent("lost too");
  EXPECT_TRUE(ph::Analytics::Recorded().empty());
}

}  // namespace
