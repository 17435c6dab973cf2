// Carrying a character: the limbs swing with the motion and settle when it stops or is let go; the
// drop goes into the tray, a slot below or the ground line; the back button drops a held character.
// And the tray itself: its row, the pull-out, the countdown and the close on room entry.
#include "PropsTestSupport.h"
#include "platform/render/RenderComponent.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "props/BanShi.h"
#include "props/CharacterPoint.h"
#include "props/DoorLink.h"
#include "props/FitScroll.h"
#include "shell/MyEvent.h"

namespace placetest {
namespace {

using ph::TouchPhase;

class TestDoor : public ph::Component, public DoorLink {
 public:
  bool open = true;
  SceneNameType to = SceneNameType::Princess_Room;
  bool IsDoorOpen() const override { return open; }
  SceneNameType NextScene() const override { return to; }
};

float Z(ph::Node* n) { return ph::Mathf::DeltaAngle(0, n->LocalEulerAngles().z); }

class Carry : public KidRoom {
 protected:
  // A cast member: the stand-in of the fixture with legs and a collider over body and legs to hold it by.
  Character* Doll(const std::string& name, ph::Vector3 at) {
    Character* c = Kid(name, at);
    ph::Node* n = c->GetNode();
    for (const char* side : {"LLeg", "RLeg"})
      ph::Node::Create(side, n)->SetLocalPosition({side[0] == 'L' ? -0.2f : 0.2f, -0.3f, 0});
    ph::Node* body = ph::Node::Create("Body", n);
    body->AddComponent<ph::BoxCollider>()->size = {0.8f, 0.8f, 18};
    body->AddComponent<MyTitle>()->Mytitle = _MyTitleEnum::characters_body;
    n->AddComponent<ph::SortingGroup>();
    auto* box = n->AddComponent<ph::BoxCollider>();
    box->size = {1, 1, 20};
    ph::RectTransform::GetOrAdd(n)->SetSizeDelta({1.2f, 2});
    return c;
  }

  // The tray: panel with its close button, the drop area with scroll view and row, the open button.
  void Tray() {
    ph::Node* root = ph::Node::Create("BanShi", camera.Get());
    root->SetLocalPosition({0, 0, 20});
    ph::Node::Create("Open_Btn", root)->AddComponent<ph::Button>();
    ph::Node* panel = ph::Node::Create("Panel", root);
    panel->SetLocalPosition({0, -4.2f, 0});
    ph::Node::Create("Close_Btn", panel)->AddComponent<ph::Button>();
    ph::Node* ban = ph::Node::Create("Ban", panel);
    ban->AddComponent<ph::BoxCollider>()->size = {16, 2.4f, 40};
    ph::Node* view = ph::Node::Create("RenWu", ban);
    ph::RectTransform::GetOrAdd(view)->SetSizeDelta({16, 2.4f});
    row = ph::Node::Create("ScrollRange", view);
    ph::RectTransform::GetOrAdd(row)->SetSizeDelta({0.2f, 2.4f});
    row->SetLocalPosition({0, 1.37f, 0});
    fit = row->AddComponent<FitScroll>();
    view->AddComponent<ph::ScrollRect>()->content = ph::RectTransform::Of(row);
    tray = root->AddComponent<BanShi>();
    world->StepFrames(2);
  }
  void Seconds(float s) { world->StepFrames(static_cast<int>(s * 60 + 0.5f)); }
  ph::Vector3 Grip(Character* c) { return c->GetNode()->Position() + ph::Vector3{0, 0.1f, 0}; }

  BanShi* tray = nullptr;
  ph::Node* row = nullptr;
  FitScroll* fit = nullptr;
};

TEST_F(Carry, LimbsSwingWithTheMotionAndSettleWhenItStops) {
  Character* c = Doll("mao", {0, -1, 0});
  world->Step();
  ph::Node* n = c->GetNode();
  ph::Node *la = n->Find("LArm"), *ra = n->Find("RArm"), *ll = n->Find("LLeg"), *rl = n->Find("RLeg");
  ph::Vector3 at = Grip(c);
  Finger(0, TouchPhase::Began, at);
  EXPECT_EQ(n->Parent(), camera.Get());  // carried under the camera
  EXPECT_EQ(FaceOf(c), "xiao");

  Finger(0, TouchPhase::Moved, at + ph::Vector3{0, 0.4f, 0}, 3);  // up fast: arms fling, legs part
  EXPECT_GT(Z(la), 5);
  EXPECT_LT(Z(ra), -5);
  EXPECT_GT(Z(ll), 5);
  EXPECT_LT(Z(rl), -5);
  Finger(0, TouchPhase::Moved, at + ph::Vector3{0.6f, 0.4f, 0}, 3);  // to the right: all lean back
  EXPECT_LT(Z(la), 0);
  EXPECT_LT(Z(ra), 0);
  EXPECT_LT(Z(ll), 0);
  EXPECT_LT(Z(rl), 0);
  Seconds(0.5f);  // the finger rests: every frame retargets to upright
  for (ph::Node* limb : {la, ra, ll, rl}) EXPECT_NEAR(Z(limb), 0, 0.5f) << limb->Name();

  // A hand that holds something keeps its pose, in the swing and at the release.
  c->lArm_Hand->isHold = true;
  Seconds(0.3f);  // the swing it was on has run out
  la->SetLocalEulerAngles({0, 0, 30});
  Finger(0, TouchPhase::Moved, at + ph::Vector3{0.6f, 1.4f, 0}, 3);
  EXPECT_GT(Z(ra), 0.0f - 90);
  EXPECT_LT(Z(ra), -5);
  Finger(0, TouchPhase::Ended, at + ph::Vector3{0.6f, 1.4f, 0});
  Seconds(0.6f);
  EXPECT_NEAR(Z(la), 30, 0.01f);
  for (ph::Node* limb : {ra, ll, rl}) EXPECT_NEAR(Z(limb), 0, 0.01f) << limb->Name();
  EXPECT_EQ(FaceOf(c), "moren");
  EXPECT_EQ(FingerCount(), 0);
}

TEST_F(Carry, LetGoItSitsInASlotOrFallsToTheGround) {
  Vessel* chair = Container("Chair", {5, -1, 0}, {1.5f, 0.6f}, _MyTitleEnum::chair, {{0, 0.3f, 0}});
  Character* c = Doll("gou", {-5, -1.5f, 0});
  world->Step();
  Drag(Grip(c), {5, 0.5f, 0});
  Seconds(1);
  EXPECT_EQ(c->GetNode()->Parent(), chair->GetNode());
  EXPECT_EQ(chair->itemCount, 1);

  Drag(Grip(c), {-8, 2, 0});  // lifted off the chair and let go over the floor
  Seconds(2);
  EXPECT_EQ(c->GetNode()->Parent(), room.Get());
  EXPECT_EQ(chair->itemCount, 0);
  EXPECT_NEAR(c->GetNode()->Position().y, MyGroundLine::Instances()->PointFromGround(c->GetNode()->Position()), 0.05f);
  EXPECT_EQ(c->ThisSortingOrder(), 0);
}

TEST_F(Carry, TheBackButtonDropsAHeldCharacter) {
  Character* c = Doll("tuzi", {0, -1, 0});
  world->Step();
  Finger(0, TouchPhase::Began, Grip(c));
  Finger(0, TouchPhase::Moved, Grip(c) + ph::Vector3{1, 1, 0}, 2);
  MyEvent::Instances()->_BackScene_Click();
  EXPECT_EQ(FingerCount(), 0);
  EXPECT_EQ(c->FingerID, -1);
  EXPECT_EQ(c->GetNode()->Parent(), room.Get());
  Finger(0, TouchPhase::Ended, Grip(c));  // the finger's own release finds nothing held
  EXPECT_EQ(FingerCount(), 0);
  EXPECT_EQ(FaceOf(c), "moren");
}

TEST_F(Carry, TheRowMakesRoomAndClosesTheGap) {
  Tray();
  std::vector<Character*> cast;
  for (int i = 0; i < 3; ++i) cast.push_back(Doll("c" + std::to_string(i), {static_cast<float>(i * 3), -1, 0}));
  world->Step();
  for (Character* c : cast) c->PutInBanShi(row);
  world->StepFrames(30);
  auto x = [](Character* c) { return c->endPos.x; };
  // Centres half their widths plus the gap apart; the row spans them with a gap at both ends.
  EXPECT_NEAR(x(cast[1]) - x(cast[0]), 1.4f, 1e-4f);
  EXPECT_NEAR(x(cast[2]) - x(cast[1]), 1.4f, 1e-4f);
  EXPECT_NEAR(ph::RectTransform::Of(row)->Size().x, 3 * 1.2f + 4 * 0.2f, 1e-4f);
  EXPECT_NEAR(ph::RectTransform::Of(cast[2]->GetNode())->AnchoredPosition().x, x(cast[2]), 1e-4f);

  // One dropped between the first two goes between them; both sides move apart.
  Character* mid = Doll("mid", {0, 0, 0});
  world->Step();
  float left = x(cast[0]), right = x(cast[1]);
  mid->GetNode()->SetPosition({(cast[0]->GetNode()->Position().x + cast[1]->GetNode()->Position().x) / 2, 0, 0});
  mid->PutInBanShi(row);
  EXPECT_EQ(mid->GetNode()->SiblingIndex(), 1);
  EXPECT_NEAR(x(cast[0]), left - 0.7f, 1e-4f);
  EXPECT_NEAR(x(cast[1]), right + 0.7f, 1e-4f);
  EXPECT_NEAR(x(mid) - x(cast[0]), 1.4f, 1e-4f);

  fit->RemoveCharacter(mid->GetNode());
  mid->GetNode()->SetParent(room.Get(), true);
  EXPECT_NEAR(x(cast[0]), left, 1e-4f);
  EXPECT_NEAR(x(cast[1]), right, 1e-4f);
  EXPECT_NEAR(ph::RectTransform::Of(row)->Size().x, 3 * 1.2f + 4 * 0.2f, 1e-4f);
}

TEST_F(Carry, PulledOutOfTheTrayAndDroppedBack) {
  Tray();
  Character* c = Doll("shizi", {0, -1, 0});
  world->Step();
  tray->OpenBanshi();
  Seconds(0.6f);
  c->PutInBanShi(row);
  c->ignoreUI = true;
  // Another room keeps a place for it (its default there).
  CharacterPoint* elsewhere = ph::Node::Create("IcePlace")->AddComponent<CharacterPoint>();
  elsewhere->characterName = "shizi";
  hub->characterPoints[SceneNameType::Ice_Room].emplace_back(elsewhere);
  world->Step();
  ASSERT_EQ(elsewhere->characterName, "shizi") << EnumName(hub->ActiveScene_Enum);
  ph::Vector3 at = Grip(c);
  Finger(0, TouchPhase::Began, at);
  Finger(0, TouchPhase::Moved, at + ph::Vector3{0.3f, 0.8f, 0}, 2);  // less than a unit up: the row scrolls
  EXPECT_EQ(c->GetNode()->Parent(), row);
  Finger(0, TouchPhase::Moved, at + ph::Vector3{0.3f, 1.5f, 0}, 3);  // past a unit: out it comes
  EXPECT_EQ(c->GetNode()->Parent(), camera.Get());
  EXPECT_FALSE(row->Parent()->GetComponent<ph::ScrollRect>()->Enabled());
  EXPECT_NEAR(ph::RectTransform::Of(row)->Size().x, 0.2f, 1e-4f);
  Finger(0, TouchPhase::Moved, {4, 2, 0}, 3);
  Finger(0, TouchPhase::Ended, {4, 2, 0});
  Seconds(1);
  EXPECT_EQ(c->GetNode()->Parent(), room.Get());
  EXPECT_TRUE(row->Parent()->GetComponent<ph::ScrollRect>()->Enabled());  // no finger left
  EXPECT_EQ(elsewhere->characterName, "");  // it lives here now, not in two rooms

  // Back onto the drop area: into the row, even though the floor is below it too.
  Drag(Grip(c), tray->Ban()->Position());
  EXPECT_EQ(c->GetNode()->Parent(), row);
  EXPECT_TRUE(c->ignoreUI);
  EXPECT_EQ(c->endPos, ph::Vector2(0, -1.37f));
}

TEST_F(Carry, TheTrayShutsAfterTenQuietSecondsAndOnEveryRoomEntry) {
  Tray();
  ph::Node* panel = tray->Panel();
  float hidden = tray->start_V3.y - BanShi::kHiddenDrop;
  EXPECT_FLOAT_EQ(panel->LocalPosition().y, hidden);
  tray->OpenBanshi();
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(panel->LocalPosition().y, tray->start_V3.y + BanShi::kOpenRise);
  EXPECT_FALSE(tray->open_Btn->GetNode()->ActiveSelf());
  Seconds(8);
  tray->CloseBanshi_Coro();  // a press on the row restarts the ten seconds
  Seconds(9);
  EXPECT_TRUE(tray->IsOpen());
  size_t busy = BusySounds();
  Seconds(2);
  EXPECT_FALSE(tray->IsOpen());
  EXPECT_EQ(BusySounds(), busy);  // the automatic close makes no sound
  Seconds(1);
  EXPECT_FLOAT_EQ(panel->LocalPosition().y, hidden);
  EXPECT_TRUE(tray->open_Btn->GetNode()->ActiveSelf());

  // Entering a room stops an opening slide at once; the button shows only where there is a floor.
  tray->OpenBanshi();
  world->StepFrames(5);
  room->Find("GroundLine")->SetName("NoGround");
  MyEvent::Instances()->_LoadSceneDone(SceneNameType::Apartment);
  world->StepFrames(2);
  EXPECT_FLOAT_EQ(panel->LocalPosition().y, hidden);
  EXPECT_FALSE(tray->open_Btn->GetNode()->ActiveSelf());
  Seconds(1);
  EXPECT_FLOAT_EQ(panel->LocalPosition().y, hidden);
}

TEST_F(Carry, LeavingARoomKeepsEachPlacePoseAndFaceForTheReturn) {
  Tray();
  Vessel* chair = Container("Chair", {5, -1, 0}, {1.5f, 0.6f}, _MyTitleEnum::chair, {{0, 0.3f, 0}});
  Character* sits = Doll("zhu", {-5, -1.5f, 0});
  Character* stands = Doll("yang", {-8, -1.5f, 0});
  world->Step();
  Drag(Grip(sits), {5, 0.5f, 0});
  Seconds(1);
  ASSERT_EQ(sits->GetNode()->Parent(), chair->GetNode());
  ph::Node* arm = sits->GetNode()->Find("RArm");
  arm->SetLocalEulerAngles({0, 0, 40});
  sits->ChangeFace(CharacterFace::shuijiao);
  sits->SetThisSortingOrder(7);
  sits->SetBodyVesselCanUse(false);  // as in bed: nothing may be put on it
  ph::Vector3 seat = sits->GetNode()->Position(), spot = stands->GetNode()->Position();

  MyEvent::Instances()->_GetMyData();
  for (Character* c : {sits, stands}) EXPECT_TRUE(c->InTray()) << c->GetNode()->Name();
  EXPECT_EQ(hub->characterPoints[SceneNameType::Apartment].size(), 2u);
  EXPECT_EQ(chair->itemCount, 1);  // the seat stays taken while the room is away
  Seconds(1);

  MyEvent::Instances()->_LoadSceneDone(SceneNameType::Apartment);
  world->Step();
  EXPECT_EQ(sits->GetNode()->Parent(), chair->GetNode());
  EXPECT_LT((sits->GetNode()->Position() - seat).Magnitude(), 1e-4f);
  EXPECT_NEAR(Z(arm), 40, 0.01f);
  EXPECT_EQ(FaceOf(sits), "shuijiao");
  EXPECT_EQ(sits->ThisSortingOrder(), 7);
  EXPECT_FALSE(sits->body_Coll->Enabled());  // its body slots off again
  EXPECT_EQ(stands->GetNode()->Parent(), room.Get());
  EXPECT_LT((stands->GetNode()->Position() - spot).Magnitude(), 1e-4f);
  EXPECT_EQ(row->ChildCount(), 0);
  EXPECT_TRUE(hub->characterPoints[SceneNameType::Apartment].empty());
  world->Step();
  int points = 0;
  world->ForEachNode([&](ph::Node* n) { return points += n->GetComponent<CharacterPoint>() != nullptr, true; }, true);
  EXPECT_EQ(points, 0);

  // The chair's content went away with the room: the character whose place it held waits in the tray.
  MyEvent::Instances()->_GetMyData();
  ph::Destroy(chair->GetNode());
  world->Step();
  MyEvent::Instances()->_LoadSceneDone(SceneNameType::Apartment);
  EXPECT_TRUE(sits->InTray());
  EXPECT_EQ(stands->GetNode()->Parent(), room.Get());
}

TEST_F(Carry, ARoomsFirstPlaceNeverTakesOneLeftInAnotherRoom) {
  Tray();
  Character* left = Doll("yang", {-5, -1.5f, 0});
  Character* fresh = Doll("zhu", {-8, -1.5f, 0});
  world->Step();
  for (Character* c : {left, fresh}) {
    c->PutInBanShi(row);
    c->ignoreUI = true;
  }
  // Yang was left standing in the ice room; the apartment's design gives both a first place.
  CharacterPoint* kept = ph::Node::Create("IcePlace")->AddComponent<CharacterPoint>();
  kept->characterName = "yang";
  hub->characterPoints[SceneNameType::Ice_Room].emplace_back(kept);
  std::vector<CharacterPoint*> firsts;
  for (const char* name : {"yang", "zhu"}) {
    ph::Node* n = ph::Node::Create(std::string("First_") + name, room.Get());
    CharacterPoint* p = n->AddComponent<CharacterPoint>();
    p->characterName = name;
    n->AddComponent<CharacterPoint_Default>();
    firsts.push_back(p);
  }
  world->Step();

  MyEvent::Instances()->_LoadSceneDone(SceneNameType::Apartment);
  world->Step();
  EXPECT_TRUE(left->InTray());
  EXPECT_EQ(kept->characterName, "yang");  // still waits in the ice room
  EXPECT_EQ(firsts[0]->characterName, "");
  EXPECT_EQ(fresh->GetNode()->Parent(), room.Get());
}

TEST_F(Carry, OnAnOpenDoorItWalksThroughUnlessTheSwitchNeverHappens) {
  Tray();
  ph::Node* doorNode = ph::Node::Create("Door", room.Get());
  doorNode->SetPosition({6, 0, 0});
  auto* doorColl = doorNode->AddComponent<ph::BoxCollider>();
  doorColl->size = {2, 4, 20};
  TestDoor* door = doorNode->AddComponent<TestDoor>();
  DontDestory::AllTitleColl[_MyTitleEnum::door].emplace_back(doorColl);
  ph::Node* arrive = ph::Node::Create("FromDoor", room.Get());
  arrive->SetPosition({-6, -2, 0});
  auto* through = arrive->AddComponent<CharacterThroughDoorPoint>();
  through->lastSceneName = {SceneNameType::Apartment};
  through->sortingOrder = 3;
  Character* c = Doll("lu", {0, -1.5f, 0});
  world->Step();

  door->open = false;  // a closed door: it only falls
  Drag(Grip(c), {6, 0, 0});
  EXPECT_FALSE(c->isThroughDoor);
  door->open = true;
  // Princess_Room has no room root here: the switch is refused, and the character falls where it was let go.
  Drag(Grip(c), {6, 0, 0});
  EXPECT_TRUE(c->isThroughDoor);
  EXPECT_EQ(c->GetNode()->Parent(), room.Get());
  Seconds(1);
  ph::Vector3 fell = c->GetNode()->Position();
  // Later the room is left and entered by other means: the stale door walk must not move it.
  MyEvent::Instances()->_GetMyData();
  MyEvent::Instances()->_LoadSceneDone(SceneNameType::Apartment);
  EXPECT_FALSE(c->isThroughDoor);
  EXPECT_LT((c->GetNode()->Position() - fell).Magnitude(), 1e-4f);

  // A walk that arrives stands at the through-door point of the room it came into. Here it goes back
  // to the room the child came from: that is the way back, and the back stack gives it up.
  door->to = SceneNameType::Apartment;
  DontDestory::Instances()->sceneNameLayer = {SceneNameType::Apartment};
  Drag(Grip(c), {6, 0, 0});
  EXPECT_TRUE(DontDestory::Instances()->sceneNameLayer.empty());
  Seconds(1);
  MyEvent::Instances()->_GetMyData();
  MyEvent::Instances()->_LoadSceneDone(SceneNameType::Apartment);
  EXPECT_EQ(c->GetNode()->Parent(), room.Get());
  EXPECT_EQ(c->GetNode()->Position().xy(), arrive->Position().xy());
  EXPECT_EQ(c->ThisSortingOrder(), 3);
  EXPECT_FALSE(c->InTray());
}

}  // namespace
}  // namespace placetest
