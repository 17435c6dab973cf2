// Dressing: a loose set dropped on a wearer dresses it and the old set comes off beside it; a set the
// placement table does not know, or a wearer that takes nothing now, leaves everything as it was.
#include "../placement/PlacementTestSupport.h"
#include "PropsTestSupport.h"
#include "platform/render/SpriteRenderer.h"
#include "props/Clothes.h"
#include "props/Furniture.h"
#include "rooms/ClothesSavePos.h"
#include "rooms/GameObjectPool.h"

namespace placetest {
namespace {

// Each test starts with its own templates for the loose and the dragged set and with table entries
// for "dress" and "sailor" only, so any other name is a set the table does not know. The helpers
// build the three places a set can be: on a wearer, lying loose, or on a hanger. The tests then
// drive them with finger input alone and read clothesName and the live nodes afterwards.
class Dressing : public KidRoom {
 protected:
  Dressing() {
    WriteFile(assets_ / "Resources" / "FloorClothes.template.json", R"({"name": "FloorClothes", "components": [
        {"type": "SpriteRenderer"}, {"type": "BoxCollider", "fields": {"size": [0.8, 0.8, 20]}},
        {"type": "UndressedClothes"}]})");
    WriteFile(assets_ / "Resources" / "DragedClothes.template.json", R"({"name": "DragedClothes", "components": [
        {"type": "BoxCollider", "fields": {"size": [0.8, 0.8, 20]}}, {"type": "SetClothes"},
        {"type": "DragedClothes"}], "children": [{"name": "CBody", "components": [{"type": "SpriteRenderer"}]}]})");
    // Clearing comes after both files are written, so that a later Load reads them and not a
    // template cached by an earlier test.
    ph::Resources::ClearCache();
    SerClothesPos table;
    // The offsets tell set and part apart: y is 0.2 for "dress" and -0.1 for "sailor", and only
    // CBody has x 0.1. CBody of "sailor" thus sits at (0.1, -0.1), which a test can tell from the
    // same part of "dress".
    for (const char* set : {"dress", "sailor"})
      for (BodyEnum part : {BodyEnum::CLArm, BodyEnum::CBody, BodyEnum::CRArm, BodyEnum::CLLeg, BodyEnum::CRLeg})
        table.AllClothesPos[set][part] = {std::string(set) + "_" + std::string(EnumName(part)),
                                          {part == BodyEnum::CBody ? 0.1f : 0.0f, std::string(set) == "dress" ? 0.2f : -0.1f}};
    ClothesSavePos::Instances()->DataInfo(table);
  }
  // A character with a body to dress and the five part renderers, wearing `set`.
  Character* Wearer(const std::string& name, ph::Vector3 at, const std::string& set) {
    Character* c = Kid(name, at);
    ph::Node* n = c->GetNode();
    ph::Node* body = ph::Node::Create("Body", n);
    body->AddComponent<ph::BoxCollider>()->size = {1, 1, 18};
    // CBody hangs below Body and the other four directly below the character, which gives the
    // paths "Body/CBody" and "CLLeg" used in the tests. The parts exist before SetClothes is
    // added.
    for (const char* part : {"CLArm", "CBody", "CRArm", "CLLeg", "CRLeg"})
      ph::Node::Create(part, std::string(part) == "CBody" ? body : n)->AddComponent<ph::SpriteRenderer>();
    n->AddComponent<SetClothes>();
    // The new component gets a frame before ChangeClothes asks it to place anything.
    world->Step();
    n->GetComponent<SetClothes>()->ChangeClothes(set);
    return c;
  }
  UndressedClothes* Loose(const std::string& set, ph::Vector3 at) {
    ph::Node* n = GameObjectPool::Instances()->CreateObject("floorClothes", ph::Resources::Load<ph::Template>("FloorClothes"),
                                                            at, ph::Quaternion::identity(), room.Get());
    auto* u = n->GetComponent<UndressedClothes>();
    u->SetClothes(set);
    world->Step();
    return u;
  }
  YijiaClothes* Hanger(const std::string& set, ph::Vector3 at) {
    ph::Node* n = ph::Node::Create("Hanger", room.Get());
    // The node stays inactive while it is put together, so the hanger comes to life with its set
    // name, its collider and its CBody renderer already there.
    n->SetActive(false);
    n->SetPosition(at);
    n->AddComponent<ph::BoxCollider>()->size = {0.8f, 1, 20};
    n->AddComponent<SetClothes>()->clothesName = set;
    ph::Node::Create("CBody", n)->AddComponent<ph::SpriteRenderer>();
    auto* h = n->AddComponent<YijiaClothes>();
    n->SetActive(true);
    world->Step();
    return h;
  }
  int DraggedLive() {
    int live = 0;
    world->ForEachNode([&](ph::Node* n) {
      live += n->GetComponent<DragedClothes>() != nullptr;
      return true;
    }, false);
    return live;
  }
  std::vector<UndressedClothes*> LooseSets() {
    std::vector<UndressedClothes*> out;
    world->ForEachNode([&](ph::Node* n) {
      // A set counts only while its node is active, so one that was switched off after being put
      // on does not show up. The callback returns true at each node so that the walk goes on.
      if (auto* u = n->GetComponent<UndressedClothes>(); u && n->ActiveInHierarchy()) out.push_back(u);
      return true;
    }, false);
    return out;
  }
};

TEST_F(Dressing, ADroppedSetDressesTheWearerAndTheOldOneComesOffBesideIt) {
  Character* c = Wearer("yang", {4, -2, 0}, "dress");
  SetClothes* wear = c->GetComponent<SetClothes>();
  ASSERT_EQ(wear->clothesName, "dress");
  // The drop below is aimed at body_Coll, so the component must be watching that very collider.
  EXPECT_EQ(wear->forHitColl.Get(), c->body_Coll.Get());
  UndressedClothes* sailor = Loose("sailor", {-4, -2, 0});
  Drag(sailor->GetNode()->Position(), c->body_Coll->GetNode()->Position());
  EXPECT_EQ(wear->clothesName, "sailor");
  // Two parts are checked because their offsets differ: x 0.1 belongs to CBody alone, and y -0.1
  // to "sailor" alone.
  EXPECT_NEAR(c->GetNode()->Find("Body/CBody")->LocalPosition().x, 0.1f, 1e-5f);
  EXPECT_NEAR(c->GetNode()->Find("CLLeg")->LocalPosition().y, -0.1f, 1e-5f);
  EXPECT_EQ(FaceOf(c), "xiao");
  world->StepSeconds(2);
  EXPECT_EQ(FaceOf(c), "moren");
  std::vector<UndressedClothes*> loose = LooseSets();
  ASSERT_EQ(loose.size(), 1u);  // the dropped set is worn; only the old one lies about
  EXPECT_EQ(loose[0]->clothesName, "dress");
  // The wearer stands at x 4, so the old set lands at 4 - 1 = 3.
  EXPECT_NEAR(loose[0]->GetNode()->Position().x, 3, 0.05f);  // one unit towards the middle
  EXPECT_NEAR(loose[0]->GetNode()->Position().y, MyGroundLine::Instances()->PointFromGround({3, 0, 0}), 0.05f);
}

TEST_F(Dressing, NothingChangesHandsWhenTheSetOrTheWearerCannotTakeIt) {
  Character* c = Wearer("niu", {4, -2, 0}, "dress");
  SetClothes* wear = c->GetComponent<SetClothes>();
  UndressedClothes* unknown = Loose("cape", {-4, -2, 0});  // no placement entry
  Drag(unknown->GetNode()->Position(), c->body_Coll->GetNode()->Position());
  world->StepSeconds(1);
  EXPECT_EQ(wear->clothesName, "dress");
  // The one loose set is the refused "cape". Had the old dress come off before the table was
  // asked, there would be two, or the wearer would be left bare.
  EXPECT_EQ(LooseSets().size(), 1u);

  c->body_Coll->SetEnabled(false);  // lying in bed: nothing is put on it
  UndressedClothes* sailor = Loose("sailor", {-6, -2, 0});
  Drag(sailor->GetNode()->Position(), c->body_Coll->GetNode()->Position());
  world->StepSeconds(1);
  EXPECT_EQ(wear->clothesName, "dress");
  // Both refused sets, "cape" and "sailor", still lie about, and the worn dress has not joined
  // them.
  EXPECT_EQ(LooseSets().size(), 2u);
  EXPECT_EQ(FingerCount(), 0);
}

TEST_F(Dressing, ASetTakenOffAHangerDressesWhomItIsLetGoOn) {
  Character* c = Wearer("zhu", {4, -2, 0}, "dress");
  SetClothes* wear = c->GetComponent<SetClothes>();
  YijiaClothes* hanger = Hanger("sailor", {-4, 0, 0});
  int taken = 0;
  hanger->onUndressClothes.AddListener([&] { ++taken; }, hanger);

  Finger(0, ph::TouchPhase::Began, {-4, 0, 0});
  // The set leaves the hanger on the press itself, before the finger has moved.
  EXPECT_EQ(hanger->GetComponent<SetClothes>()->clothesName, "");
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(FingerCount(), 1);  // one finger, one held item: the dragged set, not the hanger too
  ph::Vector3 to = c->body_Coll->GetNode()->Position();
  // Six equal steps lead from the hanger to the body. Dividing by 6.0f matters: with integers i /
  // 6 would be 0 until the last step, and the drag would be a single jump.
  for (int i = 1; i <= 6; ++i) Finger(0, ph::TouchPhase::Moved, ph::Vector3{-4, 0, 0} + (to - ph::Vector3{-4, 0, 0}) * (i / 6.0f));
  EXPECT_NEAR(hanger->GetNode()->Position().x, -4, 1e-5f);  // the hanger stays
  Finger(0, ph::TouchPhase::Ended, to);
  EXPECT_EQ(wear->clothesName, "sailor");
  EXPECT_EQ(FaceOf(c), "xiao");
  EXPECT_EQ(FingerCount(), 0);
  EXPECT_EQ(DraggedLive(), 0);  // back in the pool
  std::vector<UndressedClothes*> loose = LooseSets();
  ASSERT_EQ(loose.size(), 1u);
  EXPECT_EQ(loose[0]->clothesName, "dress");

  // An empty hanger gives nothing and holds no finger.
  Drag({-4, 0, 0}, {0, 0, 0});
  // The press finds clothesName empty, so no dragged set may be made, and the earlier loose dress
  // remains the only one.
  EXPECT_EQ(FingerCount(), 0);
  EXPECT_EQ(DraggedLive(), 0);
  EXPECT_EQ(LooseSets().size(), 1u);
}

TEST_F(Dressing, ASetLetGoOverNobodyLiesDownAndHangsBackOnTheHanger) {
  YijiaClothes* hanger = Hanger("sailor", {-4, 0, 0});
  Drag({-4, 0, 0}, {2, 1, 0});
  world->StepSeconds(1);
  std::vector<UndressedClothes*> loose = LooseSets();
  ASSERT_EQ(loose.size(), 1u);  // never lost
  EXPECT_EQ(loose[0]->clothesName, "sailor");
  EXPECT_NEAR(loose[0]->GetNode()->Position().x, 2, 0.05f);
  EXPECT_EQ(DraggedLive(), 0);

  // The set fell after it was let go at (2, 1), so the second drag starts from where it lies now.
  Drag(loose[0]->GetNode()->Position(), hanger->GetNode()->Position());
  EXPECT_EQ(hanger->GetComponent<SetClothes>()->clothesName, "sailor");
  EXPECT_TRUE(LooseSets().empty());
  EXPECT_EQ(FingerCount(), 0);
}

TEST_F(Dressing, TheOldSetOfASeatedWearerDoesNotPushItOffItsChair) {
  Character* c = Wearer("lu", {-6, 0, 0}, "dress");
  Chair* chair = Container<Chair>("Chair", {-6, -0.5f, 0}, {2.5f, 1.5f}, _MyTitleEnum::chair, {{0, 0.2f, 0}});
  world->Step();
  chair->InVessel(c->GetNode());
  world->StepSeconds(1);
  // An assertion that ends the test, because "still seated" below would mean nothing if the
  // character had never sat down.
  ASSERT_EQ(MyTitle::SlotOf(c->GetNode()), chair);
  UndressedClothes* sailor = Loose("sailor", {2, -2, 0});
  Drag(sailor->GetNode()->Position(), c->body_Coll->GetNode()->Position());
  world->StepSeconds(1);
  EXPECT_EQ(c->GetComponent<SetClothes>()->clothesName, "sailor");
  // The wearer sits around x -6, so its old set comes off near x -5, inside a chair 2.5 wide that
  // reaches from -7.25 to -4.75. The chair must neither swap its sitter for that set nor take the
  // set in.
  EXPECT_EQ(MyTitle::SlotOf(c->GetNode()), chair);  // still seated
  std::vector<UndressedClothes*> loose = LooseSets();
  ASSERT_EQ(loose.size(), 1u);
  EXPECT_NE(MyTitle::SlotOf(loose[0]->GetNode()), chair);
}

}  // namespace
}  // namespace placetest
