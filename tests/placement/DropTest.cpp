// Falling to the ground line, and the choice of the container a released prop goes into.
#include "PlacementTestSupport.h"

namespace placetest {
namespace {

using Drops = Room;
using _T = _MyTitleEnum;

// The height changes by 0.05 per unit of x, so x = -10 gives -2 - 10 * 0.05 = -2.5. Left of the
// first point the first segment is extended, which gives -3.5 at -30; right of the last point the
// result is a plain 0, not an extension.
TEST_F(Drops, TheGroundLineIsReadBetweenItsPoints) {
  struct Case {
    float x, y;
  } cases[] = {{-20, -3}, {-10, -2.5f}, {0, -2}, {10, -2.5f}, {20, -3}, {-30, -3.5f} /* first segment on */,
               {25, 0} /* right of the last point */};
  for (const Case& c : cases) EXPECT_NEAR(MyGroundLine::Instances()->PointFromGround({c.x, 7, 0}), c.y, 1e-5f) << c.x;

  // One point makes no segment to interpolate on, so the result is 0 and not the point's own -1.
  ph::Node* flat = ph::Node::Create("OnePoint", room.Get());
  ph::Node::Create("p", flat)->SetPosition({0, -1, 0});
  MyGroundLine::Instances()->InitGroundLine(flat);
  EXPECT_EQ(MyGroundLine::Instances()->PointFromGround({0, 0, 0}), 0.0f);
}

TEST_F(Drops, TheLineFollowsTheRoomTheHubShows) {
  auto line = [&](const char* name, float y) {
    ph::Node* n = ph::Node::Create(name, room.Get());
    ph::Node::Create("a", n)->SetPosition({-20, y, 0});
    ph::Node::Create("b", n)->SetPosition({20, y, 0});
    return n;
  };
  MyGroundLine* ground = MyGroundLine::Instances();
  EXPECT_NEAR(ground->PointFromGround({0, 0, 0}), -2, 1e-5f);  // the room announced at start
  hub->groundLine = line("Other room's line", -1);             // another room shown
  EXPECT_NEAR(ground->PointFromGround({0, 0, 0}), -1, 1e-5f);
  // The hub still holds the other room's line here, so what counts is a change of the hub's value,
  // not a difference from the line in use; otherwise the next read would drop the given line.
  ground->InitGroundLine(line("Given", -0.5f));  // a line given outright stays until the hub shows another
  EXPECT_NEAR(ground->PointFromGround({0, 0, 0}), -0.5f, 1e-5f);
  hub->groundLine = line("Third room's line", -1.5f);
  EXPECT_NEAR(ground->PointFromGround({0, 0, 0}), -1.5f, 1e-5f);
}

// From y = 2 down to the line's -2 is a height of 4, so the fall lasts sqrt(4) / 2 = 1 s.
// OnFallDown rings at 0.3 of that, frame 18 at 60 steps a second.
TEST_F(Drops, AFallTakesHalfTheRootOfItsHeightAndRingsAt30Percent) {
  TestProp* prop = Prop("ball", {0, 2, 0});
  prop->GetNode()->SetEulerAngles({0, 0, 40});
  world->Step();
  int64_t rang = -1;
  prop->OnFallDown.AddListener([&] { rang = world->FrameCount(); }, prop);
  int64_t start = world->FrameCount();
  prop->HitVessel();  // 4 above the line at x = 0
  EXPECT_FLOAT_EQ(prop->GetNode()->Position().z, -2);  // depth follows the height it will rest at
  EXPECT_NEAR(prop->moveY_Tween.Duration(), 1.0f, 1e-5f);
  // 17 frames is one short of the notice. With the single step and the 43 frames below the total
  // is 61, one past the whole fall, so position and rotation are read at rest.
  world->StepFrames(17);
  EXPECT_EQ(rang, -1);
  world->Step();
  EXPECT_EQ(rang, start + 18);  // 0.3 s
  world->StepFrames(43);
  EXPECT_NEAR(prop->GetNode()->Position().y, -2, 1e-5f);
  EXPECT_NEAR(prop->GetNode()->Position().x, 0, 1e-5f);
  EXPECT_NEAR(prop->GetNode()->EulerAngles().z, 0, 1e-3f);
  EXPECT_EQ(prop->ThisSortingOrder(), 0);
}

// A prop 1 wide stops half its width inside the room's ends at -20 and 20. Its height is still
// read at the x it was dropped from: -24 gives -3 - 4 * 0.05 = -3.2, and 25 lies past the last
// point, which gives 0.
TEST_F(Drops, WhereAPropComesToRest) {
  struct Case {
    const char* name;
    ph::Vector3 at;
    ph::Vector2 rest;
  } cases[] = {
      {"onto the line", {-10, 3, 0}, {-10, -2.5f}},
      {"below the line: stays at its drop height", {0, -3, 0}, {0, -2.9f}},
      {"right of the room: pushed back inside", {25, 3, 0}, {19.5f, 0}},
      {"left of the room", {-24, 0, 0}, {-19.5f, -3.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProp* prop = Prop(c.name, c.at);
    world->Step();
    prop->HitVessel();
    world->StepSeconds(2);
    EXPECT_NEAR(prop->GetNode()->Position().x, c.rest.x, 1e-4f);
    EXPECT_NEAR(prop->GetNode()->Position().y, c.rest.y, 1e-4f);
  }
}

// The line ends at x = 10 but the room goes on to 20. At x = 15 the fall stops at the 0 read past
// the last point, 3 above the line's own end.
TEST_F(Drops, RightOfTheLastPointAPropLandsAtZeroOrTheFloor) {
  ph::Node* shortLine = ph::Node::Create("Short", room.Get());
  ph::Node::Create("a", shortLine)->SetPosition({-20, -3, 0});
  ph::Node::Create("b", shortLine)->SetPosition({10, -3, 0});
  MyGroundLine::Instances()->InitGroundLine(shortLine);
  TestProp* prop = Prop("cup", {15, 3, 0});
  world->Step();
  prop->HitVessel();
  world->StepSeconds(2);
  EXPECT_NEAR(prop->GetNode()->Position().y, 0, 1e-5f);
}

// The notice is due after 18 frames and the finger comes down after 6. The touch-down handler
// kills the tweens, and the notice has to go with them, or it would ring while the prop is held.
TEST_F(Drops, AGrabForgetsThePendingFallNotice) {
  TestProp* prop = Prop("plum", {0, 2, 0});
  world->Step();
  int rang = 0;
  prop->OnFallDown.AddListener([&] { ++rang; }, prop);
  prop->HitVessel();
  world->StepFrames(6);
  ph::Input::InjectTouch(0, ph::TouchPhase::Began, ScreenOf(prop->GetNode()->Position()));
  world->Step();
  ASSERT_EQ(prop->FingerID, 0);
  world->StepSeconds(1);
  EXPECT_EQ(rang, 0);
}

// ---- the container a released prop goes into ----

class Choice : public Room {
 protected:
  // Where the prop at `at` (1 x 1) went when dropped from there: the container's name or "ground".
  std::string DropFrom(TestProp* prop, ph::Vector2 at) {
    // HitVessel changes the parent at once and leaves the movement to a tween, so no step is
    // needed before reading it.
    prop->HitVessel(at);
    ph::Node* parent = prop->GetNode()->Parent();
    return parent == room.Get() ? "ground" : parent->Name();
  }
};

// Containers around the drop point come first, ranked by the order of the prop's hitTitles;
// failing those, the nearest below. At y = 0.3 the table (-1 to 1) and the plate (-0.3 to 0.7)
// both hold the point, and food is listed before rock, so the plate wins.
TEST_F(Choice, ContainerRules) {
  struct Box {
    const char* name;
    ph::Vector3 at;
    ph::Vector2 size;
    _T kind;
    // The two limits compare the container with the 1 x 1 prop: a width of 0.75 is refused, 0.8 is
    // taken.
    bool onlyInclude = false, limitWidth = false, limitHeight = false;
  };
  struct Case {
    const char* name;
    std::vector<Box> boxes;
    ph::Vector2 from;
    const char* expect;
  } cases[] = {
      {"the nearest below takes it",
       {{"shelf", {0, 0, 0}, {4, 0.4f}, _T::shelf}, {"table", {0, -1, 0}, {4, 0.4f}, _T::rock}}, {0, 2}, "shelf"},
      {"only-include containers take only what is let go inside",
       {{"plate", {0, 0, 0}, {4, 0.4f}, _T::food, true}, {"table", {0, -1, 0}, {4, 0.4f}, _T::rock}}, {0, 2}, "table"},
      {"... like this", {{"plate", {0, 0, 0}, {4, 0.4f}, _T::food, true}}, {0, 0.1f}, "plate"},
      {"inside several: the kind the prop names first",
       {{"table", {0, 0, 0}, {6, 2}, _T::rock}, {"plate", {0, 0.2f, 0}, {2, 1}, _T::food}}, {0, 0.3f}, "plate"},
      {"inside one: those below do not count",
       {{"table", {0, 0, 0}, {6, 2}, _T::rock}, {"plate", {0, -3, 0}, {2, 0.4f}, _T::food}}, {0, 0.3f}, "table"},
      {"a kind the prop does not take", {{"bed", {0, 0, 0}, {4, 0.4f}, _T::chair}}, {0, 2}, "ground"},
      {"too narrow", {{"cup", {0, 0, 0}, {0.75f, 0.4f}, _T::food, false, true}}, {0, 2}, "ground"},
      {"just wide enough", {{"cup", {0, 0, 0}, {0.8f, 0.4f}, _T::food, false, true}}, {0, 2}, "cup"},
      {"too low", {{"slot", {0, 0, 0}, {2, 0.75f}, _T::food, false, false, true}}, {0, 2}, "ground"},
      {"narrow without the width rule", {{"cup", {0, 0, 0}, {0.5f, 0.4f}, _T::food}}, {0, 2}, "cup"},
      {"a container below the ground line", {{"cellar", {0, -3, 0}, {2, 0.4f}, _T::food}}, {0, 2}, "ground"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ph::Node*> made;
    for (const Box& b : c.boxes) {
      Vessel* v = Container(b.name, b.at, b.size, b.kind);
      v->onlyInclude = b.onlyInclude;
      v->limitWidth = b.limitWidth;
      v->limitHeight = b.limitHeight;
      made.push_back(v->GetNode());
    }
    TestProp* prop = Prop("prop", {c.from.x, c.from.y, 0});
    prop->hitTitles = {_T::food, _T::shelf, _T::rock};
    world->Step();
    EXPECT_EQ(DropFrom(prop, c.from), c.expect);
    ph::Destroy(prop->GetNode());
    for (ph::Node* n : made) ph::Destroy(n);
    world->Step();
  }
}

TEST_F(Choice, ContainersAlreadyEnteredOrCarriedAreSkipped) {
  Vessel* shelf = Container("shelf", {0, 0, 0}, {4, 0.4f}, _T::shelf);
  TestProp* prop = Prop("prop", {0, 2, 0});
  prop->hitTitles = {_T::shelf, _T::food};
  // The tray is 3 x 3 around the prop and of a kind it accepts, so by the choice rules alone it
  // would beat the shelf and the prop would end up inside its own child.
  ph::Node* tray = ph::Node::Create("tray", prop->GetNode());  // a container the prop carries
  tray->AddComponent<ph::BoxCollider2D>()->size = {3, 3};
  tray->AddComponent<Vessel>()->Mytitle = _T::food;
  world->Step();
  EXPECT_EQ(DropFrom(prop, {0, 2}), "shelf");
  // Grabbing empties the list: the prop may go back in.
  world->StepSeconds(1);
  ph::Input::InjectTouch(0, ph::TouchPhase::Began, ScreenOf(prop->GetNode()->Position()));
  world->Step();
  EXPECT_TRUE(prop->wasInVessels.empty());
  EXPECT_EQ(shelf->itemCount, 0);
  ph::Input::InjectTouch(0, ph::TouchPhase::Moved, ScreenOf({0, 3, 0}));
  world->Step();
  ph::Input::InjectTouch(0, ph::TouchPhase::Ended, ScreenOf({0, 3, 0}));
  world->Step();
  EXPECT_EQ(prop->GetNode()->Parent(), shelf->GetNode());
  EXPECT_EQ(shelf->itemCount, 1);
  // Without the grab it may not.
  prop->GetNode()->SetParent(room.Get());
  // SetParent moved the prop without TakeOut, so the count is put back by hand. wasInVessels still
  // lists the shelf, which is why the same drop now ends on the ground.
  shelf->itemCount = 0;
  EXPECT_EQ(DropFrom(prop, {0, 2}), "ground");
}

}  // namespace
}  // namespace placetest
