// The small touch widgets: dispenser, collider buttons, tap effects, self-removing effects, sprite
// buttons, movers and pulses.
#include "PlacementTestSupport.h"
#include "placement/MyCollButton.h"
#include "placement/Widgets.h"
#include "platform/assets/Content.h"
#include "platform/assets/Registry.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UI.h"

// The test prop can be copied from templates.
PH_COMPONENT(placetest::TestProp) { Base<Goods>(); }

namespace placetest {
namespace {

using ph::TouchPhase;
using Widgets = Room;

// Exercises the small widgets by putting them on nodes, feeding touches or mouse buttons at points
// projected from the world, and stepping the world so that start-up, delays and movement run.
// Templates parsed from inline JSON supply the copies that the dispenser and the tap effect make,
// which are then looked up by their "(Clone)" name. Listeners write into counters or an event list
// that the checks read. The step before the first input matters, since a button gets its collider
// only on start.
TEST_F(Widgets, ADispenserHandsItsFingerToTheNewProp) {
  ph::ContentError error;
  ph::TemplatePtr cookie = ph::Content::LoadTemplateText(
      R"({"name": "Cookie", "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 20]}},
                                           {"type": "SpriteRenderer"}, {"type": "TestProp"}]})",
      "Cookie.template.json", &error);
  ASSERT_TRUE(cookie) << error.Message();
  ph::Node* jar = ph::Node::Create("CookieJar", room.Get());
  jar->SetPosition({-3, 0, 0});
  jar->AddComponent<ph::BoxCollider>()->size = {1, 1, 20};
  DragToCreateSth* dispenser = jar->AddComponent<DragToCreateSth>();
  dispenser->toCreate_Obj = cookie;
  world->Step();

  // The first cookie is made new, the second comes from the pool: both are grabbed as usual.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "made new" : "from the pool");
    FingerScreen(0, TouchPhase::Began, ScreenOf({-3, 0, 0}));
    // The lookup by name works in both rounds because the cookie is switched off between them, not
    // destroyed.
    ASSERT_TRUE(room->Find("Cookie(Clone)"));
    TestProp* made = room->Find("Cookie(Clone)")->GetComponent<TestProp>();
    EXPECT_EQ(made->FingerID, 0);
    EXPECT_TRUE(made->touchOn);
    EXPECT_TRUE(made->canMove);
    // The finger has changed owner within the press: the cookie holds it, the dispenser is back at
    // -1, and the count is 1 rather than 2.
    EXPECT_EQ(dispenser->FingerID, -1);
    EXPECT_EQ(FingerCount(), 1);
    FingerScreen(0, TouchPhase::Moved, ScreenOf({-2.5f, 0.5f, 0}));
    // The pooled cookie is the same component and keeps its counters, so the total is 1 in the
    // first round and 2 in the second.
    EXPECT_EQ(made->downs, round + 1);  // its own touch-down listener ran once
    // A held item is drawn at order 500 and sits at the drag depth of -10.
    EXPECT_EQ(made->ThisSortingOrder(), 500);
    EXPECT_FLOAT_EQ(made->GetNode()->Position().z, -10);
    // Leaves the second cookie in the finger, so that the moves below continue the same drag.
    if (round == 1) break;
    FingerScreen(0, TouchPhase::Ended, ScreenOf({-2.5f, 0.5f, 0}));
    made->GetNode()->SetActive(false);  // eaten: back to the pool
  }
  TestProp* made = room->Find("Cookie(Clone)")->GetComponent<TestProp>();
  FingerScreen(0, TouchPhase::Moved, ScreenOf({1, 1, 0}));
  FingerScreen(0, TouchPhase::Moved, ScreenOf({2, 1, 0}));
  EXPECT_NEAR(made->GetNode()->Position().x, 2, 1e-4f);
  // The gesture began on the jar, yet only the cookie follows the finger.
  EXPECT_EQ(jar->Position(), (ph::Vector3{-3, 0, 0}));
  FingerScreen(0, TouchPhase::Ended, ScreenOf({2, 1, 0}));
  // One release from each round, both counted on the same reused cookie.
  EXPECT_EQ(made->ups, 2);
  EXPECT_EQ(FingerCount(), 0);
  world->StepSeconds(2);
  EXPECT_NEAR(made->GetNode()->Position().y, MyGroundLine::Instances()->PointFromGround({2, 0, 0}), 1e-4f);
  EXPECT_EQ(jar->Position(), (ph::Vector3{-3, 0, 0}));
}

// Builds collider buttons and records their three callbacks in one list, so that a test can
// compare the order across callbacks and not just how often each ran.
class Buttons : public Room {
 protected:
  // The button has no collider yet when it is returned. The caller must step the world once before
  // touching it.
  MyCollButton* Button(ph::Vector3 at) {
    ph::Node* n = ph::Node::Create("Tap", room.Get());
    n->SetPosition(at);
    MyCollButton* b = n->AddComponent<MyCollButton>();
    b->OnMouseDown_.AddListener([this] { events.push_back("down"); }, b);
    b->OnMouseUp_.AddListener([this] { events.push_back("up"); }, b);
    b->OnMouseClick.AddListener([this] { events.push_back("click"); }, b);
    return b;
  }
  // Shared by every button a test makes. Clear it between cases.
  std::vector<std::string> events;
};

TEST_F(Buttons, ClickNeedsTheReleaseNearThePress) {
  MyCollButton* b = Button({0, 0, 0});
  world->Step();  // start adds its box collider
  ASSERT_TRUE(b->GetComponent<ph::BoxCollider>());
  struct Case {
    // The limit lies between 0.4 and 0.6 world units. Past it only the click is lost; down and up
    // are still raised.
    float moveWorld;
    std::vector<std::string> events;
  } cases[] = {{0, {"down", "up", "click"}}, {0.4f, {"down", "up", "click"}}, {0.6f, {"down", "up"}}};
  for (const Case& c : cases) {
    events.clear();
    // Screen points fixed up front: a finger on a button also pans the room.
    camera->SetPosition({0, 0, -50});
    // Both points must be worked out before the press, while the camera is at its reset position.
    // Projected later, the release would shift with the pan and the distance would no longer be
    // the one in the table.
    ph::Vector2 press = ScreenOf({0, 0, 0}), release = ScreenOf({c.moveWorld, 0, 0});
    FingerScreen(0, TouchPhase::Began, press);
    FingerScreen(0, TouchPhase::Moved, release);
    FingerScreen(0, TouchPhase::Ended, release);
    EXPECT_EQ(events, c.events) << c.moveWorld;
  }
}

TEST_F(Buttons, OverUIItClicksTheSoundButRaisesNothing) {
  Button({0, 0, 0});
  ph::Node* canvas = ph::Node::Create("Canvas");
  canvas->AddComponent<ph::Canvas>();
  ph::Node* cover = ph::Node::Create("Cover", canvas);
  cover->AddComponent<ph::RectTransform>()->SetSizeDelta({300, 300});
  cover->AddComponent<ph::Image>();
  world->Step();
  size_t sounds = BusySounds();
  FingerScreen(0, TouchPhase::Began, ScreenOf({0, 0, 0}));
  FingerScreen(0, TouchPhase::Ended, ScreenOf({0, 0, 0}));
  EXPECT_TRUE(events.empty());
  // One sound for the whole tap, even though no listener ran. An item under UI, by contrast, stays
  // silent.
  EXPECT_EQ(BusySounds(), sounds + 1);
}

TEST_F(Buttons, ATapPuffsAnEffectWhereItWasClicked) {
  MyCollButton* b = Button({1, 1, 0});
  ph::ContentError error;
  ph::TemplatePtr puff = ph::Content::LoadTemplateText(
      R"({"name": "Puff", "components": [{"type": "Effect", "fields": {"delayTime": 0.5}}]})", "Puff", &error);
  ASSERT_TRUE(puff) << error.Message();
  b->GetNode()->AddComponent<ClickToCreateEffect>()->effect = puff;
  world->Step();
  // The tap is 0.2 to the right of the button's centre at x 1, so finding the effect at 1.2 shows
  // that it takes the tapped point and not the button's position.
  FingerScreen(0, TouchPhase::Began, ScreenOf({1.2f, 1, 0}));
  FingerScreen(0, TouchPhase::Ended, ScreenOf({1.2f, 1, 0}));
  ph::Node* made = nullptr;
  // The callback returns false to end the walk. The comma expression stores the node first and
  // then yields that false.
  world->ForEachNode([&](ph::Node* n) { return n->Name() == "Puff(Clone)" ? (made = n, false) : true; }, true);
  ASSERT_TRUE(made);
  EXPECT_NEAR(made->Position().x, 1.2f, 1e-3f);
  // The effect hides itself after its delay, and counts again from every enable.
  world->StepSeconds(0.45);
  EXPECT_TRUE(made->ActiveSelf());
  // 0.45 + 0.1 = 0.55 s, just past the delay of 0.5 s.
  world->StepSeconds(0.1);
  EXPECT_FALSE(made->ActiveSelf());
  // If the old time were carried over, the effect would be gone again long before the next 0.45 s
  // are up.
  made->SetActive(true);
  world->StepSeconds(0.45);
  EXPECT_TRUE(made->ActiveSelf());
  world->StepSeconds(0.1);
  EXPECT_FALSE(made->ActiveSelf());
}

TEST_F(Widgets, OfOverlappingSpriteButtonsOnlyTheTopmostReacts) {
  auto square = ph::SpriteFiles::FromSvg(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200"><rect width="200" height="200"/></svg>)",
      "square", 1);
  int clicks[2] = {0, 0};
  SpriteButton* buttons[2];
  // The higher sorting order is on top, so the second button covers the first.
  int orders[2] = {5, 7};
  // Each square is 2 units wide: the first spans x -1 to 1, the second 0.5 to 2.5.
  ph::Vector3 places[2] = {{0, 0, 0}, {1.5f, 0, 0}};  // overlapping from x 0.5 to 1
  for (int i = 0; i < 2; ++i) {
    ph::Node* n = ph::Node::Create("b" + std::to_string(i), room.Get());
    n->SetPosition(places[i]);
    auto* sr = n->AddComponent<ph::SpriteRenderer>();
    sr->sprite = square;
    sr->sortingOrder = orders[i];
    buttons[i] = n->AddComponent<SpriteButton>();
    // The index is captured by value, because the loop variable is gone by the time a click
    // arrives.
    buttons[i]->MyOnClick.AddListener([&clicks, i] { ++clicks[i]; }, buttons[i]);
  }
  world->Step();
  struct Case {
    float x;
    // At -0.5 the pointer is over the lower square only, and still neither button counts a click.
    // Being overlapped silences the lower one as a whole, not just in the covered strip.
    int low, high;
  } cases[] = {{0.75f, 0, 1} /* both */, {-0.5f, 0, 0} /* the lower one alone */, {2.2f, 0, 1}};
  for (const Case& c : cases) {
    clicks[0] = clicks[1] = 0;
    // Press and release each get a frame of their own, so the buttons can see the two changes
    // separately.
    ph::Input::InjectMouseButton(0, true, ScreenOf({c.x, 0, 0}));
    world->Step();
    ph::Input::InjectMouseButton(0, false, ScreenOf({c.x, 0, 0}));
    world->Step();
    EXPECT_EQ(clicks[0], c.low) << c.x;
    EXPECT_EQ(clicks[1], c.high) << c.x;
  }
}

TEST_F(Widgets, SmokeWhileAToyIsDragged) {
  TestProp* toy = Prop("train", {0, 0, 0});
  ph::Node* smokeNode = ph::Node::Create("Smoke", toy->GetNode());
  // Off from the start and with a rate of 0, so the active node and the rate of 20 seen later can
  // only come from the drag.
  smokeNode->SetActive(false);
  auto* smoke = smokeNode->AddComponent<ph::ParticleSystem>();
  smoke->rateOverTime = 0;
  toy->GetNode()->AddComponent<DragEffect>()->smoke_Part = smoke;
  world->Step();
  FingerScreen(0, TouchPhase::Began, ScreenOf({0, 0, 0}));
  EXPECT_TRUE(smokeNode->ActiveSelf());
  EXPECT_EQ(smoke->rateOverTime, 20);
  FingerScreen(0, TouchPhase::Ended, ScreenOf({0, 0, 0}));
  EXPECT_EQ(smoke->rateOverTime, 0);
  EXPECT_TRUE(smokeNode->ActiveSelf());  // the last puffs fade out
}

TEST_F(Widgets, MoversAndPulses) {
  // A mover whose finishing distance exceeds its start distance finishes in its first frame.
  ph::Node* star = ph::Node::Create("Star", room.Get());
  ph::Node* goal = ph::Node::Create("Goal", room.Get());
  goal->SetPosition({0.05f, 0, 0});
  Move_Star* m = star->AddComponent<Move_Star>();
  m->target_Tf = goal;
  int finished = 0;
  m->onMoveFinished.AddListener([&] { ++finished; }, m);
  world->Step();
  EXPECT_EQ(finished, 1);
  // Moving the goal away after the finish shows that finishing is final: the star neither follows
  // nor raises its listener again.
  goal->SetPosition({10, 0, 0});
  world->StepFrames(10);
  EXPECT_EQ(finished, 1);
  EXPECT_NEAR(star->Position().x, 0.05f, 1e-5f);  // it moves no more

  // A far one moves at its speed and never overshoots.
  ph::Node* comet = ph::Node::Create("Comet", room.Get());
  Move_Star* far = comet->AddComponent<Move_Star>();
  far->target_Tf = goal;
  world->StepFrames(15);  // 20 units a second: 5 after a quarter second
  EXPECT_NEAR(comet->Position().x, 5, 1e-3f);
  // The 5 units left need only a quarter of a second. The exact match afterwards shows that the
  // comet stops on the goal.
  world->StepSeconds(1);
  EXPECT_EQ(comet->Position(), goal->Position());

  // The pulse waits 2 s, then swings between 0.85 and 1.
  ph::Node* heart = ph::Node::Create("Heart", room.Get());
  heart->AddComponent<scale>();
  world->StepSeconds(1.9);
  EXPECT_EQ(heart->LocalScale(), (ph::Vector3{1, 1, 1}));
  // Started at opposite ends, so that the samples themselves have to push them out to the limits
  // of the swing.
  float lo = 1, hi = 0;
  // 300 frames are 5 s. The first few fall in the last tenth of a second of the wait, the rest
  // sample the swing once a frame, hence a tolerance and not equality.
  for (int i = 0; i < 300; ++i) {
    world->Step();
    lo = std::min(lo, heart->LocalScale().x);
    hi = std::max(hi, heart->LocalScale().x);
  }
  EXPECT_NEAR(lo, 0.85f, 0.011f);
  EXPECT_NEAR(hi, 1.0f, 0.011f);

  SetZPos::SetPos(goal);
  EXPECT_FLOAT_EQ(goal->Position().z, goal->Position().y);
}

}  // namespace
}  // namespace placetest
