// Furniture toggles: drawers, shelves and cupboards, lamps, the curtain and the sliding door, the
// things hidden in the apartment, toys and the mouths that eat.
#include "HomeTestSupport.h"
#include "props/DayNight.h"
#include "props/Gadgets.h"
#include "props/Toggles.h"
#include "props/Toys.h"
#include "shell/DontDestory.h"
#include "shell/MyEvent.h"

namespace placetest {
namespace {

using Toggles = HomeRoom;

TEST_F(Toggles, ADrawerSlidesAndShowsItsClosedPictureOnlyOnceShut) {
  MyCollButton* b = Button("Drawers", {0, 0, 0});
  ph::Node* n = b->GetNode();
  // The component is handed none of these three nodes, so it has to find them below its own node;
  // without them there is nothing to slide or swap.
  ph::Node* drawer = ph::Node::Create("Drawer", n);
  ph::Node* opened = ph::Node::Create("Opened", n);
  ph::Node* closed = ph::Node::Create("Closed", n);
  auto* d = n->AddComponent<OpenCloseDrawer>();
  // Set before the first step, so the drawer begins in the open state: the start-up must put it at
  // y -0.8 and show the open picture without playing a sound.
  d->isOpened = true;
  d->openStateLocalPos = {0, -0.8f, 0};
  world->StepSeconds(0.3);
  EXPECT_TRUE(Playing().empty()) << "no sound at start";
  EXPECT_TRUE(opened->ActiveSelf());
  EXPECT_FALSE(closed->ActiveSelf());
  EXPECT_NEAR(drawer->LocalPosition().y, -0.8f, 1e-4);

  Tap({0, 0, 0});
  EXPECT_TRUE(IsPlaying("closeChouTi"));
  // Two waits straddle the end of the slide: after 0.1 s the pictures must be unswapped, after 0.1
  // + 0.15 = 0.25 s the drawer is at y 0 and the swap is done.
  world->StepSeconds(0.1);
  EXPECT_FALSE(closed->ActiveSelf()) << "still sliding";
  world->StepSeconds(0.15);
  EXPECT_TRUE(closed->ActiveSelf());
  EXPECT_FALSE(opened->ActiveSelf());
  EXPECT_NEAR(drawer->LocalPosition().y, 0, 1e-4);

  // The last tap wins: opened again mid-slide, the closing slide's end does not shut it.
  Tap({0, 0, 0});
  EXPECT_TRUE(IsPlaying("openChouTi"));
  // Open, close, open, with only 0.05 s between taps, so each slide is cut short by the next. The
  // final 0.3 s is long enough for a leftover end of the closing slide to show itself as the
  // closed picture.
  world->StepSeconds(0.05);
  Tap({0, 0, 0});
  world->StepSeconds(0.05);
  Tap({0, 0, 0});
  world->StepSeconds(0.3);
  EXPECT_TRUE(d->isOpened);
  EXPECT_TRUE(opened->ActiveSelf());
  EXPECT_FALSE(closed->ActiveSelf());
  EXPECT_NEAR(drawer->LocalPosition().y, -0.8f, 1e-4);
}

TEST_F(Toggles, AClosedCupboardKeepsItsInsideOutOfReach) {
  MyCollButton* b = Button("Cupboard", {0, 3, 0});
  ph::Node* n = b->GetNode();
  ph::Node::Create("Closed", n);
  ph::Node* inside = ph::Node::Create("Opened", n);
  inside->AddComponent<ph::SpriteRenderer>();
  auto* shelf = n->AddComponent<OpenCloseShelf_Coll>();
  auto* sound = n->AddComponent<PlaySound_OpenCloseShelf>();
  sound->openSound = SoundType::openChouTi;
  sound->closeSound = SoundType::closeChouTi;
  Vessel* board = Container("Board", {3, 0, 0}, {2, 0.5f}, _MyTitleEnum::shelf, {{0, 0.2f, 0}});
  // The board has to stay at world (3, 0) although the cupboard sits at (0, 3), because the toy is
  // later dropped at (3, 1), just above it.
  board->GetNode()->SetParent(inside, true);
  TestProp* cup = Prop("Cup", {3, 0.5f, 0}, {0.5f, 0.5f});
  cup->GetNode()->SetParent(board->GetNode(), true);
  TestProp* toy = Prop("Toy", {-4, 0, 0}, {0.5f, 0.5f});
  // The toy may land on a shelf, so the first refused drop can only be due to the closed cupboard
  // and not to a title mismatch.
  toy->hitTitles = {_MyTitleEnum::shelf};
  world->Step();
  board->itemCount = 1;
  // Closed means the components are switched off: a disabled collider takes no touch or drop, a
  // disabled renderer draws nothing.
  EXPECT_FALSE(board->GetComponent<ph::Collider2D>()->Enabled());
  EXPECT_FALSE(inside->GetComponent<ph::SpriteRenderer>()->Enabled());

  Drag(cup->GetNode()->Position(), {-1, 0, 0});
  world->StepSeconds(1);
  EXPECT_EQ(cup->downs, 0) << "nothing inside can be taken";
  Drag(toy->GetNode()->Position(), {3, 1, 0});
  world->StepSeconds(1);
  EXPECT_NE(toy->GetNode()->Parent(), board->GetNode()) << "nothing goes in";

  Tap({0, 3, 0});
  EXPECT_TRUE(shelf->isOpened);
  EXPECT_TRUE(IsPlaying("openChouTi"));
  // The same drop as before, with only the tap in between, now ends with the toy as a child of the
  // board. The start point is read afresh because the refused drop may have left the toy
  // elsewhere.
  Drag(toy->GetNode()->Position(), {3, 1, 0});
  world->StepSeconds(1);
  EXPECT_EQ(toy->GetNode()->Parent(), board->GetNode());
  Drag(cup->GetNode()->Position(), {-1, 0, 0});
  EXPECT_EQ(cup->downs, 1);
  Tap({0, 3, 0});
  EXPECT_TRUE(IsPlaying("closeChouTi"));
}

TEST_F(Toggles, EachLampOffIsOneStepOfDarknessNeverBelowZero) {
  // The counter is static and outlives a test, so it is reset before any lamp exists.
  RoomDarkness::steps = 0;
  MyGlobalLight* overlay = MyGlobalLight::Instances();  // the dark overlay the player sees
  std::vector<ph::Node*> lights;
  for (int i = 0; i < 3; ++i) {
    MyCollButton* b = Button("Lamp" + std::to_string(i), {-4.0f + 4.0f * static_cast<float>(i), 0, 0});
    lights.push_back(ph::Node::Create("Light", b->GetNode()));
    b->GetNode()->AddComponent<OpenLight>();
  }
  world->Step();
  EXPECT_EQ(RoomDarkness::steps, 0) << "three lamps on at start brighten nothing below zero";
  for (int i = 0; i < 3; ++i) Tap({-4.0f + 4.0f * static_cast<float>(i), 0, 0});
  EXPECT_EQ(RoomDarkness::steps, 3);
  // endFade is the target and is right at once, 3 steps for 3 lamps off. Alpha() only gets there
  // over time, which is why it is read further down after a 0.3 s wait.
  EXPECT_NEAR(overlay->endFade, 3 * overlay->stepA, 1e-5f);
  EXPECT_TRUE(IsPlaying("clickLight"));
  for (ph::Node* l : lights) EXPECT_FALSE(l->ActiveSelf());
  Tap({-4, 0, 0});
  EXPECT_EQ(RoomDarkness::steps, 2);
  world->StepSeconds(0.3);
  EXPECT_NEAR(overlay->Alpha(), 2 * overlay->stepA, 1e-4f);
  EXPECT_TRUE(lights[0]->ActiveSelf());
  // Takes five steps away where two are left: 2 - 5 = -3 is held at 0. A negative count would
  // swallow the next lamps switched off.
  RoomDarkness::ChangeLight(false, 5);
  EXPECT_EQ(RoomDarkness::steps, 0);
}

TEST_F(Toggles, TheAnimatedLampTakesOneTapPerTransitionAndLeavesNoSpeedBehind) {
  RoomDarkness::steps = 0;
  std::string error;
  auto data = ph::ArmatureData::Parse(R"({"bones": [{"name": "lamp"}], "animations": [
      {"name": "on", "duration": 1}, {"name": "switch", "duration": 0.5}]})", "lamp", error);
  ASSERT_TRUE(data) << error;
  ph::Node* n = ph::Node::Create("Lamp", room.Get());
  auto* arm = ph::Node::Create("Anim", n)->AddComponent<ph::Armature>();
  arm->SetData(data);
  auto* lamp = n->AddComponent<OpenLightDB>();
  lamp->startAnimName = "on";
  // One 0.5 s clip serves both directions, and no closed animation is named, so the lamp has
  // nothing to play once it is off.
  lamp->toCloseName = lamp->toOpenName = "switch";
  lamp->openedName = "on";
  lamp->isOpenBackPlay = true;  // switching on plays the switch backwards
  world->Step();
  EXPECT_EQ(arm->LastAnimationName(), "on");

  // Both calls fall in the same frame. Were the second one taken, isOpen would be true again and
  // the darkness back at 0. The state and the step change at the tap, not at the end of the clip.
  lamp->PlayDBAmin();
  lamp->PlayDBAmin();  // too quick: ignored
  EXPECT_FALSE(lamp->isOpen);
  EXPECT_EQ(RoomDarkness::steps, 1);
  world->StepSeconds(0.6);
  // Off without a closed animation: the switch frozen at its start.
  ASSERT_TRUE(arm->GetState("switch"));
  EXPECT_FLOAT_EQ(arm->GetState("switch")->TimeScale(), 0);
  // The 0.6 s wait outlasts the 0.5 s switch, so the transition is over and the next tap counts.
  EXPECT_TRUE(lamp->isPlayDown);

  lamp->PlayDBAmin();
  EXPECT_FLOAT_EQ(arm->GetState("switch")->TimeScale(), -1);
  world->StepSeconds(0.6);
  EXPECT_TRUE(lamp->isOpen);
  EXPECT_EQ(RoomDarkness::steps, 0);
  ASSERT_TRUE(arm->GetState("on"));
  EXPECT_FLOAT_EQ(arm->GetState("on")->TimeScale(), 1) << "the fade-in does not inherit the backwards play";
  // Checks the clip's own time besides its scale: with the frozen scale of 0 carried over, it
  // would stand still and never pass 0.2 s.
  world->StepSeconds(0.3);
  EXPECT_GT(arm->GetState("on")->Time(), 0.2f);
}

TEST_F(Toggles, TheCurtainAndTheSlidingDoorIgnoreTapsWhileTheyMove) {
  MyCollButton* c = Button("Curtain", {-4, 0, 0});
  ph::Node* cOpened = ph::Node::Create("Opened", c->GetNode());
  ph::Node* cClosed = ph::Node::Create("Closed", c->GetNode());
  auto* curtain = c->GetNode()->AddComponent<PrincessToiletDoor>();
  MyCollButton* d = Button("Door", {4, 0, 0});
  ph::Node* dOpened = ph::Node::Create("Opened", d->GetNode());
  ph::Node* dClosed = ph::Node::Create("Closed", d->GetNode());
  // A closed position other than 0 shows that the door returns to where it was placed and not to
  // the origin.
  dClosed->SetLocalPosition({0.5f, 0, 0});
  auto* door = d->GetNode()->AddComponent<SportToiletDoor>();
  world->Step();
  EXPECT_FALSE(cOpened->ActiveSelf());
  EXPECT_FALSE(dOpened->ActiveSelf());

  Tap({-4, 0, 0});
  Tap({4, 0, 0});
  EXPECT_TRUE(IsPlaying("lianzi"));
  EXPECT_TRUE(IsPlaying("sports_Door"));
  // The second taps come 0.2 s into the movement and the checks at 0.6 s. If those taps had
  // counted, both would be closing or closed by then instead of open.
  world->StepSeconds(0.2);
  Tap({-4, 0, 0});  // both still moving
  Tap({4, 0, 0});
  world->StepSeconds(0.4);
  EXPECT_TRUE(curtain->isOpened);
  EXPECT_TRUE(cOpened->ActiveSelf());
  // The curtain opens by squeezing its closed cloth to a fifth of its width, while the door keeps
  // its size and moves along x.
  EXPECT_NEAR(cClosed->LocalScale().x, 0.2f, 1e-4);
  // forword is false with the door open and true again once it has shut, the reverse of the
  // curtain's isOpened.
  EXPECT_FALSE(door->forword);
  EXPECT_TRUE(dOpened->ActiveSelf());
  EXPECT_NEAR(dClosed->LocalPosition().x, SportToiletDoor::kOpenX, 1e-4);

  Tap({-4, 0, 0});
  Tap({4, 0, 0});
  world->StepSeconds(0.3);
  EXPECT_TRUE(cOpened->ActiveSelf()) << "shown until the curtain has closed";
  world->StepSeconds(0.3);
  EXPECT_FALSE(cOpened->ActiveSelf());
  EXPECT_NEAR(cClosed->LocalScale().x, 1, 1e-4);
  EXPECT_FALSE(dOpened->ActiveSelf());
  EXPECT_NEAR(dClosed->LocalPosition().x, 0.5f, 1e-4);
  EXPECT_TRUE(door->forword);
}

TEST_F(Toggles, ThingsHiddenInTheApartmentShowElsewhere) {
  ph::Node* sign = ph::Node::Create("Sign", room.Get());
  ph::Node* holder = ph::Node::Create("Holder", room.Get());
  // Inactive while it is put together, so the component wakes with objs already filled. No world
  // step comes before the first check: the hiding must happen in the activation itself.
  holder->SetActive(false);
  auto* hide = holder->AddComponent<HideInApartment>();
  hide->objs = {sign};
  holder->SetActive(true);
  EXPECT_FALSE(sign->ActiveSelf()) << "hidden before the first room entry";
  world->Step();
  // The room entry is only announced through the event, no scene is loaded. The sign must follow
  // each announcement, in both directions.
  MyEvent::Instances()->_LoadSceneDone(SceneNameType::Ice_Room);
  EXPECT_TRUE(sign->ActiveSelf());
  MyEvent::Instances()->_LoadSceneDone(SceneNameType::Apartment);
  EXPECT_FALSE(sign->ActiveSelf());
}

TEST_F(Toggles, AToyTiltsWhileHeldAndAMouthThatEatsPuffs) {
  ph::Node* n = ph::Node::Create("Ball", room.Get());
  n->SetPosition({-3, 0, 0});
  n->AddComponent<ph::BoxCollider>()->size = {0.8f, 0.8f, 20};
  Toys* toy = n->AddComponent<Toys>();
  toy->DragRotateZ = 30;
  world->Step();
  Finger(0, ph::TouchPhase::Began, {-3, 0, 0});
  world->StepSeconds(0.2);
  // DeltaAngle compares across full turns, so 30 and 390 degrees count as the same tilt.
  EXPECT_NEAR(ph::Mathf::DeltaAngle(0, n->LocalEulerAngles().z), 30, 1e-3);
  Finger(0, ph::TouchPhase::Ended, {-3, 0, 0});
  EXPECT_EQ(FingerCount(), 0);

  // A creature's mouth is no character's, yet food carried to it is eaten.
  ph::Node* dragon = ph::Node::Create("Dragon", room.Get());
  // Kept inactive until the title is set, so the mouth does not come alive under another title.
  dragon->SetActive(false);
  dragon->SetPosition({4, 1, 0});
  dragon->AddComponent<ph::BoxCollider>()->size = {1, 1, 20};
  dragon->AddComponent<MyTitle>()->Mytitle = _MyTitleEnum::character_Mouth;
  dragon->AddComponent<DragonMouth>();
  dragon->SetActive(true);
  Food* bun = MakeFood("Bun", FoodEnum::bread, {0, 1, 0});
  world->Step();
  Drag({0, 1, 0}, {4, 1, 0});
  EXPECT_TRUE(IsPlaying("CEEat"));
  EXPECT_FALSE(bun->This_Coll()->Enabled()) << "on its way down";
  dragon->SetActive(false);
  // Hiding the node must take its collider out of the shared table; an entry left there could
  // still be found as a target for food.
  EXPECT_EQ(DontDestory::AllTitleColl[_MyTitleEnum::character_Mouth].size(), 0u) << "a hidden mouth eats nothing";
}

TEST_F(Toggles, AnAnimatedMouthPlaysItsEatAndCrunchesWhenTheJawsClose) {
  std::string error;
  auto data = ph::ArmatureData::Parse(R"({"bones": [{"name": "jaw"}], "animations": [
      {"name": "idle", "duration": 1, "playTimes": 0}, {"name": "eat", "duration": 0.6}]})", "dragon", error);
  ASSERT_TRUE(data) << error;
  ph::Node* dragon = ph::Node::Create("Dragon", room.Get());
  dragon->SetActive(false);
  dragon->AddComponent<ph::BoxCollider2D>()->size = {1, 1};
  MyTitle* mouth = dragon->AddComponent<Vessel>();
  auto* arm = ph::Node::Create("Anim", dragon)->AddComponent<ph::Armature>();
  arm->SetData(data);
  auto* anim = dragon->AddComponent<PlayAnimRandom>();
  anim->startAnimName = "idle";
  anim->animNames = {"eat"};
  auto* eater = dragon->AddComponent<DragonMouthDB>();
  eater->eatAnimName = "eat";
  // The crunch is due 0.3 s into the 0.6 s bite. The checks fall at 0.2 s (eating, silent), 0.4 s
  // (crunch heard) and 1.0 s (bite over, idle again).
  eater->delayTime = 0.3f;
  dragon->SetActive(true);
  world->Step();
  // The event is raised by hand, so the timing starts here without any food or drag involved.
  mouth->onEatFood.Invoke();
  world->StepSeconds(0.2);
  EXPECT_EQ(arm->LastAnimationName(), "eat");
  EXPECT_FALSE(IsPlaying("CEEat")) << "the crunch waits for the jaws";
  world->StepSeconds(0.2);
  EXPECT_TRUE(IsPlaying("CEEat"));
  world->StepSeconds(0.6);
  EXPECT_EQ(arm->LastAnimationName(), "idle") << "back to its idle loop after the bite";
}

}  // namespace
}  // namespace placetest
