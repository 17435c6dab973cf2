// The state snapshot of the real "Main" scene: every section, the kitchen's props and slots as they
// start, and a held tomato as the snapshot sees it.
#include <gtest/gtest.h>

#include <string>

#include "MainSceneSupport.h"
#include "app/StateDump.h"
#include "platform/sdk/Dialog.h"

namespace {

using nlohmann::json;

class StateDump : public apptest::GameFixture {
 protected:
  json At(const json& snap, const std::string& path) {
    std::string error;
    const json* v = ph::app::ResolveStatePath(snap, path, error);
    EXPECT_NE(v, nullptr) << path << ": " << error;
    return v ? *v : json();
  }
};

TEST_F(StateDump, MainSceneSectionsAndTheKitchenAsItStarts) {
  OpenMain();
  json snap = ph::app::DumpState(*world);
  EXPECT_EQ(snap["frame"], world->FrameCount());
  EXPECT_EQ(snap["room"], "Apartment");
  EXPECT_EQ(snap["backStack"], json::array());
  EXPECT_TRUE(snap["camera"].is_object());
  EXPECT_EQ(snap["fingerCount"], 0);
  EXPECT_TRUE(snap["pool"].is_object());
  EXPECT_GT(snap["liveNodes"].get<long>(), snap["activeNodes"].get<long>());  // the other rooms are off
  ASSERT_TRUE(snap["record"].is_object());
  EXPECT_TRUE(snap["record"].contains("wentInScene"));

  EXPECT_EQ(At(snap, "items/Tomato@TomatoBowl/slot"), "Apartment/Kitchen/Shelf/UpperBoard/TomatoBowl");
  EXPECT_EQ(At(snap, "items/Tomato@TomatoBowl/type"), "Food");
  EXPECT_EQ(At(snap, "items/Tomato@TomatoBowl/active"), true);
  EXPECT_EQ(At(snap, "items/Tomato@TomatoBowl/scale/x"), 1.0);
  EXPECT_EQ(At(snap, "items/Kitchen/Mao/slot"), nullptr);
  EXPECT_EQ(At(snap, "slots/TomatoBowl/itemCount"), 1);
  EXPECT_EQ(At(snap, "slots/TomatoBowl/maxCount"), 1);
  EXPECT_EQ(At(snap, "slots/TomatoBowl/kind"), "food");
  EXPECT_EQ(At(snap, "slots/TomatoBowl/children"), json::array({"Apartment/Kitchen/Shelf/UpperBoard/TomatoBowl/Tomato"}));

  // A tomato held by a finger: out of its slot, counted as a finger, drawn above the room.
  while (ph::Dialogs::IsOpen()) ph::Dialogs::Answer(0);  // the first visit's rating prompt
  json pos = At(snap, "items/Tomato@TomatoBowl/position");
  ph::Vector3 s = ph::Camera::Main()->WorldToScreenPoint({pos["x"].get<float>(), pos["y"].get<float>(), 0});
  ph::Input::InjectTouch(0, ph::TouchPhase::Began, {s.x, s.y});
  world->StepFrames(2);
  ph::Input::InjectTouch(0, ph::TouchPhase::Moved, {s.x + 100, s.y});
  world->StepFrames(20);
  snap = ph::app::DumpState(*world);
  EXPECT_EQ(snap["fingerCount"], 1);
  EXPECT_EQ(At(snap, "items/Tomato@TomatoBowl/slot"), nullptr);
  EXPECT_EQ(At(snap, "items/Tomato@TomatoBowl/sortingOrder"), 500);
  EXPECT_EQ(At(snap, "slots/TomatoBowl/itemCount"), 0);
  ph::Input::InjectTouch(0, ph::TouchPhase::Ended, {s.x + 100, s.y});
  world->StepFrames(2);
}

}  // namespace
