// The room gadgets on a real room tree: timed acts, blocked taps, the pieces props are put on.
#include "PropsTestSupport.h"

#include <functional>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenAnimation.h"
#include "props/Gadgets.h"
#include "props/SuiteShadow.h"
#include "painting/NumberPaint.h"
#include "shell/MyEvent.h"

namespace placetest {
namespace {

// Builds toys in a live room, activates them and steps the world at 60 frames a second to check
// how they answer taps, drags, riders and being switched off. The fixture supplies creatures whose
// animations have known lengths, so a test can tell from a frame count whether an act should still
// be running. Input arrives through Finger and Tap, or directly through a component's event or
// method. Results are read back from listener counters, button flags, transforms and renderers. A
// toy's fields are as a rule set while its node is inactive, so that they are in place when it
// starts.
class Gadgets : public KidRoom {
 protected:
  Gadgets() {
    std::string error;
    // The frame counts in the tests rest on these durations: jump takes 1 s, which is 60 frames,
    // while dance and open take 0.5 s, which is 30. Changing one here shifts the waits below.
    creature = ph::ArmatureData::Parse(R"({"bones": [{"name": "body"}], "animations": [
        {"name": "idle", "duration": 1, "playTimes": 0}, {"name": "jump", "duration": 1},
        {"name": "dance", "duration": 0.5}, {"name": "open", "duration": 0.5}]})",
                                       "creature", error);
    EXPECT_TRUE(creature) << error;
    // A fixed seed makes the random waits and choices repeat from run to run.
    ph::Random::InitState(7);
  }

  // An inactive node with an armature child and a tap collider; components are added, then it is activated.
  ph::Node* Creature(const std::string& name, ph::Vector3 at) {
    ph::Node* n = ph::Node::Create(name, room.Get());
    n->SetActive(false);
    n->SetPosition(at);
    n->AddComponent<ph::BoxCollider>()->size = {1.5f, 1.5f, 20};
    // The parsed data is shared by all creatures of a test, and the fixture keeps it alive for as
    // long as they exist.
    ph::Node::Create("Arm", n)->AddComponent<ph::Armature>()->SetData(creature);
    return n;
  }
  // Presses and releases at one point. Several tests check the outcome straight after it, without
  // a Step of their own, so a toy has to react within the tap itself.
  void Tap(ph::Vector3 at) {
    Finger(0, ph::TouchPhase::Began, at);
    Finger(0, ph::TouchPhase::Ended, at);
  }
  // Gives the name last played, which says nothing about whether that animation is still running.
  // Tests that need to know ask IsPlaying or look at the state's Time.
  static std::string Playing(ph::Node* n) { return n->GetComponentInChildren<ph::Armature>()->LastAnimationName(); }

  std::shared_ptr<ph::ArmatureData> creature;
};

TEST_F(Gadgets, TimedCreatureActsExactlyItsLoopsFromIdleOnlyAndComesBack) {
  ph::Node* n = Creature("Monkey", {0, 0, 0});
  auto* acts = n->AddComponent<PlayAnimRandomTime>();
  acts->startAnimName = "idle";
  acts->animNames = {"jump"};
  acts->randomPlay = true;
  acts->loopsTimes = 3;
  int targets = 0, backs = 0;
  acts->onTargetAnimPlay.AddListener([&] { ++targets; });
  acts->onAnimBackPlay.AddListener([&] { ++backs; });
  n->SetActive(true);
  world->Step();
  EXPECT_EQ(Playing(n), "idle");

  std::vector<int64_t> startFrames;
  bool tappedDuringAct = false;
  // Forty seconds is far more than three acts need, so a fourth one would show up in startFrames
  // if the loop limit did not hold.
  for (int f = 0; f < 60 * 40; ++f) {
    int before = targets;
    world->Step();
    // Comparing the counter before and after a single step pins the start of an act to its exact
    // frame.
    if (targets > before) startFrames.push_back(ph::Time::FrameCount());
    if (targets == 1 && !tappedDuringAct && Playing(n) == "jump") {
      tappedDuringAct = true;
      Tap({0, 0, 0});  // mid-act: nothing
      EXPECT_EQ(targets, 1);
    }
  }
  ASSERT_EQ(startFrames.size(), 3u);
  EXPECT_EQ(backs, 3);
  EXPECT_EQ(Playing(n), "idle");
  // each act 4..7 s after the previous one came back (the act itself lasts 1 s)
  for (size_t i = 1; i < startFrames.size(); ++i) {
    // The gap is measured from start to start and turned from frames into seconds: 300 frames
    // apart gives 5.0.
    const double gap = static_cast<double>(startFrames[i] - startFrames[i - 1]) / 60.0;
    EXPECT_GE(gap, 4.0);
    // The extra 0.1 s allows for six frames of rounding.
    EXPECT_LE(gap, 7.0 + 0.1);
  }
  // from idle a tap released on it acts
  Tap({0, 0, 0});
  // The three timed acts are used up by now, so this fourth one shows that loopsTimes does not
  // limit acts started by a tap.
  EXPECT_EQ(targets, 4);
  EXPECT_EQ(Playing(n), "jump");

  // a room shown again starts the acts again: for ever here, after a switch
  acts->loopsTimes = -1;
  // Switching the node off and on is what makes the component read the new loopsTimes and begin
  // its waits afresh.
  n->SetActive(false);
  world->Step();
  n->SetActive(true);
  world->StepSeconds(16);
  // Four acts were counted before the switch, so at least two more have to start within the 16 s.
  EXPECT_GE(targets, 6);
}

TEST_F(Gadgets, TappedCreatureIgnoresTapsUntilItsActEndsAndAFrozenRestStillWakes) {
  ph::Node* n = Creature("Frog", {0, 0, 0});
  n->AddComponent<MyCollButton>();
  auto* act = n->AddComponent<PlayAnimRandom>();
  act->startAnimName = "idle";
  act->animNames = {"jump", "dance"};
  int targets = 0, backs = 0;
  act->onTargetAnimPlay.AddListener([&] { ++targets; });
  act->onAnimBackPlay.AddListener([&] { ++backs; });
  n->SetActive(true);
  world->StepFrames(2);
  Tap({0, 0, 0});
  EXPECT_EQ(targets, 1);
  EXPECT_FALSE(act->isAnimFinished);
  const std::string chosen = act->lastAnimName;
  Tap({0, 0, 0});
  EXPECT_EQ(targets, 1);
  // Either choice is over by then: jump needs 60 frames and dance 30.
  world->StepFrames(70);
  EXPECT_EQ(backs, 1);
  EXPECT_TRUE(act->isAnimFinished);
  EXPECT_EQ(Playing(n), "idle");
  Tap({0, 0, 0});
  EXPECT_EQ(targets, 2);

  // frozen on its first act as it rests: the first tap performs, and the act moves
  ph::Node* m = Creature("Statue", {3, 0, 0});
  m->AddComponent<MyCollButton>();
  auto* statue = m->AddComponent<PlayAnimRandom>();
  statue->animNames = {"dance"};
  statue->isPause = true;
  m->SetActive(true);
  world->StepFrames(5);
  auto* arm = m->GetComponentInChildren<ph::Armature>();
  ASSERT_NE(arm->GetState("dance"), nullptr);
  // The freeze is a speed of 0 on the animation's own state, so the state exists but its time
  // stays at 0.
  EXPECT_EQ(arm->GetState("dance")->TimeScale(), 0.0f);
  EXPECT_EQ(arm->GetState("dance")->Time(), 0.0f);
  Tap({3, 0, 0});
  EXPECT_EQ(arm->timeScale, 1.0f);  // frozen on its own state only
  world->StepFrames(2);
  // The time can only grow if the tap gave the state its speed back. Merely starting the act and
  // counting it would leave the statue still.
  EXPECT_GT(arm->GetState("dance")->Time(), 0.0f);
  // Together with the two frames above this outlasts the 30 frames of dance.
  world->StepFrames(40);
  EXPECT_TRUE(statue->isAnimFinished);

  // switched off while waiting to act: it takes taps again once back
  act->delayTime = 1;
  // The frog's second act began before the statue was made. With these 60 frames it has had 107,
  // enough for either animation, so the next tap finds it at rest.
  world->StepFrames(60);
  Tap({0, 0, 0});
  // With a delay the toy already counts as busy from the tap on, although the animation itself
  // starts a second later.
  EXPECT_FALSE(act->isAnimFinished);
  n->SetActive(false);
  // Ninety frames pass the 1 s delay, so a wait that survived the switch-off would have come due
  // here.
  world->StepFrames(90);
  n->SetActive(true);
  world->Step();
  EXPECT_TRUE(act->isAnimFinished);
  Tap({0, 0, 0});
  world->StepFrames(62);
  // The count was 2 before the interrupted tap. Exactly 3 means that the dropped wait never
  // performed and that only the last tap did, after its delay of 60 frames.
  EXPECT_EQ(targets, 3);
}

TEST_F(Gadgets, OpenCloseToyPlaysForwardThenBackwardOneTapAtATime) {
  ph::Node* n = Creature("Box", {0, 0, 0});
  auto* item = n->AddComponent<TouchItem>();
  auto* fb = n->AddComponent<PlayDBAnimFB>();
  fb->animName = "open";
  std::vector<bool> finished;
  fb->onAnimFinished.AddListener([&](bool f) { finished.push_back(f); });
  n->SetActive(true);
  world->Step();
  auto* arm = n->GetComponentInChildren<ph::Armature>();
  // The click event is raised directly, so no finger or collider takes part in this test.
  item->MyOnTouchClick.Invoke();
  EXPECT_EQ(arm->timeScale, 1.0f);
  item->MyOnTouchClick.Invoke();  // ignored while it plays
  // The first click has already turned the flag to false. Had the second been accepted, it would
  // have turned it back to true.
  EXPECT_FALSE(fb->isForword);
  world->StepFrames(40);
  item->MyOnTouchClick.Invoke();
  world->StepFrames(3);
  // backwards on its own state from the end; the armature's speed is left alone
  ASSERT_NE(arm->GetState("open"), nullptr);
  EXPECT_EQ(arm->GetState("open")->TimeScale(), -1.0f);
  // Playing back from the end at 0.5 s, three frames lead to about 0.45 s. A state started from 0
  // would fail here.
  EXPECT_GT(arm->GetState("open")->Time(), 0.4f);
  EXPECT_EQ(arm->timeScale, 1.0f);
  world->StepFrames(40);
  // The opening run reports false and the closing run true, so the value tells which way the next
  // click will play. Two entries also prove that the ignored click finished nothing.
  EXPECT_EQ(finished, (std::vector<bool>{false, true}));
  EXPECT_TRUE(fb->isPlayDone);
  // and the next opening runs forwards again at normal speed
  item->MyOnTouchClick.Invoke();
  world->StepFrames(3);
  EXPECT_EQ(arm->GetState("open")->TimeScale(), 1.0f);
  // Three frames forward from the start is about 0.05 s.
  EXPECT_LT(arm->GetState("open")->Time(), 0.1f);
}

TEST_F(Gadgets, DragToysPerformWhileHeldAndAnswerWhenPutDown) {
  ph::Node* a = Creature("Jelly", {-3, 0, 0});
  auto* jelly = a->AddComponent<Bopu_DragPlayAnim>();
  jelly->dragAnimNames = {"dance"};
  jelly->putAnimNames = {"jump"};
  ph::Node* b = Creature("Duck", {3, 0, 0});
  auto* duck = b->AddComponent<Fix_SoundToy>();
  duck->animName = "jump";
  a->SetActive(true);
  b->SetActive(true);
  world->StepFrames(2);

  Finger(0, ph::TouchPhase::Began, {-3, 0, 0});
  world->StepFrames(2);
  EXPECT_EQ(Playing(a), "dance");
  Finger(0, ph::TouchPhase::Moved, {-2, 1, 0}, 2);
  Finger(0, ph::TouchPhase::Ended, {-2, 1, 0});
  // The answer starts on the release itself, with no further step in between.
  EXPECT_EQ(Playing(a), "jump");
  EXPECT_FALSE(jelly->canMove);  // still a toy: it lets go like one

  auto* arm = b->GetComponentInChildren<ph::Armature>();
  Finger(1, ph::TouchPhase::Began, {3, 0, 0});
  // Ten frames are only a sixth of jump's length, so the release comes while the animation is
  // still running.
  world->StepFrames(10);
  ASSERT_NE(arm->GetState("jump"), nullptr);
  EXPECT_TRUE(arm->IsPlaying("jump"));
  Finger(1, ph::TouchPhase::Ended, {3, 0, 0});
  world->StepFrames(2);
  EXPECT_FALSE(arm->IsPlaying());
  // Letting go stops the toy and parks it one animation frame into jump rather than at time 0. At
  // a frame rate of 25, for example, that would be 0.04 s.
  EXPECT_NEAR(arm->GetState("jump")->Time(), 1.0f / creature->frameRate, 1e-4f);
}

TEST_F(Gadgets, KeptBouncesBlockTapsOnEveryRestartAndCycleLightsStopWithTheRoom) {
  ph::Node* pot = ph::Node::Create("Pot", room.Get());
  pot->SetActive(false);
  pot->AddComponent<ph::BoxCollider>()->size = {1.5f, 1.5f, 20};
  auto* button = pot->AddComponent<MyCollButton>();
  auto* flower = pot->AddComponent<Ins_FlowerFloot>();
  flower->downY = -0.3f;
  flower->upY = 0.5f;
  pot->SetActive(true);
  world->Step();
  for (int round = 0; round < 3; ++round) {
    Tap({0, 0, 0});
    world->Step();
    EXPECT_FALSE(button->canClick) << round;
    world->StepFrames(30);
    Tap({0, 0, 0});  // mid-bounce: no restart, so it rests 2 s after the first tap
    // From the first tap this makes 1 + 30 + 92 = 123 frames, just past the 2 s of the bounce. A
    // restart by the second tap, at frame 31, would keep the button blocked until about frame 151.
    world->StepFrames(92);
    EXPECT_TRUE(button->canClick) << round;
    // The bounce has to end at the height it started from, or the pot would drift from round to
    // round.
    EXPECT_NEAR(pot->LocalPosition().y, 0.0f, 1e-4f);
  }

  ph::Node* lights = ph::Node::Create("Lights", room.Get());
  lights->SetActive(false);
  lights->SetPosition({4, 0, 0});
  lights->AddComponent<ph::BoxCollider>()->size = {1.5f, 1.5f, 20};
  auto* party = lights->AddComponent<Bopu_ColorLight>();
  for (int i = 0; i < 3; ++i) {
    ph::Node* l = ph::Node::Create("L" + std::to_string(i), lights);
    l->SetActive(false);
    party->light_Objs.emplace_back(l);
  }
  lights->SetActive(true);
  world->Step();
  auto shown = [&] {
    // One digit for each light in list order, 1 for lit, so a whole pattern is compared at once.
    std::string s;
    for (auto& l : party->light_Objs) s += l->ActiveSelf() ? '1' : '0';
    return s;
  };
  Tap({4, 0, 0});
  // The index moves on before a light is shown, so the first tap lights the second one. Thirty
  // frames later it is the third, and then the row wraps round to the first.
  EXPECT_EQ(shown(), "010");
  world->StepFrames(30);
  EXPECT_EQ(shown(), "001");
  world->StepFrames(30);
  EXPECT_EQ(shown(), "100");
  // The parent is switched off here, not the lights' own node, as happens when a room is left.
  room->SetActive(false);
  world->Step();
  room->SetActive(true);
  world->Step();
  EXPECT_EQ(shown(), "000");
  EXPECT_FALSE(party->isPlaying);
  Tap({4, 0, 0});  // the first tap after coming back switches it on again
  EXPECT_TRUE(party->isPlaying);
}

TEST_F(Gadgets, MineCartStaysOnItsRailsAndItsWheelsTurnOnlyBetweenTheEnds) {
  ph::Node* left = ph::Node::Create("RailL", room.Get());
  left->SetPosition({-3, 0, 0});
  ph::Node* right = ph::Node::Create("RailR", room.Get());
  right->SetPosition({3, 0, 0});
  ph::Node* cart = ph::Node::Create("Cart", room.Get());
  cart->SetActive(false);
  // The cart stands at y -1 while the rail nodes are at y 0. Its own starting height is the one it
  // keeps, and the rails supply only the limits in x.
  cart->SetPosition({0, -1, 0});
  cart->AddComponent<ph::BoxCollider>()->size = {1.5f, 1, 20};
  // The wheels are not assigned to the component below, so it has to find them for itself.
  ph::Node* wl = ph::Node::Create("WheelL", cart);
  ph::Node* wr = ph::Node::Create("WheelR", cart);
  auto* kc = cart->AddComponent<KuangChe>();
  kc->left_Tf = left;
  kc->right_Tf = right;
  kc->wheelRotate = 90;
  cart->SetActive(true);
  world->Step();

  Finger(0, ph::TouchPhase::Began, {0, -1, 0});
  Finger(0, ph::TouchPhase::Moved, {1, 0.5f, 0}, 2);
  EXPECT_NEAR(cart->Position().x, 1.0f, 0.05f);
  EXPECT_NEAR(cart->Position().y, -1.0f, 1e-5f);  // off the rails in y: back on them
  const float turned = wl->LocalEulerAngles().z;
  // The wheels turn by wheelRotate degrees for each unit travelled, clockwise when going right: 1
  // unit gives -90. DeltaAngle is needed because the same angle may be read back as 270.
  EXPECT_NEAR(ph::Mathf::DeltaAngle(0, turned), -90.0f, 5.0f);
  EXPECT_EQ(wr->LocalRotation(), wl->LocalRotation());
  Finger(0, ph::TouchPhase::Moved, {8, -1, 0}, 2);
  EXPECT_FLOAT_EQ(cart->Position().x, 3.0f);  // pinned at the right end
  const float atEnd = wl->LocalEulerAngles().z;
  Finger(0, ph::TouchPhase::Moved, {9, -1, 0}, 2);
  EXPECT_FLOAT_EQ(cart->Position().x, 3.0f);
  // The finger went from 8 to 9 but the cart stayed at 3. The wheels follow the distance the cart
  // really moves, not the finger.
  EXPECT_NEAR(wl->LocalEulerAngles().z, atEnd, 1e-3f);  // no turning at the end
  Finger(0, ph::TouchPhase::Moved, {-9, -1, 0}, 2);
  EXPECT_FLOAT_EQ(cart->Position().x, -3.0f);
  Finger(0, ph::TouchPhase::Ended, {-9, -1, 0});
  EXPECT_FALSE(kc->canMove);
}

TEST_F(Gadgets, BranchHoldsACharacterByItsRightHandUntilItIsTakenDown) {
  Vessel* branch = Container<TreePoint>("Branch", {0, 2, 0}, {2, 1}, _MyTitleEnum::rock, {{0, -0.5f, 0}});
  Character* kid = Kid("Kid", {5, -1, 0});
  world->StepFrames(2);
  // Container hands back a Vessel pointer. The cast holds because the node was built with
  // TreePoint as its type.
  auto* tp = static_cast<TreePoint*>(branch);
  branch->InVessel(kid->GetNode());
  // The arm goes up with a delay, so the hand and the angle are checked only after 40 frames.
  world->StepFrames(40);
  ASSERT_EQ(tp->chara_InVessel.size(), 1u);
  EXPECT_FALSE(kid->rArm_Hand->canHold);
  EXPECT_NEAR(ph::Mathf::DeltaAngle(0, kid->GetNode()->Find("RArm")->LocalEulerAngles().z), 80.0f, 0.5f);
  EXPECT_TRUE(kid->GetNode()->Position() == branch->GetNode()->GetChild(0)->Position());

  // leaving the room frees the hand for the tray; coming back grips again
  MyEvent::Instances()->_GetMyData();
  EXPECT_TRUE(kid->rArm_Hand->canHold);
  MyEvent::Instances()->_LoadSceneDone(SceneNameType::Apartment);
  EXPECT_FALSE(kid->rArm_Hand->canHold);

  branch->TakeOut(kid->GetNode());
  // The test moves the kid back under the room itself after TakeOut. The second argument keeps its
  // place in the world.
  kid->GetNode()->SetParent(room.Get(), true);
  EXPECT_TRUE(kid->rArm_Hand->canHold);
  EXPECT_TRUE(tp->chara_InVessel.empty());

  // taken down at once: the delayed arm does not block the hand again
  branch->InVessel(kid->GetNode());
  world->Step();
  branch->TakeOut(kid->GetNode());
  // Gives a leftover delayed raise time to fire, which would block the hand again.
  world->StepFrames(30);
  EXPECT_TRUE(kid->rArm_Hand->canHold);
}

TEST_F(Gadgets, HoopLetsABallThroughToTheFloorAndGivesItsPlaceBack) {
  Vessel* hoop = Container<Vessel>("Hoop", {0, 2, 0}, {1.5f, 1}, _MyTitleEnum::rock, {{0, -0.8f, 0}});
  hoop->GetNode()->AddComponent<Basketry>();
  TestProp* ball = Prop("Ball", {0, 3, 0}, {0.5f, 0.5f});
  int removed = 0;
  hoop->onChildRemoved.AddListener([&](ph::Node*) { ++removed; });
  world->StepFrames(2);
  // The count is compared with its starting value, so the test does not depend on what the hoop
  // holds at first.
  const int before = hoop->itemCount;
  hoop->InVessel(ball->GetNode());
  EXPECT_EQ(hoop->itemCount, before + 1);
  world->StepFrames(10);
  EXPECT_EQ(ball->GetNode()->Parent(), hoop->GetNode());
  // The ball is still held after 10 frames and must be out after 25, which brackets the time it
  // hangs in the hoop.
  world->StepFrames(15);
  EXPECT_EQ(hoop->itemCount, before);
  // Exactly one notice: a second removal on the way down would be counted here.
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(ball->GetNode()->Parent(), room.Get());
  world->StepFrames(120);
  EXPECT_NEAR(ball->GetNode()->Position().y, MyGroundLine::Instances()->PointFromGround(ball->GetNode()->Position()), 0.3f);
}

TEST_F(Gadgets, FloatingStoneRisesWithItsRiderBobsAndSinksWhenLeft) {
  Vessel* slab = Container<Vessel>("Stone", {0, -1, 0}, {2, 1}, _MyTitleEnum::rock, {{0, 0.3f, 0}});
  slab->putInEase = ph::Ease::Unset;
  ph::Node* stone = ph::Node::Create("FloatStone", slab->GetNode());
  stone->SetActive(false);
  auto* fs = slab->GetNode()->AddComponent<Dining_FloatStone>();
  TestProp* kid = Prop("Kid", {0, 0, 0});
  world->StepFrames(2);
  slab->InVessel(kid->GetNode());
  world->StepFrames(30);
  EXPECT_TRUE(stone->ActiveSelf());
  // The rise takes 1.325 / 0.6, about 2.2 s or 133 frames. With the 30 frames above, 180 have
  // passed, so the slab is already bobbing.
  world->StepFrames(150);  // 1.325 units at 0.6 a second, then bobbing
  EXPECT_GE(slab->GetNode()->LocalPosition().y, fs->floatY - 1e-3f);
  // The bobbing goes upwards from floatY by at most 0.6 and never below it, hence the two
  // one-sided limits.
  EXPECT_LE(slab->GetNode()->LocalPosition().y, fs->floatY + 0.6f + 1e-3f);
  slab->TakeOut(kid->GetNode());
  kid->GetNode()->SetParent(room.Get(), true);
  world->StepFrames(150);
  // It returns to the height it had at the start, and the stone that the rider made visible is
  // hidden again.
  EXPECT_NEAR(slab->GetNode()->LocalPosition().y, fs->startLocalY, 1e-4f);
  EXPECT_FALSE(stone->ActiveSelf());
}

TEST_F(Gadgets, BarnDoorsSlideOpenAndShutAndTheInsideHidesOnceShut) {
  ph::Node* barn = ph::Node::Create("Barn", room.Get());
  barn->SetActive(false);
  barn->AddComponent<ph::BoxCollider>()->size = {3, 3, 20};
  ph::Node* l = ph::Node::Create("DoorL", barn);
  ph::Node* r = ph::Node::Create("DoorR", barn);
  // No field gives the shut positions. The doors come back to where they stand now, so these must
  // be set before the barn is activated.
  l->SetLocalPosition({-0.5f, 0, 0});
  r->SetLocalPosition({0.5f, 0, 0});
  ph::Node* inside = ph::Node::Create("Opened", barn);
  barn->AddComponent<MyCollButton>();
  auto* b = barn->AddComponent<Rest_SpaceBarn>();
  b->leftDoor = l;
  b->rightDoor = r;
  b->left_OpenPos = {-1.5f, 0, 0};
  b->right_OpenPos = {1.5f, 0, 0};
  barn->SetActive(true);
  world->Step();
  EXPECT_FALSE(inside->ActiveSelf());
  Tap({0, 0, 0});
  // The inside appears with the tap, before the doors have moved, because it is seen through the
  // widening gap.
  EXPECT_TRUE(inside->ActiveSelf());
  world->StepFrames(40);
  EXPECT_EQ(l->LocalPosition(), ph::Vector3(-1.5f, 0, 0));
  EXPECT_EQ(r->LocalPosition(), ph::Vector3(1.5f, 0, 0));
  Tap({0, 0, 0});
  // Ten frames are too few for the doors to meet, so the next tap catches them half shut.
  world->StepFrames(10);
  EXPECT_TRUE(inside->ActiveSelf());  // shown until the doors meet
  Tap({0, 0, 0});                     // and again, mid-way: they open again from where they are
  EXPECT_TRUE(b->isOpened);
  world->StepFrames(40);
  Tap({0, 0, 0});
  world->StepFrames(40);
  EXPECT_EQ(r->LocalPosition(), ph::Vector3(0.5f, 0, 0));
  EXPECT_FALSE(inside->ActiveSelf());
}

TEST_F(Gadgets, SlideRideCarriesTheRiderDownAndARoomSwitchedOffLetsItOff) {
  ph::Node* slide = ph::Node::Create("Slide", room.Get());
  slide->SetActive(false);
  slide->SetPosition({0, 1, 0});
  slide->AddComponent<ph::BoxCollider2D>()->size = {3, 3};
  ph::Node* seat = ph::Node::Create("Seat", slide);
  auto* ride = seat->AddComponent<ph::TweenAnimation>();
  ride->type = ph::TweenAnimation::Type::Path;
  ride->path = {{-1, 1, 0}, {0, 0, 0}, {1.5f, -1, 0}};
  ride->duration = 1;
  ride->id = "huati1";
  // The ride must wait for PlayHuati. Playing by itself, the seat would leave the top without a
  // rider.
  ride->autoPlay = false;
  auto* huati = slide->AddComponent<HuaTi>();
  huati->fromRotateZ = 10;
  huati->toRotateZ = -30;
  // Same length as the path animation above. The waits of 30 and 62 frames below count on a ride
  // of 1 s.
  huati->HuaTiTime = 1;
  TestProp* kid = Prop("Kid", {0, 3, 0});
  slide->SetActive(true);
  world->Step();

  huati->PlayHuati(kid->GetNode());
  // During the ride both colliders are off, the rider's and the slide's, so neither can be touched
  // halfway down.
  EXPECT_FALSE(kid->This_Coll()->Enabled());
  EXPECT_FALSE(slide->GetComponent<ph::BoxCollider2D>()->Enabled());
  world->StepFrames(30);
  EXPECT_EQ(kid->GetNode()->Parent(), seat);
  EXPECT_LT(seat->LocalPosition().x, 1.0f);
  EXPECT_GT(seat->LocalPosition().x, -1.0f);
  // Makes 62 frames in all, two more than the ride takes.
  world->StepFrames(32);
  EXPECT_EQ(kid->GetNode()->Parent(), room.Get());
  EXPECT_TRUE(kid->This_Coll()->Enabled());
  EXPECT_TRUE(slide->GetComponent<ph::BoxCollider2D>()->Enabled());
  EXPECT_EQ(seat->LocalPosition(), ph::Vector3(-1, 1, 0));  // rewound for the next rider

  huati->PlayHuati(kid->GetNode());
  world->StepFrames(20);
  room->SetActive(false);
  // No step lies between switching the room off and these checks, so the rider has to be let off
  // within SetActive itself.
  EXPECT_FALSE(huati->Riding());
  EXPECT_TRUE(kid->This_Coll()->Enabled());
  EXPECT_EQ(kid->GetNode()->Parent(), room.Get());
  room->SetActive(true);
}

TEST_F(Gadgets, TapToysBlockTapsExactlyUntilTheyComeToRest) {
  // Each toy: how it is built, and how long after the tap it takes taps again (seconds).
  struct Toy {
    const char* name;
    float restsAfter;
    // Returns the button whose canClick is watched. Ice_Fire and Ice_Telephone are buttons
    // themselves, while the telescope and the football need a separate one on the same node.
    std::function<MyCollButton*(ph::Node*)> build;
  };
  const std::vector<Toy> toys = {
      {"Telescope", 2.5f, [](ph::Node* n) {
         ph::Node::Create("Tube", n);
         auto* b = n->AddComponent<MyCollButton>();
         n->AddComponent<Telescope>();
         return b;
       }},
      {"Fire", 3.8f, [](ph::Node* n) {
         auto* f = n->AddComponent<Ice_Fire>();
         f->firePar = ph::Node::Create("Flame", n);
         return f;
       }},
      {"Phone", 1.2f, [](ph::Node* n) {
         auto* p = n->AddComponent<Ice_Telephone>();
         p->phone_Handle = ph::Node::Create("Handle", n);
         return p;
       }},
      {"Football", 1.0f, [](ph::Node* n) {
         auto* b = n->AddComponent<MyCollButton>();
         auto* t = n->AddComponent<TableFootball>();
         for (int i = 0; i < 3; ++i) t->rens.emplace_back(ph::Node::Create("Rod" + std::to_string(i), n));
         return b;
       }},
  };
  for (const Toy& toy : toys) {
    ph::Node* n = ph::Node::Create(toy.name, room.Get());
    n->SetActive(false);
    n->AddComponent<ph::BoxCollider>()->size = {1.5f, 1.5f, 20};
    MyCollButton* button = toy.build(n);
    n->SetActive(true);
    world->Step();
    Tap({0, 0, 0});
    EXPECT_FALSE(button->canClick) << toy.name;
    // the football's rods start up to 0.5 s late: it rests between 1 and 1.5 s
    const float slack = std::string(toy.name) == "Football" ? 0.5f : 0.0f;
    world->StepSeconds(toy.restsAfter - 0.1f);
    if (slack == 0.0f) {
      EXPECT_FALSE(button->canClick) << toy.name;
    }
    // The two waits straddle the moment of rest: the telescope is checked at 2.4 s and 2.6 s. The
    // football is checked once, at 0.9 + 0.7 = 1.6 s, after its latest rest.
    world->StepSeconds(0.2f + slack);
    EXPECT_TRUE(button->canClick) << toy.name;
    // All toys are built at the same spot, so the old one must be gone before the next is tapped.
    ph::Destroy(n);
    world->Step();
  }
}

TEST_F(Gadgets, RobotBlinksForAFifthOfASecondEveryFewSeconds) {
  ph::Node* robot = ph::Node::Create("Robot", room.Get());
  robot->SetActive(false);
  auto* eye = ph::Node::Create("Eye", robot)->AddComponent<ph::SpriteRenderer>();
  auto open = std::make_shared<ph::Sprite>(), shut = std::make_shared<ph::Sprite>();
  eye->sprite = open;
  auto* blink = robot->AddComponent<Fix_RobotBlink>();
  blink->eye_SR = eye;
  blink->closeEye_Spr = shut;
  robot->SetActive(true);
  std::vector<int> closedFor, openFor;
  int run = 0;
  bool wasShut = false;
  for (int f = 0; f < 60 * 60; ++f) {
    world->Step();
    // Sprites are compared by pointer, so two separate empty ones are enough to tell open from
    // shut.
    const bool isShut = eye->sprite == shut;
    if (isShut != wasShut) {
      (wasShut ? closedFor : openFor).push_back(run);
      run = 0;
      wasShut = isShut;
    }
    ++run;
  }
  // The longest cycle is about 265 frames, so 3600 frames hold at least 13 of them.
  ASSERT_GE(closedFor.size(), 10u);
  for (int frames : closedFor) EXPECT_NEAR(frames, 12, 1);
  // switched off mid-blink: it opens its eye and blinks on once back
  while (eye->sprite != shut) world->Step();
  robot->SetActive(false);
  robot->SetActive(true);
  EXPECT_EQ(eye->sprite, open);
  const size_t blinks = closedFor.size();
  for (int f = 0; f < 60 * 10; ++f) {
    world->Step();
    if (eye->sprite == shut) {
      // The 0 is only a marker that a blink came. The lengths were checked above, so it upsets
      // nothing.
      closedFor.push_back(0);
      break;
    }
  }
  EXPECT_GT(closedFor.size(), blinks);
  // Skips the first open run, which begins with the activation and not after a blink.
  for (size_t i = 1; i < openFor.size(); ++i) {
    EXPECT_GE(openFor[i], 11);            // 0.2 s open after every blink
    EXPECT_LE(openFor[i], 12 + 4 * 60 + 1);  // plus at most 4 s of waiting
  }
}

TEST_F(Gadgets, SuiteShadowShowsTheFurnitureOncePaintedAndCountsPaintingVisits) {
  ph::Node* sofa = ph::Node::Create("Sofa", room.Get());
  sofa->SetActive(false);
  auto* sofaPicture = sofa->AddComponent<ph::SpriteRenderer>();
  ph::Node* shadow = ph::Node::Create("Sofa1", sofa);
  auto* shadowPicture = shadow->AddComponent<ph::SpriteRenderer>();
  shadow->AddComponent<ph::BoxCollider>()->size = {2, 1, 20};
  shadow->AddComponent<MyCollButton>();
  auto* suite = shadow->AddComponent<SuiteShadow>();
  std::string asked;
  // The hook is static and captures a local by reference, so it has to be cleared before the test
  // ends.
  SuiteShadow::startPaint = [&](const std::string& s, SceneNameType) { asked = s; };
  sofa->SetActive(true);
  world->Step();
  EXPECT_EQ(suite->suiteName, "Sofa1");
  // Only the picture is turned off, not the sofa's node. The shadow is a child of that node and
  // would vanish with it.
  EXPECT_FALSE(sofaPicture->Enabled());
  EXPECT_TRUE(shadowPicture->Enabled());

  MyDataInfo& record = SaveReadInfo::Instances()->DataInfo();
  // The record is shared, so the visit is checked as an increase and not as a fixed number.
  const int visits = record.InPaintSceneTimes;
  Tap({0, 0, 0});
  EXPECT_EQ(record.InPaintSceneTimes, visits + 1);
  EXPECT_EQ(asked, "Sofa1");

  // painted: shown again, the furniture stands and the silhouette is gone (and takes no taps)
  record.unlockSuites.TryAdd(SceneNameType::Apartment, {});
  record.unlockSuites.Get(SceneNameType::Apartment)->push_back("Sofa1");
  // The list of painted suites is read when the node is enabled, so the new entry takes effect
  // only after this switch.
  sofa->SetActive(false);
  sofa->SetActive(true);
  EXPECT_TRUE(sofaPicture->Enabled());
  EXPECT_FALSE(shadowPicture->Enabled());
  EXPECT_FALSE(shadow->GetComponent<ph::BoxCollider>()->Enabled());
  SuiteShadow::startPaint = nullptr;
}

TEST_F(Gadgets, AJustPaintedSuiteIsRevealedOnceWithThePraise) {
  ph::Node* bed = ph::Node::Create("Bed", room.Get());
  bed->AddComponent<ph::SpriteRenderer>();
  bed->SetActive(false);
  ph::Node* shadow = ph::Node::Create("pri3", room.Get());
  shadow->SetActive(false);
  shadow->SetPosition({30, 0, 0});  // beyond the room's right end: the camera stops at the limit
  auto* shadowPicture = shadow->AddComponent<ph::SpriteRenderer>();
  shadow->AddComponent<ph::BoxCollider>()->size = {2, 1, 20};
  shadow->AddComponent<SuiteShadow>()->unlockSuite = bed;
  SaveReadInfo::Instances()->DataInfo().unlockSuites[SceneNameType::Apartment] = {"pri1", "pri2", "pri3"};
  // Names the suite that has just been painted. Enabling the matching shadow uses it up, which is
  // why the reveal cannot happen twice.
  NumberPaint::Instances()->paintFinishedSuite = "pri3";
  shadow->SetActive(true);
  EXPECT_EQ(NumberPaint::Instances()->paintFinishedSuite, "");
  EXPECT_TRUE(bed->ActiveSelf());
  // The bed is switched on at once but with scale 0, ready to grow during the following frames.
  EXPECT_FLOAT_EQ(bed->LocalScale().x, 0);
  EXPECT_FALSE(shadowPicture->Enabled());
  // The view's right edge stops at x 20 although the shadow is at 30. With a half width of 8, for
  // example, the camera would stand at 12.
  EXPECT_NEAR(ph::Camera::Main()->GetNode()->Position().x, 20 - DontDestory::Instances()->HalfScreenWidth_World(), 0.01f);
  // the third suite of the room: the voice first (no clip here, so the praise at once)
  world->StepFrames(60 * 2);
  EXPECT_FALSE(shadow->ActiveSelf());
  EXPECT_FLOAT_EQ(bed->LocalScale().x, 1);
  // shown again later: stays revealed, nothing replayed
  room->SetActive(false);
  room->SetActive(true);
  EXPECT_TRUE(bed->ActiveSelf());
  EXPECT_FLOAT_EQ(bed->LocalScale().x, 1);
}

}  // namespace
}  // namespace placetest
