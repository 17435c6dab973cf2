// Liquids and cooking appliances: drinking, filling and pouring, the stove's steam, the tap and its
// puddle, and the mop.
#include <cmath>

#include "HomeTestSupport.h"
#include "platform/anim/ParticleSystem.h"
#include "props/Appliances.h"
#include "shell/FindHelper.h"
#include "shell/MyEvent.h"

namespace placetest {
namespace {

// Builds small rooms of cups, machines, slots and tools from bare nodes and colliders, plays
// touches and elapsed time into them, and checks the state they end up in. The fixture writes the
// steam template first, because the stove and oven tests count steam as particle systems found
// below an item. Each test closes its setup with a world step before it acts, so the components
// have started by then. After that, simulated fingers or direct calls to a slot's InVessel and
// TakeOut drive the props. Many waits are chosen to fall just before or after a timed check, turn
// or fade, so they depend on the props' timings.
class Appliances : public HomeRoom {
 protected:
  Appliances() {
    // The pot steam the appliances make.
    WriteFile(assets_ / "Resources" / "Effect" / "Hotsmoke.template.json",
              R"({"name": "HotSmoke", "components": [{"type": "ParticleSystem", "fields": {"rateOverTime": 10}}]})");
    // The cache goes after the file is written, so the lookup below reads this template and not a
    // result remembered from before it existed.
    ph::Resources::ClearCache();
    EXPECT_TRUE(hub->HotSmoke_Effect());
  }

  // A cup of the water kind with a hidden-or-shown "water" and "coffee".
  Cup* MakeCup(const std::string& name, ph::Vector3 at, bool full, bool withWater = true, bool withCoffee = true) {
    ph::Node* n = ph::Node::Create(name, room.Get());
    // The node stays inactive until its colliders, children and isEmpty are in place, so the Cup
    // comes alive with its final setup.
    n->SetActive(false);
    n->SetPosition(at);
    n->AddComponent<ph::BoxCollider>()->size = {0.5f, 0.5f, 20};
    n->AddComponent<FoodTitle>()->foodType = FoodEnum::water;
    // The water child is created shown even for an empty cup. Hiding it is the Cup's own work,
    // which the first test checks after one step.
    if (withWater) ph::Node::Create("water", n);
    if (withCoffee) ph::Node::Create("coffee", n)->SetActive(false);
    Cup* c = n->AddComponent<Cup>();
    c->isEmpty = !full;
    n->SetActive(true);
    return c;
  }
  // False means either hidden or not there at all, so a false result for a cup built without that
  // child says nothing about hiding.
  static bool Shown(Cup* c, const char* what) {
    ph::Node* n = c->GetNode()->Find(what);
    return n && n->ActiveSelf();
  }
  // Counts particle systems below the node and leaves out one on the node itself. Steam that is
  // still fading counts too, which the stove test relies on.
  int Steams(ph::Node* under) const {
    int n = 0;
    for (ph::ParticleSystem* p : under->GetComponentsInChildren<ph::ParticleSystem>(true)) n += p->GetNode() != under;
    return n;
  }
};

// The empty cup crosses the mouth first, while the face is still untouched, so a wrong reaction to
// it cannot be mistaken for the full cup's. The full cup is then checked before the finger lifts,
// which proves that touching is enough and no release is needed.
TEST_F(Appliances, AFullCupIsDrunkTheMomentItTouchesAMouthAndStaysEmptyAfterARebuild) {
  Character* kid = LeggedKid("Kid", {0, -1, 0});
  Cup* full = MakeCup("Full", {-4, -2, 0}, true);
  Cup* empty = MakeCup("Empty", {-6, -2, 0}, false);
  world->Step();
  EXPECT_FALSE(Shown(empty, "water"));
  ph::Vector3 mouth = kid->GetNode()->Find("Mouth")->Position();

  // Held over the mouth, not let go.
  Finger(0, ph::TouchPhase::Began, empty->GetNode()->Position());
  Finger(0, ph::TouchPhase::Moved, mouth, 3);
  EXPECT_NE(FaceOf(kid), "chi") << "an empty cup passes over mouths";
  Finger(0, ph::TouchPhase::Ended, {-6, -2, 0}, 60);

  Finger(0, ph::TouchPhase::Began, full->GetNode()->Position());
  Finger(0, ph::TouchPhase::Moved, mouth, 2);
  EXPECT_TRUE(full->isEmpty);
  EXPECT_FALSE(Shown(full, "water"));
  EXPECT_EQ(FaceOf(kid), "chi");
  Finger(0, ph::TouchPhase::Ended, {-4, -2, 0}, 60);

  // A rebuild has to keep the emptied state. If it went back to the state the cup was created
  // with, the water would show again here.
  full->RebuildAndInVessel();
  world->StepSeconds(1);
  EXPECT_TRUE(full->isEmpty);
  EXPECT_FALSE(Shown(full, "water"));
  EXPECT_EQ(full->GetNode()->Parent(), room.Get());
}

TEST_F(Appliances, TheKettleFillsOnlyACupThatStaysUnderItsSpoutAcrossTwoChecks) {
  ph::Node* k = ph::Node::Create("Kettle", room.Get());
  k->SetPosition({4, 2, 0});
  k->AddComponent<ph::BoxCollider>()->size = {1, 1, 20};
  k->AddComponent<TouchItem>();
  ph::Node* spout = ph::Node::Create("WaterColl", k);
  // The spout's box is centred at 2 - 1.5 = 0.5 and is 1 high, so it covers y from 0 to 1. A cup
  // at y 0.5 with a 0.5 box covers 0.25 to 0.75 and lies wholly inside.
  spout->SetLocalPosition({0, -1.5f, 0});
  spout->AddComponent<ph::BoxCollider>()->size = {0.6f, 1, 20};
  ph::Node::Create("Waterdrops", k)->SetActive(false);
  auto* kettle = k->AddComponent<Kettle>();
  Cup* cup = MakeCup("Cup", {4, 0.5f, 0}, false);
  Cup* plain = MakeCup("Plain", {-4, 0.5f, 0}, false, false);
  world->Step();
  EXPECT_FALSE(kettle->water_Coll->Enabled());

  ph::Vector2 press = ScreenOf({4, 2, 0});
  FingerScreen(0, ph::TouchPhase::Began, press);
  EXPECT_TRUE(kettle->effect->ActiveSelf());
  world->StepSeconds(0.3);
  // After 0.3 s the first check has found the cup and set canAddWater, but nothing is poured yet.
  // The second check, within the next 0.3 s, does the filling.
  EXPECT_TRUE(kettle->canAddWater);
  EXPECT_TRUE(cup->isEmpty) << "one check is not enough";
  world->StepSeconds(0.3);
  EXPECT_FALSE(cup->isEmpty);
  EXPECT_TRUE(Shown(cup, "water"));
  FingerScreen(0, ph::TouchPhase::Ended, press);
  EXPECT_FALSE(kettle->water_Coll->Enabled());
  EXPECT_FALSE(kettle->effect->ActiveSelf());

  // A cup with nothing to show for water is never filled.
  plain->GetNode()->SetPosition({4, 0.5f, 0});
  // The cups swap places so that the plain one is alone under the spout. The 2 s press is far
  // longer than the 0.6 s that filled the other cup, so a late fill would be seen.
  cup->GetNode()->SetPosition({-4, 0.5f, 0});
  FingerScreen(0, ph::TouchPhase::Began, press);
  world->StepSeconds(2);
  FingerScreen(0, ph::TouchPhase::Ended, press);
  EXPECT_TRUE(plain->isEmpty);
}

TEST_F(Appliances, TheCoffeeMachineFillsOnlyAnEmptyCupAndResetsWhenTheCupLeaves) {
  ph::Node* m = ph::Node::Create("Coffee", room.Get());
  ph::Node* bar = ph::Node::Create("bar", m);
  ph::Node* stream = ph::Node::Create("coffee", m);
  m->AddComponent<ph::BoxCollider2D>()->size = {1, 1};
  Vessel* slot = m->AddComponent<Vessel>();
  slot->Mytitle = _MyTitleEnum::juiceMachine;
  m->AddComponent<CoffeeMechine>();
  Cup* empty = MakeCup("Empty", {-4, 0, 0}, false);
  Cup* full = MakeCup("Full", {-6, 0, 0}, true);
  Cup* noCoffee = MakeCup("Tea", {-8, 0, 0}, false, true, false);
  world->Step();
  EXPECT_FLOAT_EQ(stream->LocalScale().y, 0);

  // Both cups are refused for different reasons: one is not empty, the other has no coffee child
  // to show. The 1.5 s wait is the same one that completes a real fill further down.
  for (Cup* c : {full, noCoffee}) {
    slot->InVessel(c->GetNode());
    world->StepSeconds(1.5);
    EXPECT_NEAR(bar->LocalEulerAngles().z, 0, 1e-3) << c->GetNode()->Name();
    EXPECT_FALSE(Shown(c, "coffee"));
    slot->TakeOut(c->GetNode());
    c->GetNode()->SetParent(room.Get(), true);
  }

  slot->InVessel(empty->GetNode());
  world->StepSeconds(0.7);  // the lever is down, the stream runs
  // DeltaAngle turns the angle into a signed one: 350 would read as -10 and fail, so this checks
  // the direction of the lever as well as its movement.
  EXPECT_GT(ph::Mathf::DeltaAngle(0, bar->LocalEulerAngles().z), 10);
  EXPECT_GT(stream->LocalScale().y, 0.5f);
  // Taken out at 0.7 s, before the fill is complete. The wait that follows is long enough for a
  // fill left running to finish, so the empty cup proves it was cancelled.
  slot->TakeOut(empty->GetNode());
  world->StepSeconds(1.5);
  EXPECT_TRUE(empty->isEmpty) << "taken out mid-fill";
  EXPECT_NEAR(bar->LocalEulerAngles().z, 0, 1e-3);
  EXPECT_FLOAT_EQ(stream->LocalScale().y, 0);

  // The same cup goes in again to show that the interrupted run left the machine able to do a
  // complete one.
  slot->InVessel(empty->GetNode());
  world->StepSeconds(1.5);
  EXPECT_FALSE(empty->isEmpty);
  EXPECT_TRUE(Shown(empty, "coffee"));
}

TEST_F(Appliances, AStoveSteamsThePotOnlyWhileItsFireIsOnAndSteamFadesAway) {
  ph::Node* s = ph::Node::Create("Stove", room.Get());
  s->SetPosition({0, -2, 0});
  ph::Node::Create("HobPoint", s)->SetLocalPosition({0, 0.5f, 0});
  ph::Node::Create("BlueFire", s);
  s->AddComponent<ph::BoxCollider2D>()->size = {2, 1};
  s->AddComponent<ph::BoxCollider>()->size = {2, 1, 20};
  Vessel* hob = s->AddComponent<Vessel>();
  hob->Mytitle = _MyTitleEnum::rock;
  hob->putInEase = ph::Ease::Unset;
  Stove* stove = s->AddComponent<Stove>();
  stove->isFireOpen = false;

  TestProp* pot = Prop("Pot", {-5, 0, 0});
  ph::Node::Create("Point", pot->GetNode())->SetLocalPosition({0, -0.2f, 0});
  ph::Node* inside = ph::Node::Create("Inside", pot->GetNode());
  inside->AddComponent<ph::BoxCollider2D>()->size = {0.8f, 0.5f};
  Vessel* content = inside->AddComponent<Vessel>();
  pot->GetNode()->AddComponent<Dining_Guo>();
  TestProp* soup = Prop("Soup", {-7, 0, 0}, {0.4f, 0.4f});
  world->Step();
  // The soup goes into the pot before the pot goes onto the hob. Steam is counted under the soup,
  // so the fire has to reach through the pot to its content.
  content->InVessel(soup->GetNode());
  world->Step();

  hob->InVessel(pot->GetNode());
  world->StepSeconds(0.3);
  EXPECT_EQ(Steams(soup->GetNode()), 0) << "no fire, no steam";
  // The hob point is at 0.5 and the pot's own point at -0.2, so the pot's origin must sit at 0.5 +
  // 0.2 = 0.7 in the stove's space.
  EXPECT_NEAR(pot->GetNode()->LocalPosition().y, 0.7f, 1e-3) << "the pot's point sits on the hob point";

  Tap({0, -2, 0});
  EXPECT_TRUE(stove->isFireOpen);
  EXPECT_TRUE(stove->blueFire->ActiveSelf());
  EXPECT_EQ(Steams(soup->GetNode()), 1);
  Tap({0, -2, 0});
  Tap({0, -2, 0});  // off and on again: one steam rising, the old one fading
  EXPECT_EQ(Steams(soup->GetNode()), 2);
  Tap({0, -2, 0});
  // The waits of 1.9 s and then 0.2 s bracket the 2 s fade. The older steam began fading at the
  // second tap, so the frames spent on the taps since then must fit into the remaining 0.1 s.
  world->StepSeconds(1.9);
  EXPECT_EQ(Steams(soup->GetNode()), 2) << "fading for 2 s";
  world->StepSeconds(0.2);
  EXPECT_EQ(Steams(soup->GetNode()), 0);
}

TEST_F(Appliances, TheTapsPuddleGrowsWhileOpenAndASecondTapShrinksItFromWhereItIs) {
  MyCollButton* b = Button("Tap", {0, 2, 0});
  ph::Node* stream = ph::Node::Create("Stream", b->GetNode());
  ph::Node* puddle = ph::Node::Create("Puddle", b->GetNode());
  // A start scale other than zero, so that the zero expected after the first step must come from
  // the tap and not from this setup.
  puddle->SetLocalScale({0.2f, 0.2f, 1});
  auto* tap = b->GetNode()->AddComponent<WaterPool>();
  world->Step();
  EXPECT_EQ(stream->LocalScale(), (ph::Vector3{1, 0, 1}));
  EXPECT_EQ(puddle->LocalScale(), (ph::Vector3{0, 0, 0}));

  Tap({0, 2, 0});
  EXPECT_TRUE(tap->isOpenWater);
  EXPECT_TRUE(IsPlaying("waterPool"));
  world->StepSeconds(1);
  float mid = puddle->LocalScale().x;
  EXPECT_GT(mid, 0.3f);
  EXPECT_LT(mid, 0.9f);
  Tap({0, 2, 0});
  EXPECT_FALSE(IsPlaying("waterPool"));
  // The stream is shut as soon as the tap is closed, while the puddle needs time to shrink.
  EXPECT_EQ(stream->LocalScale(), (ph::Vector3{1, 0, 1}));
  world->Step();
  // One step into the shrink the size must already be below mid. A shrink that began from a larger
  // size would still be above it.
  EXPECT_LT(puddle->LocalScale().x, mid) << "shrinks from the size it had";
  world->StepSeconds(2.1);
  EXPECT_EQ(puddle->LocalScale(), (ph::Vector3{0, 0, 0}));
}

TEST_F(Appliances, TheMopWipesThePuddleInAHundredFramesAndTheIceRoomBringsItBack) {
  ph::Node* p = ph::Node::Create("Puddle", room.Get());
  p->SetPosition({0, -2.5f, 0});
  p->AddComponent<ph::BoxCollider2D>()->size = {3, 0.4f};
  auto* sr = p->AddComponent<ph::SpriteRenderer>();
  auto* puddle = p->AddComponent<Ice_WaterInGround>();
  puddle->Mytitle = _MyTitleEnum::groundWater;
  ph::Node* m = ph::Node::Create("Mop", room.Get());
  m->SetPosition({-5, 0, 0});
  m->AddComponent<ph::BoxCollider>()->size = {0.6f, 1.5f, 20};
  ph::Node* head = ph::Node::Create("Head", m);
  head->SetLocalPosition({0, -0.7f, 0});
  auto* mop = m->AddComponent<Ice_TuoBa>();
  // The wiping collider is a separate one on the head. The box on the mop itself is there to be
  // grabbed.
  mop->hitColl = head->AddComponent<ph::BoxCollider>();
  world->Step();

  Finger(0, ph::TouchPhase::Began, {-5, 0, 0});
  // The x values run from -0.5 to 0.48, inside the puddle's span of -1.5 to 1.5. Some colour must
  // be left after these 99 moves, so wiping faster fails as well as wiping slower.
  for (int i = 0; i < 99; ++i) Finger(0, ph::TouchPhase::Moved, {-0.5f + 0.01f * static_cast<float>(i), -1, 0});
  EXPECT_GT(sr->color.a, 0);
  Finger(0, ph::TouchPhase::Moved, {0.5f, -1, 0}, 3);
  EXPECT_FLOAT_EQ(sr->color.a, 0);
  Finger(0, ph::TouchPhase::Ended, {-5, 0, 0});
  // Entering the apartment must leave the puddle wiped. Comparing with white after the ice room
  // checks the tint as well as the alpha.
  MyEvent::Instances()->_LoadSceneDone(SceneNameType::Apartment);
  EXPECT_FLOAT_EQ(sr->color.a, 0);
  MyEvent::Instances()->_LoadSceneDone(SceneNameType::Ice_Room);
  EXPECT_EQ(sr->color, ph::Color::white());
}


TEST_F(Appliances, APouringCanHitsWhatStaysUnderItsSpoutEveryHalfSecondFromTheSecondCheck) {
  ph::Node* can = ph::Node::Create("Can", room.Get());
  can->SetPosition({4, 2, 0});
  can->AddComponent<ph::BoxCollider>()->size = {1, 1, 20};
  can->AddComponent<TouchItem>();
  ph::Node* spoutNode = ph::Node::Create("Spout", can);
  ph::Node* drops = ph::Node::Create("Drops", spoutNode);
  drops->AddComponent<ph::ParticleSystem>();
  ph::Node* hitNode = ph::Node::Create("HitColl", can);
  hitNode->SetLocalPosition({0, -1.5f, 0});
  hitNode->AddComponent<ph::BoxCollider>()->size = {0.6f, 1, 20};
  auto* topple = can->AddComponent<Topple>();
  topple->DragRotate_Z = 40;
  std::vector<int64_t> hits;
  topple->onHitIn.AddListener([&](ph::ColliderBase*) { hits.push_back(world->FrameCount()); }, topple);
  Food* flower = MakeFood("Flower", FoodEnum::water, {4, 0.5f, 0});
  world->Step();
  // The test never assigns toHit_Coll, so the can has to find its HitColl child by itself, and
  // keep it off until it pours.
  EXPECT_FALSE(topple->toHit_Coll->Enabled());
  EXPECT_FALSE(drops->ActiveSelf());

  ph::Vector2 press = ScreenOf({4, 2, 0});
  FingerScreen(0, ph::TouchPhase::Began, press);
  world->StepSeconds(0.25);
  EXPECT_TRUE(IsPlaying("dropWater"));
  EXPECT_NEAR(ph::Mathf::DeltaAngle(0, spoutNode->LocalEulerAngles().z), 40, 1e-3);
  world->StepSeconds(1.6);  // checks at 0, 0.5, 1.0, 1.5 s: hits at the last three
  EXPECT_EQ(hits.size(), 3u);
  flower->GetNode()->SetPosition({-4, 0.5f, 0});  // moved away: no more hits
  // This second runs from 1.85 s to 2.85 s of pouring and takes in the checks at 2.0 and 2.5 s, so
  // two chances to hit pass without one.
  world->StepSeconds(1.0);
  EXPECT_EQ(hits.size(), 3u);
  FingerScreen(0, ph::TouchPhase::Ended, press);
  world->StepSeconds(0.25);
  EXPECT_FALSE(IsPlaying("dropWater"));
  EXPECT_FALSE(topple->toHit_Coll->Enabled());
  EXPECT_NEAR(ph::Mathf::DeltaAngle(0, spoutNode->LocalEulerAngles().z), 0, 1e-3);
}

// A slot effect (pot smoke, a machine's glow) stays while anything is still inside.
TEST_F(Appliances, SlotEffectsStayWhileTheSlotHoldsSomething) {
  struct Case {
    const char* name;
    bool guo;
  } cases[] = {{"EffectVessel", false}, {"Guo", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vessel* slot = Container(c.name, {0, -1, 0}, {2, 1}, _MyTitleEnum::rock, {{0, 0.2f, 0}});
    ph::Node* effect = ph::Node::Create("Smoke", slot->GetNode());
    effect->SetActive(false);
    // EffectVessel is handed its effect, while Guo is given nothing and has to reach the Smoke
    // child by itself.
    if (c.guo) slot->GetNode()->AddComponent<Guo>();
    else slot->GetNode()->AddComponent<EffectVessel>()->effect_Obj = effect;
    TestProp* a = Prop("A", {-5, 0, 0});
    TestProp* b = Prop("B", {-7, 0, 0});
    world->Step();
    slot->InVessel(a->GetNode());
    slot->InVessel(b->GetNode());
    EXPECT_TRUE(effect->ActiveSelf());
    // The first item leaves while the second is still inside, so an effect switched off by any
    // removal would fail here.
    slot->TakeOut(a->GetNode());
    EXPECT_TRUE(effect->ActiveSelf());
    slot->TakeOut(b->GetNode());
    EXPECT_FALSE(effect->ActiveSelf());
    ph::Destroy(slot->GetNode());
    world->Step();
  }
}

TEST_F(Appliances, AGoodsCanPoursOnSlotsOfItsKindsOnItsOwnTickAndKeepsItsOwnColliderOn) {
  ph::Node* can = ph::Node::Create("Shaker", room.Get());
  // Kept inactive until the tilting node, the tick and the wanted kinds are set, so the can starts
  // with these values and not its defaults.
  can->SetActive(false);
  can->SetPosition({4, 1, 0});
  auto* own = can->AddComponent<ph::BoxCollider>();
  own->size = {1, 3, 20};
  can->AddComponent<TouchItem>();
  ph::Node* tilt = ph::Node::Create("Body", can);
  auto* pour = can->AddComponent<Topple_Goods>();
  pour->rotate_Tf = tilt;
  pour->DragRotate_Z = -50;
  pour->detectionTimer = 0.25f;
  pour->hitEnum = {_MyTitleEnum::characters_Tou};
  can->SetActive(true);
  Character* kid = Kid("Kid", {4, -1.7f, 0});  // the head under the spout; hands and mouth as well
  std::vector<ph::ColliderBase*> hits;
  pour->onHitIn.AddListener([&](ph::ColliderBase* c) { hits.push_back(c); }, pour);
  world->Step();
  // There is no HitColl child here, so the can uses its own collider to find targets. That
  // collider also takes the touch, so it cannot be switched off between pours as a separate one
  // can.
  EXPECT_EQ(pour->toHit_Coll.Get(), own);
  EXPECT_TRUE(own->Enabled());

  ph::Vector2 press = ScreenOf({4, 2, 0});
  FingerScreen(0, ph::TouchPhase::Began, press);
  world->StepSeconds(0.8);  // checks at 0, 0.25, 0.5 and 0.75 s
  EXPECT_TRUE(Playing().empty()) << "a goods can pours in silence";
  EXPECT_NEAR(ph::Mathf::DeltaAngle(0, tilt->LocalEulerAngles().z), -50, 1e-3);
  // The check at 0 s only notes the head, and the three after it each report a hit. The next would
  // come at 1.0 s, after the 0.8 s wait.
  ASSERT_EQ(hits.size(), 3u);
  for (ph::ColliderBase* c : hits) EXPECT_EQ(c->GetNode(), kid->GetNode()->Find("Head")) << "only the kinds asked for";
  FingerScreen(0, ph::TouchPhase::Ended, press);
  // Long enough for two more ticks of 0.25 s, so a tick left running after the release would raise
  // the count.
  world->StepSeconds(0.6);
  EXPECT_EQ(hits.size(), 3u);
  EXPECT_TRUE(own->Enabled()) << "its own collider still takes the next touch";
  EXPECT_NEAR(ph::Mathf::DeltaAngle(0, tilt->LocalEulerAngles().z), 0, 1e-3);
}

// What a slot does to the pose and the steam of what it receives.
TEST_F(Appliances, SlotsTurnWhatTheyReceiveAndTheOvenSteamsOnlyFood) {
  // Turning to the first child's local pose, and stopping where it is when taken out mid-turn.
  Vessel* rack = Container("Rack", {-4, 0, 0}, {2, 1}, _MyTitleEnum::shelf, {{0, 0.2f, 0}});
  rack->GetNode()->GetChild(0)->SetLocalRotation(ph::Quaternion::Euler(0, 0, 20));
  rack->GetNode()->AddComponent<RotateInVessel>();
  TestProp* book = Prop("Book", {-8, 0, 0});
  TestProp* box = Prop("Box", {-9, 0, 0});
  // The marshmallow slot turns to its first child's world pose, the short way round.
  ph::Node* fire = ph::Node::Create("Fire", room.Get());
  fire->SetRotation(ph::Quaternion::Euler(0, 0, 10));
  ph::Node* stick = ph::Node::Create("Stick", fire);
  stick->AddComponent<ph::BoxCollider2D>()->size = {1, 1};
  // The rotation is set in world space: under a parent turned by 10, the pose's local angle is 20.
  ph::Node::Create("Pose", stick)->SetRotation(ph::Quaternion::Euler(0, 0, 30));
  auto* roast = stick->AddComponent<Marshmallow_Vessel>();
  roast->Mytitle = _MyTitleEnum::marshmallow;
  TestProp* mallow = Prop("Mallow", {-7, 0, 0});
  mallow->GetNode()->SetRotation(ph::Quaternion::Euler(0, 0, -20));
  // The oven.
  Vessel* oven = Container("Oven", {6, 0, 0}, {2, 1}, _MyTitleEnum::rock, {{0, 0.2f, 0}});
  oven->GetNode()->AddComponent<Ins_Oven>();
  Food* bread = MakeFood("Bread", FoodEnum::bread, {8, 0, 0});
  TestProp* pan = Prop("Pan", {9, 0, 0});
  world->Step();

  rack->InVessel(book->GetNode());
  world->StepSeconds(0.35);
  EXPECT_NEAR(ph::Mathf::DeltaAngle(0, book->GetNode()->LocalEulerAngles().z), 20, 1e-3);
  rack->InVessel(box->GetNode());
  world->StepSeconds(0.1);
  rack->TakeOut(box->GetNode());
  float stopped = box->GetNode()->LocalEulerAngles().z;
  world->StepSeconds(0.3);
  EXPECT_FLOAT_EQ(box->GetNode()->LocalEulerAngles().z, stopped) << "taken out, the turn stops";
  // Shows that the turn had really begun. Without this, a box that never turned would pass the
  // check above.
  EXPECT_GT(ph::Mathf::DeltaAngle(0, stopped), 0.5f);

  roast->InVessel(mallow->GetNode());
  world->StepSeconds(0.1);
  float half = ph::Mathf::DeltaAngle(0, mallow->GetNode()->LocalEulerAngles().z);
  // The mallow starts at -20 in the world, which is -30 inside the stick turned by 10. Its local
  // angle ends at 30, the number of the pose's world angle. The short way stays between those two,
  // while the long way would pass through 180.
  EXPECT_LT(std::fabs(half), 30) << "the short way from -30 to 30, not round the back: " << half;
  world->StepSeconds(0.15);
  EXPECT_NEAR(ph::Mathf::DeltaAngle(0, mallow->GetNode()->LocalEulerAngles().z), 30, 1e-3);

  oven->InVessel(bread->GetNode());
  oven->InVessel(pan->GetNode());
  EXPECT_EQ(Steams(bread->GetNode()), 1);
  EXPECT_EQ(Steams(pan->GetNode()), 0) << "only food steams";
  // No time passes between taking out and putting back, so a steam left to fade, as on the stove,
  // would be counted as a second one.
  oven->TakeOut(bread->GetNode());
  oven->InVessel(bread->GetNode());
  EXPECT_EQ(Steams(bread->GetNode()), 1) << "in again: still one steam";
}

}  // namespace
}  // namespace placetest
