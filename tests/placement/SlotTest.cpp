// Slots: laying items out along their points, what a full slot does, the polygon rule, the waste bin.
#include <limits>

#include "PlacementTestSupport.h"
#include "placement/HitSth.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/SpriteRenderer.h"

namespace placetest {
namespace {

using _T = _MyTitleEnum;
using Slots = Room;

// InVessel is called directly, which leaves out the choice of container. Points 0 and 4 lie at x =
// 10 and 14, and an item 1 wide keeps half its width inside them: 15 becomes 13.5, 9 becomes 10.5.
// With three x points the left stop is 0.01 further in, at 10.51.
TEST_F(Slots, TheLayoutFollowsThePointCounts) {
  struct Case {
    const char* name;
    int xCount, yCount;
    std::vector<ph::Vector3> points;  // local to the container at (10, 0)
    float dropX;
    ph::Vector2 rest;  // world
  } cases[] = {
      {"no points: the container's place", 0, 0, {}, 12, {10, 0}},
      {"one point", 1, 1, {{1, 0.5f, 0}}, 12, {11, 0.5f}},
      {"two points clamp x (right)", 2, 0, {{0, 0, 0}, {4, 0, 0}}, 15, {13.5f, 0}},
      {"two points clamp x (left)", 2, 0, {{0, 0, 0}, {4, 0, 0}}, 9, {10.5f, 0}},
      {"two points inside", 2, 0, {{0, 0, 0}, {4, 0, 0}}, 12, {12, 0}},
      {"a sloped line", 2, 2, {{0, 0, 0}, {4, 2, 0}}, 12, {12, 1}},
      {"more than two x points", 3, 0, {{0, 0, 0}, {4, 0, 0}, {2, 0, 0}}, 9, {10.51f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vessel* v = Container("table", {10, 0, 0}, {6, 1}, _T::rock, c.points);
    v->XPointCount = c.xCount;
    v->YPointCount = c.yCount;
    TestProp* item = Prop("item", {c.dropX, 3, 0});
    world->Step();
    v->InVessel(item->GetNode(), {c.dropX, 3, 0});
    // Parent and count change within the call; the way to the resting place is a tween and needs
    // the steps below.
    EXPECT_EQ(item->GetNode()->Parent(), v->GetNode());
    EXPECT_EQ(v->itemCount, 1);
    world->StepSeconds(2);
    EXPECT_NEAR(item->GetNode()->Position().x, c.rest.x, 1e-4f);
    EXPECT_NEAR(item->GetNode()->Position().y, c.rest.y, 1e-4f);
    EXPECT_NEAR(item->GetNode()->Position().z, c.rest.y, 1e-4f);  // depth: the resting height
    ph::Destroy(v->GetNode());
    world->Step();
  }
}

// The result is true for a point outside the outline and false for one inside; isUp tells above
// from below. hit.y is the topmost edge at the point's x: at x = 2 the edges are at 0 and 1, so 1.
// At x = 6 there is no edge, and the lowest float left in hit.y is not a usable height.
TEST_F(Slots, ThePolygonRule) {
  // A tabletop outline: a flat top at 1 over x 0..4, closed by a lower edge.
  std::vector<ph::Vector3> outline{{0, 0, 0}, {0, 1, 0}, {4, 1, 0}, {4, 0, 0}};
  struct Case {
    const char* name;
    ph::Vector3 check;
    bool result, isUp;
    float hitY;
  } cases[] = {
      {"above the top", {2, 3, 0}, true, true, 1},
      {"inside", {2, 0.5f, 0}, false, false, 1},
      {"below it (flat edges always count)", {2, -1, 0}, true, false, 1},
      {"beside it", {6, 0.5f, 0}, true, true, std::numeric_limits<float>::lowest()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool isUp = false;
    ph::Vector3 hit;
    EXPECT_EQ(MyHelper::IsInPolygon(c.check, outline, isUp, hit), c.result);
    EXPECT_EQ(isUp, c.isUp);
    EXPECT_FLOAT_EQ(hit.y, c.hitY);
  }
  // An empty outline counts as open space: the point is reported as outside and above.
  bool isUp = false;
  ph::Vector3 hit;
  EXPECT_TRUE(MyHelper::IsInPolygon({1, 1, 0}, {}, isUp, hit));
  EXPECT_TRUE(isUp);

  // In a container: dropped from above an item rests on the top edge; dropped into the outline it rests
  // where it was let go (never below the line through the points around it).
  struct Drop {
    const char* name;
    ph::Vector3 from;
    float restY;
  } drops[] = {{"from above", {2, 3, 0}, 1}, {"into the outline", {2, 0.6f, 0}, 1}};
  // Both drops end on the flat top. The item let go at 0.6 is inside the outline and is lifted to
  // 1, the height of the top edge at x = 2.
  for (const Drop& d : drops) {
    SCOPED_TRACE(d.name);
    Vessel* v = Container("shelf", {0, 0, 0}, {4, 1}, _T::shelf, outline);
    v->XPointCount = 4;
    v->YPointCount = 4;
    TestProp* item = Prop("item", d.from, {0.5f, 0.5f});
    world->Step();
    v->InVessel(item->GetNode(), d.from);
    world->StepSeconds(2);
    EXPECT_NEAR(item->GetNode()->Position().y, d.restY, 1e-4f);
    ph::Destroy(v->GetNode());
    world->Step();
  }
}

// With Ease::Unset the item stays at (1, 2), yet its depth comes from the resting point at local y
// -0.5. Under a SortingGroup local z is -0.5 / 30 - 0.5, about -0.517; outside a group z is the
// resting height itself, as in the layout test.
TEST_F(Slots, AnUnsetEaseOnlySetsDepthAndSortingInASortingGroup) {
  ph::Node* cupboard = ph::Node::Create("Cupboard", room.Get());
  cupboard->AddComponent<ph::SortingGroup>();
  Vessel* v = Container("board", {0, 0, 0}, {4, 1}, _T::shelf, {{0, -0.5f, 0}});
  v->GetNode()->SetParent(cupboard);
  v->YPointCount = 1;
  v->putInEase = ph::Ease::Unset;
  TestProp* item = Prop("jar", {1, 2, 0});
  item->GetNode()->AddComponent<ph::SpriteRenderer>();
  world->Step();
  v->InVessel(item->GetNode(), {1, 2, 0});
  world->StepSeconds(1);
  EXPECT_EQ(item->ThisSortingOrder(), 1050);
  EXPECT_NEAR(item->GetNode()->LocalPosition().z, -0.5f / 30 - 0.5f, 1e-5f);
  EXPECT_NEAR(item->GetNode()->Position().x, 1, 1e-5f);
  EXPECT_NEAR(item->GetNode()->Position().y, 2, 1e-5f);
}

// PutInSth returns the item it pushed out, or null when there was room. The removal is announced
// before the addition, so listeners can rely on that order.
TEST_F(Slots, AFullSlotPushesItsOldestItemOut) {
  Vessel* v = Container("plate", {0, 0, 0}, {2, 0.4f}, _T::food, {{0, 0.2f, 0}});
  v->maxCount = 1;
  std::vector<std::string> events;
  v->onChildRemoved.AddListener([&](ph::Node* n) { events.push_back("removed " + n->Name()); }, v);
  v->onChildAdded.AddListener([&](ph::Node* n) { events.push_back("added " + n->Name()); }, v);
  TestProp* first = Prop("first", {0, 2, 0});
  TestProp* second = Prop("second", {0, 2, 0});
  world->Step();
  EXPECT_EQ(v->PutInSth(first->GetNode()), nullptr);
  EXPECT_EQ(v->PutInSth(second->GetNode()), first->GetNode());
  EXPECT_EQ(v->itemCount, 1);
  EXPECT_EQ(first->GetNode()->Parent(), room.Get());
  EXPECT_EQ(events, (std::vector<std::string>{"added first", "removed first", "added second"}));

  // -1 lifts the limit: the second item stays and the count grows to 2.
  v->maxCount = -1;
  TestProp* third = Prop("third", {0, 2, 0});
  world->Step();
  EXPECT_EQ(v->PutInSth(third->GetNode()), nullptr);
  EXPECT_EQ(v->itemCount, 2);
}

// The old item rests at the slot's point, (-1, 0.5 + 0.5) = (-1, 1), before the new one arrives.
// noMove leaves it there, useGroundLine drops it to -2 - 1 * 0.05 = -2.05, and toOtherBox finds
// the basket's point at -1.5 + 0.5 = -1.
TEST_F(Slots, EachSetFullRule) {
  struct Case {
    SetFull rule;
    const char* where;  // the pushed-out item's parent afterwards
    ph::Vector2 rest;
  } cases[] = {
      {SetFull::noMove, "Apartment", {-1, 1}},
      {SetFull::useGroundLine, "Apartment", {-1, -2.05f}},
      {SetFull::useEndPos, "Apartment", {5, -1}},
      {SetFull::toOtherBox, "basket", {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.rule));
    Vessel* v = Container("slot", {-1, 0.5f, 0}, {1.2f, 1}, _T::food, {{0, 0.5f, 0}});
    v->XPointCount = 1;
    v->YPointCount = 1;
    v->maxCount = 1;
    v->howDoWenSetFull = c.rule;
    v->endPos = {5, -1, 0};
    // The basket stands below the slot in all four cases and takes the same kind, so the other
    // three rules must pass it by.
    Vessel* basket = Container("basket", {-1, -1.5f, 0}, {2, 0.4f}, _T::food, {{0, 0.5f, 0}});
    basket->XPointCount = 1;
    basket->YPointCount = 1;
    TestProp* old = Prop("old", {-1, 3, 0});
    TestProp* fresh = Prop("fresh", {-1, 3, 0});
    old->hitTitles = fresh->hitTitles = {_T::food};
    world->Step();
    v->InVessel(old->GetNode());
    world->StepSeconds(2);
    v->InVessel(fresh->GetNode());
    world->StepSeconds(2);
    EXPECT_EQ(fresh->GetNode()->Parent(), v->GetNode());
    EXPECT_EQ(v->itemCount, 1);
    EXPECT_EQ(old->GetNode()->Parent()->Name(), c.where);
    EXPECT_NEAR(old->GetNode()->Position().x, c.rest.x, 1e-4f);
    EXPECT_NEAR(old->GetNode()->Position().y, c.rest.y, 1e-4f);
    for (ph::Node* n : {v->GetNode(), basket->GetNode(), old->GetNode(), fresh->GetNode()}) ph::Destroy(n);
    world->Step();
  }
}

// The lid is closed at local y 0 and open at 0.3. Hovering calls HitSth_Drag on each frame; the
// calls must put off the closing without raising the lid further.
TEST_F(Slots, TheBinOpensWhileHoveredAndSwallows) {
  Trash* bin = Container<Trash>("bin", {6, -1.5f, 0}, {1.5f, 1.5f}, _T::trash, {{0, -0.4f, 0}});
  bin->Reset();
  ph::Node* lid = ph::Node::Create("Gaizi", bin->GetNode());
  lid->SetLocalPosition({0, 0.8f, 0});
  lid->SetLocalPosition({0, 0, 0});
  // Hovering for 2 s: the lid opens once and closes 0.5 s after the last hover frame.
  int frames = 0;
  for (; frames < 120; ++frames) {
    bin->HitSth_Drag();
    world->Step();
  }
  EXPECT_FLOAT_EQ(lid->LocalPosition().y, 0.3f);
  EXPECT_TRUE(bin->Counting());
  // The countdown of 0.5 s is 30 frames. It is checked at 28 and at 32, which leaves room for a
  // frame of rounding on either side.
  world->StepFrames(28);
  EXPECT_TRUE(bin->Counting());
  EXPECT_FLOAT_EQ(lid->LocalPosition().y, 0.3f);
  world->StepFrames(4);
  EXPECT_FALSE(bin->Counting());
  world->StepSeconds(0.25);
  EXPECT_FLOAT_EQ(lid->LocalPosition().y, 0.0f);

  // What it gets sinks to its bottom point, shrinks away after 0.3 s, and is handed on.
  TestProp* peel = Prop("peel", {6.5f, 1, 0});
  world->Step();
  int swallowed = 0;
  int64_t at = 0;
  peel->OnInTrash.AddListener([&] { ++swallowed, at = world->FrameCount(); }, peel);
  int64_t start = world->FrameCount();
  bin->HitSth_Drag();
  bin->InVessel(peel->GetNode(), peel->GetNode()->Position());
  EXPECT_EQ(peel->GetNode()->Parent(), bin->GetNode());
  // With its collider off the sinking item cannot be grabbed again, and since it is not counted
  // the bin does not fill up.
  EXPECT_FALSE(peel->This_Coll()->Enabled());
  EXPECT_EQ(bin->itemCount, 0);
  EXPECT_TRUE(peel->wasInVessels.empty());
  world->StepSeconds(0.5);
  EXPECT_NEAR(peel->GetNode()->Position().y, -1.9f, 1e-4f);
  EXPECT_NEAR(peel->GetNode()->Position().x, 6, 1e-4f);
  // 0.5 + 0.35 s runs just past the hand-over at 0.8 s; the tolerance of 0.02 s is a little over
  // one frame.
  world->StepSeconds(0.35);
  EXPECT_EQ(swallowed, 1);
  EXPECT_NEAR(static_cast<double>(at - start) / 60.0, 0.8, 0.02);
  // Not rebuildable: back to the pool, scale and collider restored.
  EXPECT_FALSE(peel->GetNode()->ActiveSelf());
  // A pooled node is used again, so it has to come back at full size and touchable after the
  // shrinking.
  EXPECT_EQ(peel->GetNode()->LocalScale(), (ph::Vector3{1, 1, 1}));
  EXPECT_TRUE(peel->This_Coll()->Enabled());
  world->StepSeconds(1);
  EXPECT_FLOAT_EQ(lid->LocalPosition().y, 0.0f);
}

TEST_F(Slots, ABinWhoseRoomIsSwitchedOffMidHoverClosesAndOpensAgain) {
  Trash* bin = Container<Trash>("bin", {6, -1.5f, 0}, {1.5f, 1.5f}, _T::trash, {{0, -0.4f, 0}});
  ph::Node* lid = ph::Node::Create("Gaizi", bin->GetNode());
  for (int i = 0; i < 30; ++i) {
    bin->HitSth_Drag();
    world->Step();
  }
  ASSERT_FLOAT_EQ(lid->LocalPosition().y, 0.3f);
  // The room stays off for 1 s, longer than the countdown of 0.5 s. Once it is back the bin has to
  // close without a new hover.
  room->SetActive(false);  // during the hover countdown
  world->StepSeconds(1);
  room->SetActive(true);
  world->StepSeconds(1);
  EXPECT_FLOAT_EQ(lid->LocalPosition().y, 0.0f);
  EXPECT_FALSE(bin->Counting());
  // The next hover opens and closes it as before.
  for (int i = 0; i < 30; ++i) {
    bin->HitSth_Drag();
    world->Step();
  }
  EXPECT_FLOAT_EQ(lid->LocalPosition().y, 0.3f);
  world->StepSeconds(1);
  EXPECT_FLOAT_EQ(lid->LocalPosition().y, 0.0f);
}

// With no child point the target is the bin's own position. The check comes at 0.4 s because after
// the hand-over at 0.8 s the item is back in the pool.
TEST_F(Slots, ABinWithoutAPointSwallowsTowardsItself) {
  Trash* bin = Container<Trash>("bin", {6, -1.5f, 0}, {1.5f, 1.5f}, _T::trash);
  TestProp* peel = Prop("peel", {6.5f, 1, 0});
  world->Step();
  bin->InVessel(peel->GetNode(), peel->GetNode()->Position());
  world->StepSeconds(0.4);
  EXPECT_NEAR(peel->GetNode()->Position().x, 6, 1e-4f);
  EXPECT_LT(peel->GetNode()->Position().y, 1);
}

// StackGoods holds a container to one item by switching its collider off while it is occupied, so
// a drop no longer finds it; TakeOut switches it on again.
TEST_F(Slots, AStackTakesOneItemAtATime) {
  Vessel* v = Container("stool", {0, 0, 0}, {2, 0.4f}, _T::rock);
  v->GetNode()->AddComponent<StackGoods>();
  TestProp* a = Prop("a", {0, 2, 0});
  world->Step();
  auto* coll = v->GetComponent<ph::Collider2D>();
  v->InVessel(a->GetNode());
  EXPECT_FALSE(coll->Enabled());
  v->TakeOut(a->GetNode());
  EXPECT_TRUE(coll->Enabled());

  // One that holds an item from the start is closed from the start.
  ph::Node* n = ph::Node::Create("full", room.Get());
  n->SetPosition({5, 0, 0});
  n->AddComponent<ph::BoxCollider2D>()->size = {2, 0.4f};
  // The item is a child before the Vessel is added and InVessel is not called, so the count and
  // the closed collider have to come from the first step.
  Prop("b", {5, 0.2f, 0}, {1, 1}, n);
  Vessel* full = n->AddComponent<Vessel>();
  n->AddComponent<StackGoods>();
  world->Step();
  EXPECT_EQ(full->itemCount, 1);
  EXPECT_FALSE(full->GetComponent<ph::Collider2D>()->Enabled());
}

}  // namespace
}  // namespace placetest
