// Injected input as the game reads it, frame by frame.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/World.h"
#include "platform/input/Input.h"

using namespace ph;

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Attach(world); }
  // The touches of this frame as (finger, phase) pairs.
  static std::vector<std::pair<int, TouchPhase>> Phases() {
    std::vector<std::pair<int, TouchPhase>> out;
    for (const Touch& t : Input::Touches()) out.push_back({t.fingerId, t.phase});
    return out;
  }
  World world;
};

using P = std::vector<std::pair<int, TouchPhase>>;
constexpr auto Began = TouchPhase::Began, Moved = TouchPhase::Moved, Stationary = TouchPhase::Stationary,
               Ended = TouchPhase::Ended, Canceled = TouchPhase::Canceled;

}  // namespace

TEST_F(InputTest, TouchPhasesFollowInjectedEvents) {
  EXPECT_EQ(Input::TouchCount(), 0);
  Input::InjectTouch(3, Began, {100, 200});
  EXPECT_EQ(Input::TouchCount(), 0);  // applied at the next input phase
  world.Step();
  ASSERT_EQ(Phases(), (P{{3, Began}}));
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 200));

  world.Step();
  EXPECT_EQ(Phases(), (P{{3, Stationary}}));

  // Two moves in one frame add up.
  Input::InjectTouch(3, Moved, {110, 200});
  Input::InjectTouch(3, Moved, {130, 190});
  Input::InjectTouch(5, Began, {500, 500});
  world.Step();
  ASSERT_EQ(Phases(), (P{{3, Moved}, {5, Began}}));
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -10));
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(130, 190));

  Input::InjectTouch(3, Ended, {130, 190});
  Input::InjectTouch(5, Canceled, {500, 500});
  world.Step();
  EXPECT_EQ(Phases(), (P{{3, Ended}, {5, Canceled}}));
  world.Step();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, APressAndReleaseInOneFrameAreSeenOverTwo) {
  // What a fast tap looks like to a backend that polls once per frame.
  Input::InjectTouch(1, Began, {10, 10});
  Input::InjectTouch(1, Moved, {12, 10});
  Input::InjectTouch(1, Ended, {12, 10});
  Input::InjectTouch(1, Began, {40, 40});
  Input::InjectKey(KeyCode::Escape, true);
  Input::InjectKey(KeyCode::Escape, false);
  world.Step();
  EXPECT_EQ(Phases(), (P{{1, Began}}));
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 10));  // the press point, not where it went
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  world.Step();
  EXPECT_EQ(Phases(), (P{{1, Moved}}));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  world.Step();
  EXPECT_EQ(Phases(), (P{{1, Ended}}));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  world.Step();
  EXPECT_EQ(Phases(), (P{{1, Began}}));  // the same finger id lands again
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(40, 40));
}

TEST_F(InputTest, KeysHeldRepeatAndUnknownEvents) {
  Input::InjectKey(KeyCode::F11, true);
  world.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::F11));
  EXPECT_TRUE(Input::AnyKeyDown());
  Input::InjectKey(KeyCode::F11, true);  // auto-repeat from the window
  world.Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::F11));
  EXPECT_TRUE(Input::GetKey(KeyCode::F11));
  EXPECT_FALSE(Input::AnyKeyDown());

  // An end for a finger never down, and keys outside the table, change nothing.
  Input::InjectTouch(9, Ended, {1, 1});
  Input::InjectKey(static_cast<KeyCode>(9999), true);
  world.Step();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(9999)));

  // A move for a finger that isn't down yet (a press before the window had focus) begins it.
  Input::InjectTouch(2, Moved, {5, 5});
  world.Step();
  EXPECT_EQ(Phases(), (P{{2, Began}}));
}

TEST_F(InputTest, MouseIsFingerZeroWhenNoRealTouchIsDown) {
  Input::InjectMouseMove({50, 60});
  world.Step();
  EXPECT_EQ(Input::TouchCount(), 0);  // hovering is not touching
  EXPECT_EQ(Input::MousePosition(), Vector2(50, 60));

  Input::InjectMouseButton(0, true, {50, 60});
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  ASSERT_EQ(Phases(), (P{{0, Began}}));

  world.Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Phases(), (P{{0, Stationary}}));

  Input::InjectMouseMove({70, 60});
  world.Step();
  ASSERT_EQ(Phases(), (P{{0, Moved}}));
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 0));

  // A real finger landing meanwhile joins after the mouse.
  Input::InjectTouch(4, Began, {900, 900});
  Input::InjectMouseButton(0, false, {70, 60});
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Phases(), (P{{0, Ended}, {4, Began}}));
  world.Step();
  EXPECT_EQ(Phases(), (P{{4, Stationary}}));

  // With a real finger down, the mouse button is only a mouse button.
  Input::InjectMouseButton(0, true, {70, 60});
  world.Step();
  EXPECT_EQ(Phases(), (P{{4, Stationary}}));

  // The right button never reads as a touch.
  Input::InjectTouch(4, Ended, {900, 900});
  Input::InjectMouseButton(0, false, {70, 60});
  world.Step();
  world.Step();
  Input::InjectMouseButton(1, true, {70, 60});
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, FirstTouchDrivesTheMouse) {
  Input::InjectTouch(7, Began, {300, 400});
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::MousePosition(), Vector2(300, 400));
  EXPECT_EQ(Input::TouchCount(), 1);  // and no extra mouse touch

  Input::InjectTouch(8, Began, {1000, 100});
  Input::InjectTouch(7, Moved, {320, 410});
  world.Step();
  EXPECT_EQ(Input::MousePosition(), Vector2(320, 410));  // the second finger doesn't steer it
  EXPECT_TRUE(Input::GetMouseButton(0));

  Input::InjectTouch(7, Ended, {320, 410});
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  world.Step();
  EXPECT_FALSE(Input::GetMouseButton(0));  // finger 8 is still down but didn't land first
  Input::InjectTouch(8, Moved, {1100, 100});
  world.Step();
  EXPECT_EQ(Input::MousePosition(), Vector2(320, 410));

  Input::InjectTouch(8, Ended, {1100, 100});
  world.Step();
  Input::InjectTouch(9, Began, {5, 5});
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::MousePosition(), Vector2(5, 5));
}

TEST(InputWorldTest, StateEndsWithItsWorld) {
  {
    auto w = std::make_unique<World>();
    Input::InjectTouch(1, TouchPhase::Began, {1, 1});  // attaches to the current world
    Input::InjectKey(KeyCode::Space, true);
    w->Step();
    EXPECT_EQ(Input::TouchCount(), 1);
    Input::InjectTouch(2, TouchPhase::Began, {1, 1});  // queued, never applied
  }
  World next;
  next.Step();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  Input::InjectTouch(3, TouchPhase::Began, {1, 1});
  next.Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
}

namespace {
bool g_modal = false;
bool Modal() { return g_modal; }
}  // namespace

TEST_F(InputTest, AModalLayerHidesWhatLandsUnderItUntilItLifts) {
  Input::SetModalQuery(&Modal);
  g_modal = false;
  Input::InjectTouch(1, Began, {100, 100});  // down before the layer: goes on to its lift
  world.Step();
  g_modal = true;
  Input::InjectTouch(2, Began, {300, 300});
  world.Step();
  EXPECT_TRUE(Input::IsModal());
  EXPECT_EQ(Phases(), (P{{1, Stationary}}));
  EXPECT_EQ(Input::AllTouches().size(), 2u);  // the layer itself sees both
  EXPECT_TRUE(Input::GetMouseButton(0));      // finger 1 still drives the mouse

  // The layer goes; finger 2 stays unseen until it lifts, finger 1 lifts as usual.
  g_modal = false;
  Input::InjectTouch(1, Ended, {100, 100});
  Input::InjectTouch(2, Moved, {310, 300});
  world.Step();
  EXPECT_EQ(Phases(), (P{{1, Ended}}));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Input::InjectTouch(2, Ended, {310, 300});
  world.Step();
  EXPECT_EQ(Phases(), P{});
  Input::InjectTouch(2, Began, {300, 300});  // after that, seen again
  world.Step();
  EXPECT_EQ(Phases(), (P{{2, Began}}));
  Input::InjectTouch(2, Ended, {300, 300});
  world.StepFrames(2);

  // A click that starts under the layer: no button, no mouse touch, until it is released.
  g_modal = true;
  Input::InjectMouseButton(0, true, {500, 500});
  world.Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::AnyKeyDown());
  g_modal = false;
  world.Step();
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Phases(), P{});
  Input::InjectMouseButton(0, false, {500, 500});
  world.Step();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  Input::InjectMouseButton(0, true, {500, 500});
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Phases(), (P{{0, Began}}));
  Input::SetModalQuery(nullptr);
}
