// Seats, beds and the bathroom: what their slots do when a character or a prop is put in and taken out.
#include "HomeTestSupport.h"
#include "props/Furniture.h"
#include "props/Toys.h"
#include "rooms/GameObjectPool.h"
#include "shell/FindHelper.h"

namespace placetest {
namespace {

using Furniture = HomeRoom;

// DeltaAngle folds the angle into -180 to 180, so a leg turned to 340 degrees reads as -20 and can
// be compared with signed values.
float Z(ph::Node* n) { return ph::Mathf::DeltaAngle(0, n->LocalEulerAngles().z); }

TEST_F(Furniture, AChairBendsTheLegsAndStandingUpStraightensThem) {
  Character* kid = LeggedKid("Kid", {-4, -1, 0});
  Chair* chair = Container<Chair>("Chair", {2, -1.5f, 0}, {1.5f, 1}, _MyTitleEnum::chair, {{0, 0.2f, 0}, {0, 0.2f, 0}});
  world->Step();
  // Two seat points are handed in, and the chair still limits itself to one sitter.
  EXPECT_EQ(chair->maxCount, 1);
  EXPECT_EQ(chair->howDoWenSetFull, SetFull::useEndPos);
  chair->InVessel(kid->GetNode());
  world->StepSeconds(0.25);
  EXPECT_NEAR(Z(kid->LLeg_Tf.Get()), -20, 1e-3);
  EXPECT_NEAR(Z(kid->RLeg_Tf.Get()), 20, 1e-3);
  ph::Node* arm = kid->GetNode()->Find("LArm");
  // The arm is turned by hand to show that standing up straightens the arms as well as the legs
  // the chair has bent.
  arm->SetLocalEulerAngles({0, 0, -15});  // lifted towards something
  chair->TakeOut(kid->GetNode());
  world->StepSeconds(0.3);
  // At 0.3 s of the 0.5 s move the leg must still be on its way; 0.25 s later, at 0.55 s, it must
  // be done.
  EXPECT_NE(Z(kid->LLeg_Tf.Get()), 0);  // 0.5 s to straighten
  world->StepSeconds(0.25);
  for (const char* limb : {"LLeg", "RLeg", "LArm"}) EXPECT_NEAR(Z(kid->GetNode()->Find(limb)), 0, 1e-3) << limb;

  // Only characters sit: a prop put on the chair bends nothing.
  TestProp* box = Prop("Box", {-6, 0, 0});
  world->Step();
  chair->InVessel(box->GetNode());
  world->StepSeconds(0.3);
  // The character has already left, so a bend here would mean that the chair still acts on its
  // last sitter.
  EXPECT_NEAR(Z(kid->LLeg_Tf.Get()), 0, 1e-3);
}

TEST_F(Furniture, ASleeperClosesItsEyesAndTakesNothingUntilItGetsUp) {
  Character* kid = LeggedKid("Kid", {-4, -1, 0});
  Vessel* bedSlot = Container("Bed", {3, -1, 0}, {3, 1}, _MyTitleEnum::chair, {{0, 0.3f, 0}});
  ph::Node* bed = bedSlot->GetNode();
  // The first child of the slot carries the pose: a sleeper takes over its 90 degrees, which the
  // check on the character's own angle confirms.
  bed->GetChild(0)->SetLocalEulerAngles({0, 0, 90});  // the lying pose
  // Made before Bed_Bed is added and never assigned to a field of it; the bed has to find this
  // child by itself.
  ph::Node* z = ph::Node::Create("Z_Particle", bed);
  bed->AddComponent<Bed_Bed>();
  Food* bread = MakeFood("bread", FoodEnum::bread, {-7, 0, 0});
  world->Step();

  bedSlot->InVessel(kid->GetNode());
  world->StepSeconds(0.35);
  EXPECT_EQ(FaceOf(kid), "shuijiao");
  EXPECT_TRUE(z->ActiveSelf());
  EXPECT_NEAR(Z(kid->GetNode()), 90, 1e-3);
  ph::Node* hand = kid->GetNode()->Find("LArm");
  Drag(bread->GetNode()->Position(), hand->Position());
  world->StepSeconds(1);
  EXPECT_NE(bread->GetNode()->Parent(), hand) << "a sleeper holds nothing";

  bedSlot->TakeOut(kid->GetNode());
  // The character goes back under the room with its world position kept, as it would after being
  // lifted out.
  kid->GetNode()->SetParent(room.Get(), true);
  world->StepSeconds(0.25);
  EXPECT_EQ(FaceOf(kid), "moren");
  EXPECT_FALSE(z->ActiveSelf());
  EXPECT_NEAR(Z(kid->GetNode()), 0, 1e-3);
  // The same drag to the same hand now succeeds, which shows that sleep caused the refusal and not
  // a badly aimed drop.
  Drag(bread->GetNode()->Position(), hand->Position());
  world->StepSeconds(1);
  EXPECT_EQ(bread->GetNode()->Parent(), hand);
}

TEST_F(Furniture, TheBedsQuiltIgnoresTapsWhileMovingAndALooseQuiltTurnsBack) {
  MyCollButton* bedButton = Button("Bed", {-3, 0, 0});
  ph::Node* bedQuilt = ph::Node::Create("Quilt", room.Get());
  Bed_Bed* bed = bedButton->GetNode()->AddComponent<Bed_Bed>();
  bed->quilt = bedQuilt;
  bed->openScale = {1, 0.3f, 1};
  MyCollButton* quiltButton = Button("LooseQuilt", {3, 0, 0});
  quiltButton->GetNode()->SetLocalScale({1, 0.5f, 1});
  Quilt* quilt = quiltButton->GetNode()->AddComponent<Quilt>();
  quilt->openScale = {1, 1.5f, 1};
  world->Step();

  Tap({-3, 0, 0});
  world->StepSeconds(0.2);
  Tap({-3, 0, 0});  // mid-move: nothing
  world->StepSeconds(0.4);
  // The move was 0.2 s old at the second tap. Had that tap counted, the quilt would be closed or
  // still turning back by now.
  EXPECT_TRUE(bed->isOpened);
  EXPECT_NEAR(bedQuilt->LocalScale().y, 0.3f, 1e-4);
  Tap({-3, 0, 0});
  world->StepSeconds(0.6);
  EXPECT_FALSE(bed->isOpened);
  EXPECT_NEAR(bedQuilt->LocalScale().y, 1, 1e-4);

  Tap({3, 0, 0});
  world->StepSeconds(0.2);
  float mid = quiltButton->GetNode()->LocalScale().y;
  Tap({3, 0, 0});  // mid-move: back to where it started
  // Proves that the quilt had left its starting 0.5. Without this, ending at 0.5 could also mean
  // that it never moved.
  EXPECT_GT(mid, 0.5f);
  world->StepSeconds(0.6);
  EXPECT_FALSE(quilt->isOPened);
  EXPECT_NEAR(quiltButton->GetNode()->LocalScale().y, 0.5f, 1e-4);
}

TEST_F(Furniture, TheTubRunsWhileAnyoneIsInAndAgainWhenTheRoomComesBack) {
  Vessel* tubSlot = Container("Tub", {0, -1, 0}, {3, 1}, _MyTitleEnum::chair, {{0, 0.2f, 0}});
  ph::Node* tub = tubSlot->GetNode();
  ph::Node* drops = ph::Node::Create("Waterdrops", tub);
  ph::Node* bubbles = ph::Node::Create("Bubble", tub);
  // Both effects start switched off, so finding them active later is the tub's doing.
  drops->SetActive(false);
  bubbles->SetActive(false);
  MyCollButton* shower = Button("Shower", {4, 2, 0});
  BathTub* bath = tub->AddComponent<BathTub>();
  bath->pentou = shower;
  TestProp* duck = Prop("Duck", {-6, 0, 0});
  TestProp* boat = Prop("Boat", {-8, 0, 0});
  world->Step();

  tubSlot->InVessel(duck->GetNode());
  tubSlot->InVessel(boat->GetNode());
  world->Step();
  EXPECT_TRUE(drops->ActiveSelf() && bubbles->ActiveSelf());
  std::vector<std::string> playing = Playing();
  EXPECT_EQ(std::count(playing.begin(), playing.end(), "huasa"), 1);  // one running sound, not two
  tubSlot->TakeOut(duck->GetNode());
  world->Step();
  EXPECT_TRUE(IsPlaying("huasa")) << "the boat is still in";

  // Leaving the room stops every sound; coming back with the tub occupied runs it again.
  AudioManager::Instances()->StopAllSound();
  // Switching the node off and on stands for leaving and re-entering the room. The boat is still
  // inside, so the tub must start its sound again without a new arrival.
  tub->SetActive(false);
  tub->SetActive(true);
  world->Step();
  EXPECT_TRUE(IsPlaying("huasa"));

  tubSlot->TakeOut(boat->GetNode());
  world->Step();
  // The last one out stops everything; taking out the duck earlier did not.
  EXPECT_FALSE(drops->ActiveSelf() || bubbles->ActiveSelf());
  EXPECT_FALSE(IsPlaying("huasa"));

  Tap({4, 2, 0});  // the shower head alone
  EXPECT_TRUE(drops->ActiveSelf());
  EXPECT_TRUE(IsPlaying("huasa"));
  Tap({4, 2, 0});
  EXPECT_FALSE(drops->ActiveSelf());
  EXPECT_FALSE(IsPlaying("huasa"));
}

TEST_F(Furniture, StoppingTheTubLeavesAChannelThatCarriesAnotherSoundAlone) {
  Vessel* tubSlot = Container("Tub", {0, -1, 0}, {3, 1}, _MyTitleEnum::chair, {{0, 0.2f, 0}});
  ph::Node::Create("Waterdrops", tubSlot->GetNode());
  tubSlot->GetNode()->AddComponent<BathTub>();
  TestProp* duck = Prop("Duck", {-6, 0, 0});
  world->Step();
  tubSlot->InVessel(duck->GetNode());
  world->Step();
  AudioManager::Instances()->StopAllSound();  // the loading cover
  // The tub may still remember the channel it was given. When the duck leaves, the tub has to
  // notice that the channel now plays something else and let it be.
  AudioManager::Instances()->PlaySound(SoundType::lianzi, false, true);  // takes the freed channel
  tubSlot->TakeOut(duck->GetNode());
  world->Step();
  EXPECT_TRUE(IsPlaying("lianzi"));
}

TEST_F(Furniture, TheFlushCannotBePressedWhileSomeoneSits) {
  MyCollButton* flush = Button("Toilet", {0, 0, 0});
  ph::Node* seat = ph::Node::Create("Seat", flush->GetNode());
  // The seat has its own node and collider below the flush button, so sitting down and pressing
  // are separate targets.
  seat->AddComponent<ph::BoxCollider2D>()->size = {1, 0.5f};
  Vessel* slot = seat->AddComponent<Vessel>();
  slot->Mytitle = _MyTitleEnum::chair;
  seat->AddComponent<ToiletChair>();
  int flushes = 0;
  flush->OnMouseClick.AddListener([&] { ++flushes; }, flush);
  Character* kid = LeggedKid("Kid", {-5, -1, 0});
  world->Step();
  slot->InVessel(kid->GetNode());
  // No frame passes between sitting down and this check: the button is locked by the act of
  // sitting itself.
  EXPECT_FALSE(flush->canClick);
  slot->TakeOut(kid->GetNode());
  EXPECT_TRUE(flush->canClick);
}

// Sets up a roll whose sheets come from a template given as text. The tests pull or trash sheets
// and compare three numbers: createdCount, the sheets hanging on the roll, and the size of the
// pool's list.
class PaperRoll : public HomeRoom {
 protected:
  PaperRoll() {
    ph::ContentError error;
    sheet = ph::Content::LoadTemplateText(R"({"name": "Sheet", "components": [
        {"type": "BoxCollider", "fields": {"size": [0.6, 0.6, 20]}},
        {"type": "Toys", "fields": {"canRebuild": false}},
        {"type": "ToiletPaperItem"}]})", "Sheet.template.json", &error);
    EXPECT_TRUE(sheet);
    ph::Node* n = ph::Node::Create("Roll", room.Get());
    n->SetPosition({4, 1, 0});
    roll = n->AddComponent<ToiletPaper>();
    roll->toCreate_Obj = sheet;
    roll->endLocalPos = {0, -0.8f, 0};
    // Gives the first sheet time to roll out, so each test begins with one hanging.
    world->StepSeconds(0.6);
  }
  // Pulls the hanging sheet away to x.
  void Pull(float x) {
    // Ends only this helper when no sheet hangs; the calling test goes on.
    ASSERT_TRUE(roll->createdPaper);
    Drag(roll->createdPaper->Position(), {x, 0, 0});
    world->StepSeconds(1.5);
  }
  int Hanging() const {
    int n = 0;
    // Only active children count, so a sheet that was switched off below the roll is not taken for
    // a hanging one.
    for (int i = 0; i < roll->GetNode()->ChildCount(); ++i) n += roll->GetNode()->GetChild(i)->ActiveSelf();
    return n;
  }
  ph::TemplatePtr sheet;
  ToiletPaper* roll = nullptr;
};

TEST_F(PaperRoll, HandsOutOneSheetAtATimeUpToTenAndTrashingFreesOne) {
  EXPECT_EQ(roll->createdCount, 1);
  EXPECT_NEAR(roll->createdPaper->LocalPosition().y, -0.8f, 1e-4);
  // One sheet hangs at the start and each of the nine pulls brings another, which makes ten. The
  // targets run from x -8 to x 4 in steps of 1.5, so the sheets do not pile up in one spot.
  for (int i = 0; i < 9; ++i) Pull(-8 + 1.5f * static_cast<float>(i));
  EXPECT_EQ(roll->createdCount, 10);
  EXPECT_EQ(Hanging(), 1);
  Pull(-9.5f);  // the tenth goes: no eleventh
  EXPECT_EQ(roll->createdCount, 10);
  EXPECT_EQ(Hanging(), 0);
  EXPECT_FALSE(roll->createdPaper);

  // Trashing one with no sheet hanging rolls out the next: the pooled sheet comes back, and pulling it
  // rolls out another in turn.
  auto loose = [&] {
    for (auto& r : GameObjectPool::Instances()->cache["Sheet"])
      if (r && r->ActiveSelf() && r->Parent() != roll->GetNode()) return r->GetComponent<Toys>();
    // The cast gives both returns the type Toys*, which the lambda needs to have its return type
    // deduced.
    return static_cast<Toys*>(nullptr);
  };
  loose()->OnInTrash.Invoke();
  world->StepSeconds(0.6);
  // Trashing takes the count from 10 to 9, and the empty roll at once hands out another, which
  // makes 10 again.
  EXPECT_EQ(roll->createdCount, 10);
  EXPECT_EQ(Hanging(), 1);
  EXPECT_EQ(GameObjectPool::Instances()->cache["Sheet"].size(), 10u);  // the trashed one, reused
  loose()->OnInTrash.Invoke();
  world->Step();
  // This time a sheet already hangs, so nothing is rolled out and the freed place stays open until
  // the next pull brings the count back to 10.
  EXPECT_EQ(roll->createdCount, 9);
  EXPECT_EQ(Hanging(), 1) << "one already hangs";
  Pull(7);
  EXPECT_EQ(roll->createdCount, 10);
  EXPECT_EQ(Hanging(), 1);
}

}  // namespace
}  // namespace placetest
