// Analytics through MyFlurry (events, durations, the SDK start-up) and AnalyticsTool, read back from
// the analytics file.
#include <gtest/gtest.h>

#include "ParentsTestSupport.h"
#include "platform/core/Log.h"

namespace {

using parentstest::ParentsFixture;
using AnalyticsTest = ParentsFixture;

TEST_F(AnalyticsTest, EventsWaitForTheSdkAndDurationsDoNot) {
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
  ASSERT_EQ(events[1].parameters.size(), 1u);
  EXPECT_EQ(events[1].parameters[0].name, "time");
  EXPECT_NEAR(std::get<double>(events[1].parameters[0].value), 2.5, 1.0 / 60 + 1e-6);
  EXPECT_TRUE(events[0].parameters.empty());
  EXPECT_TRUE(MyFlurry::timer_Dic.empty());

  // A duration is sent even when the SDK is not ready.
  MyFlurry::ready = false;
  MyFlurry::StartTime("冰雪房时长");
  MyFlurry::EndTime("冰雪房时长");
  MyFlurry::LogEvent("dropped");
  EXPECT_EQ(EventNames().back(), "冰雪房时长");
}

TEST_F(AnalyticsTest, TimerMistakesAreLoggedAndSendNothing) {
  MyFlurry::ready = true;
  ph::LogCapture log;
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
  EXPECT_NEAR(std::get<double>(ph::Analytics::Recorded()[0].parameters[0].value), 2.0, 1.0 / 30);
}

TEST_F(AnalyticsTest, AnUnavailableSdkIsNamedAndNeverReady) {
  ph::Analytics::SetDependencyStatus(ph::DependencyStatus::UnavailableMissing);
  ph::LogCapture log;
  ph::Node::Create("Flurry")->AddComponent<MyFlurry>();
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

  Reset();
  ph::Analytics::SetEventLoggerPresent(false);
  AnalyticsTool::LogEvent("lost");
  EXPECT_EQ(AnalyticsTool::available, AnalyticsTool::Availability::No);
  ph::Analytics::SetEventLoggerPresent(true);  // found later: still dropped, the lookup is not repeated
  AnalyticsTool::LogEvent("lost too");
  EXPECT_TRUE(ph::Analytics::Recorded().empty());
}

}  // namespace
