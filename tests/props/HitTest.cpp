// What a held or released food touches: hands, heads, mouths, recipe partners; and the character's
// registration of its slots and faces.
#include "PropsTestSupport.h"
#include "shell/DontDestory.h"

namespace placetest {
namespace {

using _T = _MyTitleEnum;
using ph::TouchPhase;
using Hits = KidRoom;

// Checks what becomes of an item let go over a character or another food, and how the registries
// behind those hits are kept. Characters and foods enter static lists in DontDestory while they
// are enabled, and HitSth looks for hands, heads, mouths and recipe partners. Some tests drag with
// a finger, others call HitSth or MouseUp directly to fix the exact situation. Eaten or cooked
// food is not destroyed: its collider goes off, and it grows back where it started. A disabled
// collider is therefore the sign that food was used up.
size_t Registered(_T kind) {
  auto* list = DontDestory::AllTitleColl.Get(kind);
  size_t n = 0;
  // A kind with no list yet counts as 0, and entries that no longer point to anything are left
  // out.
  if (list)
    for (auto& r : *list) n += r ? 1 : 0;
  return n;
}

TEST_F(Hits, ACharacterRegistersItsSlotsAndFoodsWhileEnabled) {
  Character* kid = Kid("Kid", {0, -1, 0});
  Food* held = MakeFood("cake", FoodEnum::bread, {0, 0, 0}, {0.6f, 0.6f});
  world->Step();
  // Under the arm, the cake is switched off and on along with the kid, so its own registration is
  // tested too.
  held->GetNode()->SetParent(kid->GetNode()->Find("LArm"));
  kid->GetNode()->SetActive(false);
  kid->GetNode()->SetActive(true);
  kid->GetNode()->SetActive(false);
  kid->GetNode()->SetActive(true);
  EXPECT_EQ(Registered(_T::characters_hand), 2u);  // never twice
  EXPECT_EQ(Registered(_T::characters_Tou), 1u);
  EXPECT_EQ(Registered(_T::character_Mouth), 1u);
  // The raw size is checked here, so even a dead entry left by an earlier round would show.
  EXPECT_EQ(DontDestory::AllFoodTitleColl.Get(FoodEnum::bread)->size(), 1u);
  kid->GetNode()->SetActive(false);
  EXPECT_EQ(Registered(_T::characters_hand), 0u);
  EXPECT_TRUE(DontDestory::AllTitleColl.Get(_T::characters_hand));  // the list stays, empty
  EXPECT_TRUE(DontDestory::AllFoodTitleColl.Get(FoodEnum::bread)->empty());
}

TEST_F(Hits, ArmsLiftTowardsAHoveringItemAndDropBack) {
  Character* kid = Kid("Kid", {0, -1, 0});
  Food* pear = MakeFood("pear", FoodEnum::apple, {4, 0, 0});
  world->Step();
  ph::Node* left = kid->GetNode()->Find("LArm");
  ph::Node* right = kid->GetNode()->Find("RArm");
  HitSth* hit = HitSth::Instances();
  auto hover = [&](ph::Vector3 at, int frames) {
    // The target is passed by reference and kept between frames, so each call sees what the
    // previous one chose.
    ph::Node* target = nullptr;
    for (int i = 0; i < frames; ++i) {
      pear->GetNode()->SetPosition(at);
      hit->_HitHand_OnDrag(pear->This_Coll(), target);
      world->Step();
    }
    return target;
  };
  EXPECT_EQ(hover(left->Position(), 15), left);
  // The left arm lifts by -15 degrees, read back as 345, and the right one by +15, its mirror
  // image.
  EXPECT_NEAR(left->LocalEulerAngles().z, 345, 0.01f);
  EXPECT_NEAR(right->LocalEulerAngles().z, 0, 0.01f);
  EXPECT_EQ(hover({4, 0, 0}, 30), nullptr);
  // An arm at rest may read as 0 or 360, so the difference is compared.
  EXPECT_NEAR(ph::Mathf::DeltaAngle(left->LocalEulerAngles().z, 0), 0, 0.01f);
  // Over both arms: both lift and the later one in registry order is the target.
  pear->GetNode()->SetLocalScale({4, 1, 1});
  EXPECT_EQ(hover({0, -0.6f, 0}, 15), right);
  EXPECT_NEAR(left->LocalEulerAngles().z, 345, 0.01f);
  EXPECT_NEAR(right->LocalEulerAngles().z, 15, 0.01f);
  // A hand that may not hold never lifts and is never chosen.
  hover({4, 0, 0}, 30);
  right->GetComponent<CharacterHand>()->canHold = false;
  EXPECT_EQ(hover({0, -0.6f, 0}, 15), left);
  EXPECT_NEAR(right->LocalEulerAngles().z, 0, 0.01f);
}

TEST_F(Hits, AHandTakesFoodAndGivesTheOldOneBack) {
  Character* kid = Kid("Kid", {0, -1, 0});
  Food* small = MakeFood("berry", FoodEnum::grape, {3, 0, 0}, {0.5f, 0.5f});
  Food* tall = MakeFood("baguette", FoodEnum::bread, {-3, 0, 0}, {0.4f, 1.3f});
  world->Step();
  ph::Node* left = kid->GetNode()->Find("LArm");
  HitSth* hit = HitSth::Instances();
  hit->_HitHand(left, small->GetNode(), 0.6f);
  EXPECT_EQ(small->GetNode()->Parent(), left);
  // The place in the hand is set at once, while the shrinking to the scale of 0.6 passed in takes
  // a moment and is checked after 0.3 s.
  EXPECT_EQ(small->GetNode()->LocalPosition(), (ph::Vector3{-0.21f, -0.5f, -0.01f}));
  EXPECT_EQ(small->ThisSortingOrder(), 30);
  EXPECT_TRUE(left->GetComponent<CharacterHand>()->isHold);
  EXPECT_EQ(FaceOf(kid), "xiao");
  world->StepSeconds(0.3);
  EXPECT_EQ(small->GetNode()->LocalScale(), (ph::Vector3{0.6f, 0.6f, 1}));
  world->StepSeconds(0.8);
  EXPECT_EQ(FaceOf(kid), "moren");

  hit->_HitHand(left, tall->GetNode(), 0.6f);
  EXPECT_EQ(tall->GetNode()->LocalPosition(), (ph::Vector3{-0.21f, -0.71f, -0.01f}));  // taller: lower
  // Still one item: the old food leaves the hand as the new one comes in.
  EXPECT_EQ(left->GetComponent<MyTitle>()->itemCount, 1);
  EXPECT_EQ(small->GetNode()->Parent(), room.Get());
  world->StepSeconds(2);
  EXPECT_NEAR(small->GetNode()->LocalScale().x, 1, 1e-4f);
  EXPECT_NEAR(small->GetNode()->Position().x, left->Position().x - 1, 0.3f);  // dropped beside the kid
  // The berry falls to the ground line that applies at the place where it lands, not to a fixed
  // height.
  EXPECT_NEAR(small->GetNode()->Position().y, MyGroundLine::Instances()->PointFromGround(small->GetNode()->Position()), 1e-3f);
}

TEST_F(Hits, HeadsTakeHatsAndGlassesByTheirPoints) {
  Character* kid = Kid("Kid", {0, -1, 0});
  TestProp* hat = Prop("hat", {0, 0.3f, 0});
  hat->canHitCharacter = true;
  ph::Node::Create("Point", hat->GetNode())->SetLocalPosition({0, -0.3f, 0});
  TestProp* specs = Prop("specs", {0, 0.3f, 0}, {0.6f, 0.3f});
  specs->canHitCharacter = true;
  specs->hitTitles = {_T::Glasses};
  ph::Node::Create("Point", specs->GetNode())->SetLocalPosition({0.1f, 0.05f, 0});
  TestProp* rock = Prop("rock", {0, 0.3f, 0});  // may not go on characters
  world->Step();
  HitSth* hit = HitSth::Instances();
  ph::Node* head = kid->GetNode()->Find("Head");
  EXPECT_FALSE(hit->_HitTou(rock->This_Coll()));

  ASSERT_TRUE(hit->_HitTou(hat->This_Coll()));
  world->StepSeconds(0.3);
  EXPECT_EQ(hat->GetNode()->Parent(), head);
  // The item is shifted by the opposite of its Point, so that the Point meets the head's origin:
  // -0.3 becomes +0.3. The small negative z sets it apart from the head in depth.
  EXPECT_EQ(hat->GetNode()->LocalPosition(), (ph::Vector3{0, 0.3f, -0.01f}));
  EXPECT_EQ(FaceOf(kid), "xiao");

  // Glasses: the point meets the head's glasses place; the hat is given back.
  ASSERT_TRUE(hit->_HitTou(specs->This_Coll()));
  world->StepSeconds(0.3);
  // Here the Point goes to the glasses place instead. Adding the Point (0.1, 0.05) to this result
  // gives that place as (0, -0.1).
  EXPECT_EQ(specs->GetNode()->LocalPosition(), (ph::Vector3{-0.1f, -0.15f, -0.01f}));
  // A head holds one thing at a time, whether hat or glasses.
  EXPECT_EQ(head->GetComponent<MyTitle>()->itemCount, 1);
  EXPECT_EQ(hat->GetNode()->Parent(), room.Get());
  world->StepSeconds(2);
  EXPECT_NEAR(hat->GetNode()->Position().x, 1.5f, 0.01f);  // from x 0 it goes to the right
}

TEST_F(Hits, FoodIsEatenUnlessTheMouthRefusesIt) {
  Character* kid = Kid("Kid", {0, -1, 0});
  ph::Node* mouth = kid->GetNode()->Find("Mouth");
  mouth->GetComponent<CantEatTitle>()->CantEat = {FoodEnum::carrot};
  Food* egg = MakeFood("egg", FoodEnum::egg, {4, -1.7f, 0}, {0.3f, 0.3f});
  Food* carrot = MakeFood("carrot", FoodEnum::carrot, {-4, -2, 0}, {0.3f, 0.3f});
  world->Step();
  int bites = 0;
  mouth->GetComponent<MyTitle>()->onEatFood.AddListener([&] { ++bites; }, mouth->GetComponent<MyTitle>());
  // Remembered before the drag changes the parent, since the egg has to come back under this very
  // node.
  ph::Node* shelfAtStart = egg->GetNode()->Parent();

  Drag({4, -1.7f, 0}, mouth->Position());
  EXPECT_EQ(bites, 1);
  EXPECT_FALSE(egg->This_Coll()->Enabled());
  EXPECT_EQ(FaceOf(kid), "chi");
  world->StepSeconds(0.25);
  EXPECT_EQ(egg->GetNode()->Parent(), shelfAtStart);  // rebuilt where it lay at start
  // Half a unit above its start at -1.7. It settles back down later, as checked below.
  EXPECT_EQ(egg->GetNode()->Position(), (ph::Vector3{4, -1.2f, 0}));  // raised for the pop-in
  world->StepSeconds(0.85);
  // 1.1 s after the bite. The smile in turn is over by 1.7 s.
  EXPECT_EQ(FaceOf(kid), "xiao");  // chewing for a second, then a smile
  world->StepSeconds(0.6);
  EXPECT_EQ(FaceOf(kid), "moren");
  world->StepSeconds(1);
  EXPECT_TRUE(egg->This_Coll()->Enabled());
  EXPECT_NEAR(egg->GetNode()->Position().y, -1.7f, 1e-4f);

  Drag({-4, -2, 0}, mouth->Position());
  // A refused food is neither counted as a bite nor used up.
  EXPECT_EQ(bites, 1);
  EXPECT_TRUE(carrot->This_Coll()->Enabled());
}

// Its pot, full again and shrunk to nothing as it grows back from the bin, must not hand the food
// back its zero size.
TEST_F(Hits, AFoodEatenWhileItsPotGrowsBackComesBackFullSize) {
  Character* kid = Kid("Kid", {0, -1, 0});
  ph::Node* mouth = kid->GetNode()->Find("Mouth");
  Vessel* pot = Container("Pot", {4, -1.7f, 0}, {1, 0.6f}, _MyTitleEnum::food);
  pot->maxCount = 1;
  Food* tomato = MakeFood("tomato", FoodEnum::tomato, {4, -1.7f, 0}, {0.3f, 0.3f});
  pot->PutInSth(tomato->GetNode());
  world->Step();

  Finger(0, ph::TouchPhase::Began, {4, -1.7f, 0});
  // The lid takes the only place while the tomato is in the air, so the tomato comes home to a
  // full pot.
  pot->PutInSth(Prop("lid", {4, -1.7f, 0}, {0.3f, 0.3f})->GetNode());  // the pot is full again
  Finger(0, ph::TouchPhase::Moved, mouth->Position());
  Finger(0, ph::TouchPhase::Ended, mouth->Position());
  ASSERT_FALSE(tomato->This_Coll()->Enabled());  // eaten
  pot->GetNode()->SetLocalScale({0, 0, 0});
  // The food is rebuilt within this quarter of a second, exactly while its pot has no size.
  world->StepSeconds(0.25);
  pot->GetNode()->SetLocalScale({1, 1, 1});
  world->StepSeconds(2);
  // The world scale is checked because it includes the pot's own scale. A size worked out against
  // the shrunken pot would show up here.
  EXPECT_NEAR(tomato->GetNode()->LossyScale().x, 1, 1e-3f);
  EXPECT_NEAR(tomato->GetNode()->Position().x, 4, 1e-3f);  // back where the pot stands
  EXPECT_TRUE(tomato->This_Coll()->Usable());
}

TEST_F(Hits, AtTheSameDistanceTheMouthWinsOverTheHand) {
  Character* kid = Kid("Kid", {0, -1, 0});
  ph::Node* mouth = kid->GetNode()->Find("Mouth");
  ph::Node* arm = kid->GetNode()->Find("RArm");
  float y = mouth->Position().y;
  arm->SetPosition({0.5f, y, 0});
  Food* plum = MakeFood("plum", FoodEnum::grape, {0.25f, y, 0}, {0.5f, 0.5f});
  world->Step();
  // Let go halfway between the mouth's and the hand's centres, the hand reached in the drag.
  plum->hand_Tf = arm;
  plum->MouseUp();
  EXPECT_FALSE(plum->This_Coll()->Enabled());  // eaten
  EXPECT_EQ(arm->GetComponent<MyTitle>()->itemCount, 0);
  // A little nearer the hand: the hand takes it.
  Food* fig = MakeFood("fig", FoodEnum::apple, {0.3f, y, 0}, {0.5f, 0.5f});
  world->Step();
  fig->hand_Tf = arm;
  fig->MouseUp();
  EXPECT_EQ(fig->GetNode()->Parent(), arm);
}

// Adds templates for the two dishes these tests may cook, so that a recipe has something to
// create. Each template carries a food type equal to its own name, which ties the created node to
// the recipe's result.
class Cooking : public KidRoom {
 protected:
  Cooking() {
    ph::ContentError error;
    for (auto [kind, name] : {std::pair{FoodEnum::tomatoSauce, "tomatoSauce"}, {FoodEnum::jam_apple, "jam_apple"}}) {
      std::string json = std::string(R"({"name": ")") + name +
                         R"(", "components": [{"type": "BoxCollider", "fields": {"size": [0.6, 0.6, 20]}},
          {"type": "FoodTitle", "fields": {"foodType": ")" + name + R"("}}, {"type": "Food"}]})";
      ph::TemplatePtr t = ph::Content::LoadTemplateText(json, name, &error);
      EXPECT_TRUE(t) << error.Message();
      hub->myFood[kind] = t;
    }
  }
  ph::Node* Dish(const char* name) {
    ph::Node* found = nullptr;
    // Created dishes are recognised by the suffix added to a copy's name. Returning false ends the
    // walk at the first match, and without one the result stays null.
    world->ForEachNode([&](ph::Node* n) { return n->Name() == std::string(name) + "(Clone)" ? (found = n, false) : true; },
                       true);
    return found;
  }
};

TEST_F(Cooking, PartnersAreFoundByTheRecipes) {
  Food* tomato = MakeFood("tomato", FoodEnum::tomato, {0, 0, 0});
  Food* egg = MakeFood("egg", FoodEnum::egg, {0, 0, 0});
  world->Step();
  std::vector<FoodEnum> partners;
  for (auto& [k, dish] : tomato->compoundTarget) partners.push_back(k);
  // The comparison covers the order as well as the contents. Tomato is listed as its own partner,
  // which is what lets two tomatoes cook together below.
  EXPECT_EQ(partners, (std::vector<FoodEnum>{FoodEnum::tomato, FoodEnum::egg, FoodEnum::beef, FoodEnum::cheese,
                                             FoodEnum::bread}));
  partners.clear();
  for (auto& [k, dish] : egg->compoundTarget) partners.push_back(k);
  EXPECT_EQ(partners, (std::vector<FoodEnum>{FoodEnum::tomato, FoodEnum::vegetable, FoodEnum::bread}));
  EXPECT_EQ(*egg->compoundTarget.Get(FoodEnum::bread), FoodEnum::eggsToast);
}

TEST_F(Cooking, TwoTomatoesMakeSauceAndComeBack) {
  // A plate that holds a tomato from the start.
  ph::Node* plateNode = ph::Node::Create("plate", room.Get());
  // The plate stays inactive until the tomato, the point and the fields are in place, so that it
  // counts its contents once, on activation.
  plateNode->SetActive(false);
  plateNode->SetPosition({2, -1.5f, 0});
  ph::Node::Create("pt", plateNode)->SetLocalPosition({0, 0.1f, 0});
  Food* b = MakeFood("tomatoB", FoodEnum::tomato, {2, -1.4f, 0}, {0.6f, 0.6f}, plateNode);
  plateNode->AddComponent<ph::BoxCollider2D>()->size = {1.6f, 0.3f};
  Vessel* plate = plateNode->AddComponent<Vessel>();
  plate->Mytitle = _T::food;
  plate->XPointCount = plate->YPointCount = 1;
  plateNode->SetActive(true);
  Food* a = MakeFood("tomatoA", FoodEnum::tomato, {-3, -2, 0});
  world->Step();
  EXPECT_EQ(plate->itemCount, 1);
  Drag({-3, -2, 0}, {2, -1.4f, 0});
  EXPECT_FALSE(a->This_Coll()->Enabled());
  EXPECT_FALSE(b->This_Coll()->Enabled());
  world->StepSeconds(0.3);
  ph::Node* sauce = Dish("tomatoSauce");
  ASSERT_TRUE(sauce);
  EXPECT_EQ(sauce->Parent(), plate->GetNode());  // where the partner lay, just in front
  EXPECT_NEAR(sauce->Position().x, 2, 1e-3f);
  // The plate holds the sauce and the partner, back at its start place.
  EXPECT_EQ(b->GetNode()->Parent(), plate->GetNode());
  // One more than the plate's single point: the dish took the partner's place, and the partner
  // then grew back on the same plate.
  EXPECT_EQ(plate->itemCount, 2);
  // Each tomato returns to its own first parent, so the dragged one goes to the room and not to
  // the plate.
  EXPECT_EQ(a->GetNode()->Parent(), room.Get());
  world->StepSeconds(2);
  for (Food* f : {a, b}) {
    EXPECT_TRUE(f->This_Coll()->Enabled());
    EXPECT_NEAR(f->GetNode()->LocalScale().x, 1, 1e-4f);
  }
  EXPECT_NEAR(a->GetNode()->Position().x, -3, 1e-3f);
}

TEST_F(Cooking, ADishCookedOntoFoodInAHandStaysInTheHand) {
  Character* kid = Kid("kid", {0, -1, 0});
  Food* held = MakeFood("held", FoodEnum::tomato, {5, -2, 0});
  Food* dropped = MakeFood("dropped", FoodEnum::tomato, {-3, -2, 0});
  world->Step();
  ph::Node* arm = kid->GetNode()->Find("LArm");
  CharacterHand* hand = arm->GetComponent<CharacterHand>();
  HitSth::Instances()->_HitHand(arm, held->GetNode(), 0.6f);
  world->StepSeconds(0.5);
  ASSERT_TRUE(hand->isHold);
  // Laid exactly over the held tomato, so that it is the partner found.
  dropped->GetNode()->SetPosition(held->GetNode()->Position());
  ASSERT_TRUE(HitSth::Instances()->_CompoundFood(dropped->This_Coll(), {1, 1, 1}, dropped->compoundTarget, nullptr));
  world->StepSeconds(0.5);
  ph::Node* sauce = Dish("tomatoSauce");
  ASSERT_TRUE(sauce);
  EXPECT_EQ(sauce->Parent(), arm);
  EXPECT_EQ(arm->GetComponent<MyTitle>()->itemCount, 1);
  // The hand never counts as empty, although the food it held was replaced by the dish.
  EXPECT_TRUE(hand->isHold);
  EXPECT_EQ(held->GetNode()->Parent(), room.Get());  // back where it started
}

TEST_F(Cooking, NoRecipeNoPartnerOrAPartnerThatMayNotCook) {
  Food* tomato = MakeFood("tomato", FoodEnum::tomato, {-3, -2, 0});
  Food* apple = MakeFood("apple", FoodEnum::apple, {2, -1, 0});
  Food* apple2 = MakeFood("apple2", FoodEnum::apple, {-1, -1.5f, 0});
  world->Step();
  Drag({-3, -2, 0}, {2, -1, 0});  // tomato and apple: no dish; the tomato falls
  world->StepSeconds(0.5);
  EXPECT_FALSE(Dish("tomatoSauce"));
  EXPECT_TRUE(tomato->This_Coll()->Enabled());
  // Two apples do have a recipe here, jam_apple, so this flag on the partner is the only thing
  // that stops it.
  apple->GetComponent<FoodTitle>()->canComplate = false;
  Drag({-1, -1.5f, 0}, apple->GetNode()->Position());
  world->StepSeconds(0.5);
  EXPECT_FALSE(Dish("jam_apple"));
  EXPECT_TRUE(apple2->This_Coll()->Enabled());
}

TEST_F(Hits, ALaterFaceChangeCancelsAPendingOne) {
  Character* kid = Kid("Kid", {0, -1, 0});
  world->Step();
  int ended = 0;
  kid->ChangeFaceAMinites(CharacterFace::chi, 1, [&] { ++ended; });
  world->StepSeconds(0.5);
  kid->ChangeFace(CharacterFace::shuijiao);
  // Reaches 1.5 s, past the end of the first face at 1 s. Its callback must be dropped along with
  // the change back.
  world->StepSeconds(1);
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(FaceOf(kid), "shuijiao");
  kid->ChangeFaceAMinites(CharacterFace::xiao, -1, [&] { ++ended; });  // 2 to 4 s
  // The two waits enclose the random time: nothing may have ended at 1.9 s, and by 4.1 s the
  // callback must have run exactly once.
  world->StepSeconds(1.9);
  EXPECT_EQ(ended, 0);
  world->StepSeconds(2.2);
  EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace placetest
