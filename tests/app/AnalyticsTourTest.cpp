// A tour through rooms on the real "Main" scene, read back from analytics.jsonl: enter and exit events
// of the themed rooms and their durations, in order.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "MainSceneSupport.h"
#include "parents/MyFlurry.h"
#include "platform/sdk/Analytics.h"
#include "shell/DontDestory.h"

namespace {

using R = SceneNameType;

class AnalyticsTour : public apptest::GameFixture {};

TEST_F(AnalyticsTour, ThemedRoomsLogEnterExitAndDurationInOrder) {
  ph::Analytics::Reset();
  ph::Node::Create("Analytics")->AddComponent<MyFlurry>();  // as the start screen has it
  world->StepFrames(2);  // it keeps itself across the scene load and starts the SDK
  OpenMain();
  ASSERT_TRUE(MyFlurry::ready);
  DontDestory* dd = DontDestory::Instances();
  auto go = [&](R room, bool in) {
    dd->LoadSceneFakeAsync(room, in);
    world->StepSeconds(3.05);
  };
  go(R::Princess_Room, true);
  world->StepSeconds(2.0);  // two seconds in the princess room
  go(R::Sports_Room, true);
  go(R::Apartment, false);  // back to the princess room
  go(R::Apartment, false);  // back to the apartment
  go(R::NumPaint, true);    // painting logs no room events

  std::vector<std::string> names;
  float princessTime = -1;
  for (const ph::AnalyticsEvent& e : ph::Analytics::ReadLogFile(ph::Analytics::LogFile())) {
    if (e.name.find("房") == std::string::npos && e.name.find("ins") == std::string::npos) continue;
    names.push_back(e.name);
    if (e.name == "公主房时长" && princessTime < 0 && !e.parameters.empty())
      princessTime = static_cast<float>(std::visit(
          [](auto v) -> double {
            if constexpr (std::is_arithmetic_v<decltype(v)>) return static_cast<double>(v);
            else return std::stod(v);
          },
          e.parameters.front().value));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"公主房进入", "公主房退出", "公主房时长", "运动房进入", "运动房退出",
                                             "运动房时长", "公主房进入", "公主房退出", "公主房时长"}));
  EXPECT_NEAR(princessTime, 5.05f, 0.1f);  // from the room shown (2.5 s into a switch) to the next one
}

}  // namespace
