// Grabbing, following and releasing items through real touches.
#include "PlacementTestSupport.h"
#include "placement/MoveCam.h"
#include "platform/ui/UI.h"

namespace placetest {
namespace {

using ph::TouchPhase;
using Touches = Room;

// Drives items with touch phases sent to projected screen points and checks which finger owns
// what, which listeners ran and where items end up. Each test steps the world once before its
// first touch, then sends phases under chosen finger ids. After them it compares the prop's own
// FingerID, the shared FingerCount and the panning finger of MoveCam, where -1 means no finger.
TEST_F(Touches, TapAndDragRaiseTheirListsInOrder) {
  struct Case {
    const char* name;
    ph::Vector2 move;  // screen pixels between press and release; 0: a tap
    // Letters for down, click and up in the order they were raised. A click comes before the up,
    // and a move of a single pixel is already enough to lose it.
    std::string order;
  } cases[] = {{"tap", {0, 0}, "dcu"}, {"one pixel", {1, 0}, "du"}, {"drag", {200, 50}, "du"}};
  TestProp* prop = Prop("tomato", {0, 0, 0});
  prop->offset = {0, 0.2f, 0};
  world->Step();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prop->order.clear();
    // Read afresh for each case, because the drag case leaves the prop somewhere other than where
    // it started.
    ph::Vector2 at = ScreenOf(prop->GetNode()->Position());
    FingerScreen(3, TouchPhase::Began, at);
    EXPECT_EQ(prop->FingerID, 3);
    EXPECT_EQ(FingerCount(), 1);
    if (c.move.SqrMagnitude() > 0) {
      FingerScreen(3, TouchPhase::Moved, at + c.move);
      // The held prop follows the finger, offset above it, at the drag depth.
      ph::Vector3 finger = TouchFrame::TouchWorld(at + c.move, -10);
      EXPECT_NEAR(prop->GetNode()->Position().x, finger.x, 1e-4f);
      EXPECT_NEAR(prop->GetNode()->Position().y, finger.y + 0.2f, 1e-4f);
    }
    FingerScreen(3, TouchPhase::Ended, at + c.move);
    EXPECT_EQ(std::string(prop->order.begin(), prop->order.end()), c.order);
    EXPECT_EQ(prop->FingerID, -1);
    EXPECT_FALSE(prop->touchOn);
    EXPECT_EQ(FingerCount(), 0);
    world->StepSeconds(1.5);  // let it land
  }
}

TEST_F(Touches, ASecondFingerNeitherTakesAHeldItemOverNorClicks) {
  TestProp* prop = Prop("egg", {2, 0, 0});
  world->Step();
  ph::Vector2 at = ScreenOf({2, 0, 0});
  FingerScreen(0, TouchPhase::Began, at);
  // Counted after the first grab, so that any sound from the second finger would show as a
  // difference.
  size_t sounds = BusySounds();
  EXPECT_EQ(sounds, 1u);  // the grab clicked
  FingerScreen(1, TouchPhase::Began, at + ph::Vector2{5, 5});
  EXPECT_EQ(prop->FingerID, 0);
  EXPECT_EQ(prop->downs, 1);
  EXPECT_EQ(FingerCount(), 1);
  EXPECT_EQ(BusySounds(), sounds);
  EXPECT_EQ(MoveCam::Instances()->fingerID, -1);  // nor does that finger pan
  // The release of a finger that owns nothing must not drop the item for the finger that does.
  FingerScreen(1, TouchPhase::Ended, at);
  EXPECT_EQ(prop->FingerID, 0);
  FingerScreen(0, TouchPhase::Ended, at);
  EXPECT_EQ(prop->ups, 1);
  EXPECT_EQ(FingerCount(), 0);
}

TEST_F(Touches, UIInFrontOfAnItemUnlessItIgnoresUI) {
  TestProp* prop = Prop("bread", {0, 0, 0});
  ph::Node* canvas = ph::Node::Create("Canvas");
  canvas->AddComponent<ph::Canvas>();
  canvas->AddComponent<ph::CanvasScaler>();
  ph::Node* button = ph::Node::Create("Button", canvas);
  auto* rt = button->AddComponent<ph::RectTransform>();
  rt->SetSizeDelta({200, 200});
  button->AddComponent<ph::Image>();
  world->Step();
  ph::Vector2 at = ScreenOf({0, 0, 0});
  // Without this check a badly placed button would let the touch through, and the refused grab
  // below would test nothing.
  ASSERT_TRUE(ph::EventSystem::IsPointerOverUI(at));

  size_t sounds = BusySounds();
  FingerScreen(0, TouchPhase::Began, at);
  EXPECT_EQ(prop->FingerID, -1);  // not grabbed
  EXPECT_TRUE(prop->hitUI);
  EXPECT_EQ(MoveCam::Instances()->fingerID, -1);  // and not panning
  EXPECT_EQ(BusySounds(), sounds);
  // No grab took place, so this release must not raise the item's up listeners either.
  FingerScreen(0, TouchPhase::Ended, at);
  EXPECT_EQ(prop->ups, 0);

  // The same touch at the same point now goes through the button, and hitUI is false again.
  prop->ignoreUI = true;
  FingerScreen(0, TouchPhase::Began, at);
  EXPECT_EQ(prop->FingerID, 0);
  EXPECT_FALSE(prop->hitUI);
  FingerScreen(0, TouchPhase::Ended, at);
  EXPECT_EQ(prop->ups, 1);
}

TEST_F(Touches, EmptySpacePansAndEveryReleaseTellsPanning) {
  world->Step();
  // The room holds no prop here, so the press goes to the camera, which keeps the id of the finger
  // until its release.
  FingerScreen(4, TouchPhase::Began, {960, 300});
  EXPECT_EQ(MoveCam::Instances()->fingerID, 4);
  FingerScreen(4, TouchPhase::Ended, {960, 300});
  EXPECT_EQ(MoveCam::Instances()->fingerID, -1);
}

TEST_F(Touches, AnItemSwitchedOffWhileHeldLetsItsFingerGo) {
  TestProp* prop = Prop("apple", {0, 0, 0});
  TestProp* other = Prop("grape", {3, 0, 0});
  world->Step();
  FingerScreen(0, TouchPhase::Began, ScreenOf({0, 0, 0}));
  FingerScreen(1, TouchPhase::Began, ScreenOf({3, 0, 0}));
  ASSERT_EQ(FingerCount(), 2);
  // The finger is freed inside this call: the count falls from 2 to 1 with no world step in
  // between.
  prop->GetNode()->SetActive(false);
  EXPECT_EQ(FingerCount(), 1);
  EXPECT_EQ(prop->FingerID, -1);
  EXPECT_FALSE(prop->touchOn);
  // The late release must not be counted twice. The one finger left belongs to the grape.
  FingerScreen(0, TouchPhase::Ended, ScreenOf({0, 0, 0}));
  EXPECT_EQ(FingerCount(), 1);
  EXPECT_EQ(other->FingerID, 1);
  // Switched on again, it is free and can be grabbed and released as usual.
  prop->GetNode()->SetActive(true);
  FingerScreen(0, TouchPhase::Began, ScreenOf(prop->GetNode()->Position()));
  EXPECT_EQ(FingerCount(), 2);
  FingerScreen(0, TouchPhase::Ended, ScreenOf(prop->GetNode()->Position()));
  FingerScreen(1, TouchPhase::Ended, ScreenOf({3, 0, 0}));
  EXPECT_EQ(FingerCount(), 0);
}

TEST_F(Touches, ARoomSwitchedOffUnderAFingerDropsTheItemWhenShownAgain) {
  TestProp* prop = Prop("pear", {0, 0, 0});
  world->Step();
  FingerScreen(0, TouchPhase::Began, ScreenOf({0, 0, 0}));
  FingerScreen(0, TouchPhase::Moved, ScreenOf({2, 1, 0}));
  // Here the whole room goes off, not the item alone, and the release arrives while it is hidden.
  // The drop is put off: ups stays 0 until the room is shown, then becomes 1.
  room->SetActive(false);  // another finger tapped a room sign
  FingerScreen(0, TouchPhase::Ended, ScreenOf({2, 1, 0}));
  world->StepSeconds(1);
  EXPECT_EQ(prop->ups, 0);
  room->SetActive(true);
  world->StepSeconds(2);
  EXPECT_EQ(prop->ups, 1);
  EXPECT_EQ(prop->clicks, 0);
  EXPECT_EQ(FingerCount(), 0);
  EXPECT_EQ(prop->ThisSortingOrder(), 0);
  // The ground is taken at x 2, where the finger last dragged the item. After landing, y and z
  // both hold that value.
  float ground = MyGroundLine::Instances()->PointFromGround({2, 0, 0});
  EXPECT_NEAR(prop->GetNode()->Position().y, ground, 1e-4f);
  EXPECT_NEAR(prop->GetNode()->Position().z, ground, 1e-4f);
}

TEST_F(Touches, AnInputResetLetsEveryHeldItemGoWithoutAClick) {
  // This one never moves, so an ordinary release would count as a click. It shows that a reset
  // ends the hold without one.
  TestProp* still = Prop("still", {0, 0, 0});
  TestProp* moved = Prop("moved", {3, 0, 0});
  world->Step();
  FingerScreen(0, TouchPhase::Began, ScreenOf({0, 0, 0}));
  FingerScreen(1, TouchPhase::Began, ScreenOf({3, 0, 0}));
  FingerScreen(1, TouchPhase::Moved, ScreenOf({3, 1, 0}));
  ph::Input::Reset();  // the window lost focus
  world->Step();
  EXPECT_EQ(FingerCount(), 0);
  for (TestProp* p : {still, moved}) {
    EXPECT_EQ(p->FingerID, -1) << p->GetNode()->Name();
    EXPECT_FALSE(p->touchOn);
    EXPECT_EQ(p->ups, 1);
    EXPECT_EQ(p->clicks, 0);
  }
  // Gives both items time to land before the position of the first is read for the new touch.
  world->StepSeconds(2);
  // A new finger takes it as usual.
  FingerScreen(0, TouchPhase::Began, ScreenOf(still->GetNode()->Position()));
  EXPECT_EQ(still->FingerID, 0);
  EXPECT_EQ(FingerCount(), 1);
}

TEST_F(Touches, ACancelledTouchKeepsItsItem) {
  TestProp* prop = Prop("cheese", {0, 0, 0});
  world->Step();
  FingerScreen(0, TouchPhase::Began, ScreenOf({0, 0, 0}));
  // A cancel is not a release: the item keeps its finger, no up is raised and the count stays at
  // 1.
  FingerScreen(0, TouchPhase::Canceled, ScreenOf({0, 0, 0}));
  EXPECT_EQ(prop->FingerID, 0);
  EXPECT_EQ(prop->ups, 0);
  EXPECT_EQ(FingerCount(), 1);
}

}  // namespace
}  // namespace placetest
