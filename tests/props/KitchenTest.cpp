// The apartment's kitchen as the game's content furnishes it.
#include "PropsTestSupport.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/anim/ParticleSystem.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/SpriteRenderer.h"
#include "shell/FindHelper.h"

namespace placetest {
namespace {

class Kitchen : public Room {
 protected:
  Kitchen() : Room(RoomKind::Kitchen) {}
  ph::Node* Find(const char* name) const { return FindHelper::FindChild(room.Get(), name); }
  // Finger 0 from `from` to `to` (world, a few frames), then lifted.
  void Drag(ph::Vector3 from, ph::Vector3 to, int frames = 6) {
    Finger(0, ph::TouchPhase::Began, from);
    for (int i = 1; i <= frames; ++i)
      Finger(0, ph::TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
    Finger(0, ph::TouchPhase::Ended, to);
  }
};

TEST_F(Kitchen, IsFurnishedAsTheRoomsContentSays) {
  ASSERT_TRUE(Find("Kitchen"));
  MyGroundLine::Instances()->PointFromGround({0, 0, 0});  // the line follows the room the hub shows
  // The floor line runs under the whole apartment, past both limits.
  const auto& line = MyGroundLine::Instances()->groundPoint;
  ASSERT_GE(line.size(), 2u);
  EXPECT_LE(line.front()->Position().x, hub->leftRange->Position().x);
  EXPECT_GE(line.back()->Position().x, hub->rightDownRange->Position().x);
  EXPECT_EQ(Find("TomatoBowl")->GetComponent<Vessel>()->itemCount, 1);
  EXPECT_EQ(Find("EggCup")->GetComponent<Vessel>()->itemCount, 1);
  EXPECT_EQ(Find("BreadBasket")->GetComponent<Vessel>()->itemCount, 1);
  EXPECT_EQ(Find("CuttingBoard")->GetComponent<Vessel>()->itemCount, 1);
  EXPECT_TRUE(Find("Mao")->GetComponent<Character>());
  EXPECT_TRUE(hub->myFood.Get(FoodEnum::tomatoSauce));
}

TEST_F(Kitchen, EverySmokePuffEndsAndGoesBackToThePool) {
  ph::Node* tomato = Find("Kitchen")->Find("Table/TableTop/CuttingBoard/Tomato");
  ph::Node* mouth = Find("Mao")->Find("Mouth");
  ASSERT_TRUE(tomato && mouth);
  ph::Vector3 cam = camera->Position();
  camera->SetPosition({(tomato->Position().x + mouth->Position().x) / 2, cam.y, cam.z});
  auto puffs = [&](bool includeInactive) {
    int n = 0;
    world->ForEachNode([&](ph::Node* node) { return n += node->Name() == "Smoke_Food(Clone)", true; }, includeInactive);
    return n;
  };
  for (int bite = 0; bite < 5; ++bite) {
    Drag(tomato->Position(), mouth->Position());
    world->StepSeconds(0.5);
    EXPECT_EQ(puffs(false), 1) << "bite " << bite;  // the puff of this bite
    world->StepSeconds(2.5);
    EXPECT_EQ(puffs(false), 0) << "bite " << bite;
  }
  EXPECT_EQ(puffs(true), 1);  // one puff, used again each time
}

// The counter's toaster is a slot with width and height limits: bread fits, the soup pot does not; the
// pot keeps its steam while on the lit stove and its steam is gone 2 s after it is lifted.
TEST_F(Kitchen, TheToasterTakesBreadButNotThePotAndALiftedPotStopsSteaming) {
  ph::Node* toaster = Find("Toaster");
  ph::Node* pot = Find("SoupPot");
  ph::Node* bread = Find("BreadBasket")->Find("Bread");
  ASSERT_TRUE(toaster && pot && bread);
  Vessel* slot = toaster->GetComponent<Vessel>();
  ph::Node* soup = pot->Find("Inside")->GetChild(1);
  auto steams = [&] {
    int n = 0;
    for (int i = 0; i < soup->ChildCount(); ++i) n += soup->GetChild(i)->Name().starts_with("Hotsmoke") ? 1 : 0;
    return n;
  };
  world->StepSeconds(0.5);
  EXPECT_EQ(steams(), 1);  // the stove starts lit

  ph::Vector3 cam = camera->Position();
  camera->SetPosition({8.2f, cam.y, cam.z});
  ph::Vector3 above = toaster->Position() + ph::Vector3{0, 1.4f, 0};
  Drag(bread->Position(), above);
  world->StepSeconds(1.5);
  EXPECT_EQ(bread->Parent(), toaster) << bread->Path();
  EXPECT_EQ(slot->itemCount, 1);
  // Inside the toaster's sorting group, under its body.
  EXPECT_LT(bread->GetComponent<ph::SpriteRenderer>()->sortingOrder, toaster->GetComponent<ph::SpriteRenderer>()->sortingOrder);

  Drag(pot->Position() - ph::Vector3{0, 0.2f, 0}, above);
  world->StepSeconds(1);
  EXPECT_NE(MyTitle::SlotOf(pot), slot);
  EXPECT_EQ(slot->itemCount, 1);
  EXPECT_EQ(bread->Parent(), toaster);  // not pushed out by a pot it refused
  EXPECT_EQ(steams(), 1);  // fading
  world->StepSeconds(1.5);
  EXPECT_EQ(steams(), 0);
}

// The plates on the shelf stack: only the top plate takes another, and a plate taken off and put back
// lands on the top again without pushing anything out.
TEST_F(Kitchen, PlatesStackOnlyOnTheTopPlate) {
  ph::Node* p1 = Find("Plate1");
  ph::Node* p2 = Find("Plate2");
  ph::Node* p3 = Find("Plate3");
  ASSERT_TRUE(p1 && p2 && p3);
  auto top = [](ph::Node* p) { return p->Find("Top")->GetComponent<Vessel>(); };
  auto open = [&](ph::Node* p) { return top(p)->GetComponent<ph::Collider2D>()->Enabled(); };
  EXPECT_EQ(p3->Parent(), p2->Find("Top"));
  EXPECT_FALSE(open(p1));
  EXPECT_FALSE(open(p2));
  EXPECT_TRUE(open(p3));

  ph::Vector3 stackAt = p3->Position();
  Drag(p3->Position() + ph::Vector3{0, 0.02f, 0}, {-7.0f, -2.0f, 0});
  world->StepSeconds(2);
  EXPECT_EQ(top(p2)->itemCount, 0);
  EXPECT_TRUE(open(p2));
  Drag(p3->Position() + ph::Vector3{0, 0.02f, 0}, stackAt + ph::Vector3{0, 0.8f, 0});
  world->StepSeconds(2);
  EXPECT_EQ(p3->Parent(), p2->Find("Top"));
  EXPECT_EQ(p2->Parent(), p1->Find("Top"));
  EXPECT_EQ(top(p1)->itemCount, 1);
  EXPECT_EQ(top(p2)->itemCount, 1);
  EXPECT_FALSE(open(p2));
  EXPECT_NEAR(p3->Position().y, stackAt.y, 0.02f);
}

// The bread basket draws what it holds inside it: in front of its back, behind its front.
TEST_F(Kitchen, BreadPutBackInTheBasketDrawsInsideIt) {
  ph::Node* basket = Find("BreadBasket");
  ph::Node* bread = basket->Find("Bread");
  ASSERT_TRUE(bread);
  ph::Vector3 cam = camera->Position();
  camera->SetPosition({8.2f, cam.y, cam.z});
  ph::Vector3 home = bread->Position();
  Drag(home, {8.6f, -2.0f, 0});
  world->StepSeconds(2);
  EXPECT_EQ(bread->GetComponent<ph::SpriteRenderer>()->sortingOrder, 0);
  Drag(bread->Position(), home + ph::Vector3{0, 1.0f, 0});
  world->StepSeconds(2);
  ASSERT_EQ(bread->Parent(), basket);
  int order = bread->GetComponent<ph::SpriteRenderer>()->sortingOrder;
  EXPECT_GT(order, basket->GetComponent<ph::SpriteRenderer>()->sortingOrder);
  EXPECT_LT(order, basket->Find("Front")->GetComponent<ph::SpriteRenderer>()->sortingOrder);
  EXPECT_EQ(bread->GetComponentInParent<ph::SortingGroup>(), basket->GetComponent<ph::SortingGroup>());
}

// Each kitchen recipe made from the props' start places: the dish where the partner lay (and counted
// there), both ingredients back at their start places, every slot's count true.
struct Recipe {
  const char* dropped;  // under Kitchen
  const char* partner;
  FoodEnum dish;
};

void PrintTo(const Recipe& r, std::ostream* os) { *os << r.dropped << " on " << r.partner; }

class KitchenRecipes : public Kitchen, public ::testing::WithParamInterface<Recipe> {
 protected:
  // Props and slots counted as the monkey counts them.
  void ExpectSlotCountsTrue() {
    world->ForEachNode(
        [&](ph::Node* n) {
          for (MyTitle* slot : n->GetComponents<MyTitle>()) {
            if (dynamic_cast<Trash*>(slot)) continue;
            int props = 0;
            for (int i = 0; i < n->ChildCount(); ++i)
              if (n->GetChild(i)->ActiveSelf() && n->GetChild(i)->GetComponent<Goods>()) ++props;
            EXPECT_EQ(slot->itemCount, props) << n->Path();
          }
          return true;
        },
        false);
  }
};

TEST_P(KitchenRecipes, TheDishTakesThePartnersPlaceAndBothComeBack) {
  const Recipe& r = GetParam();
  ph::Node* kitchen = Find("Kitchen");
  ph::Node* dropped = kitchen->Find(r.dropped);
  ph::Node* partner = kitchen->Find(r.partner);
  ASSERT_TRUE(dropped && partner);
  ph::Node* droppedStart = dropped->Parent();
  ph::Node* partnerStart = partner->Parent();
  ph::Vector3 droppedAt = dropped->Position(), partnerAt = partner->Position();
  // Both on screen and away from the edges that scroll the room.
  ph::Vector3 cam = camera->Position();
  camera->SetPosition({(droppedAt.x + partnerAt.x) / 2, cam.y, cam.z});

  Drag(droppedAt, partnerAt);
  world->StepSeconds(3);

  ph::Node* dish = nullptr;
  world->ForEachNode(
      [&](ph::Node* n) {
        FoodTitle* t = n->GetComponent<FoodTitle>();
        return t && t->foodType == r.dish ? (dish = n, false) : true;
      },
      false);
  ASSERT_TRUE(dish) << EnumName(r.dish);
  EXPECT_EQ(dish->Parent(), partnerStart);
  EXPECT_NEAR(dish->Position().x, partnerAt.x, 1e-3f);
  EXPECT_NEAR(dish->Position().y, partnerAt.y, 1e-3f);
  MyTitle* partnerSlot = partnerStart->GetComponent<MyTitle>();
  EXPECT_EQ(partnerSlot->itemCount, 1);
  EXPECT_EQ(dropped->Parent(), droppedStart);
  // The dish has the partner's slot: the partner lies loose at its start place, in no other slot.
  EXPECT_EQ(partner->Parent(), room.Get());
  EXPECT_EQ(droppedStart->GetComponent<MyTitle>()->itemCount, 1);
  for (auto [node, at] : {std::pair{dropped, droppedAt}, {partner, partnerAt}}) {
    EXPECT_NEAR(node->Position().x, at.x, 1e-3f) << node->Path();
    EXPECT_NEAR(node->Position().y, at.y, 1e-3f) << node->Path();
    EXPECT_NEAR(node->LocalScale().x, 1, 1e-4f) << node->Path();
    EXPECT_TRUE(node->GetComponent<Goods>()->This_Coll()->Enabled()) << node->Path();
  }
  ExpectSlotCountsTrue();

  // The dish can be taken away; the partner lies where it started, free to be taken too.
  Drag(dish->Position(), {dish->Position().x, -3.2f, 0});  // down to the floor in front
  world->StepSeconds(2);
  EXPECT_NE(dish->Parent(), partnerStart);
  EXPECT_EQ(partnerSlot->itemCount, 0);
  ExpectSlotCountsTrue();
}

std::string RecipeName(const ::testing::TestParamInfo<Recipe>& info) {
  static const char* const names[] = {"EggOnBread", "TomatoOnEgg", "BowlTomatoOnBoardTomato", "BoardTomatoOnBowlTomato"};
  return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(
    Kitchen, KitchenRecipes,
    ::testing::Values(Recipe{"Shelf/LowerBoard/EggCup/Egg", "Counter/CounterTop/BreadBasket/Bread", FoodEnum::eggsToast},
                      Recipe{"Shelf/UpperBoard/TomatoBowl/Tomato", "Shelf/LowerBoard/EggCup/Egg", FoodEnum::tomatoOmelette},
                      Recipe{"Shelf/UpperBoard/TomatoBowl/Tomato", "Table/TableTop/CuttingBoard/Tomato", FoodEnum::tomatoSauce},
                      Recipe{"Table/TableTop/CuttingBoard/Tomato", "Shelf/UpperBoard/TomatoBowl/Tomato", FoodEnum::tomatoSauce}),
    RecipeName);

}  // namespace
}  // namespace placetest

// ---- the monkey: five fingers at random over the furnished kitchen ----

namespace placetest {
namespace {

// Frames to run: PLAYHOUSE_MONKEY_FRAMES, or a short run that suits the sanitizer build (the release
// build runs 100,000 in about half a second). PLAYHOUSE_MONKEY_SEED picks another run.
int MonkeyFrames() {
  const char* env = std::getenv("PLAYHOUSE_MONKEY_FRAMES");
  return env ? std::atoi(env) : 20000;
}

class Monkey : public Kitchen {
 protected:
  std::vector<Goods*> Props() const { return LiveProps(*world); }
  // Every finger counted holds exactly one item; every slot counts the props it holds.
  void CheckBooks(long frame) { CheckMonkeyBooks(*world, FingerCount(), frame, true); }
};

TEST_F(Monkey, FiveFingersAtRandomKeepTheBooksAndLeaveEverythingInTheRoom) {
  const char* seed = std::getenv("PLAYHOUSE_MONKEY_SEED");
  std::mt19937 rng(seed ? static_cast<unsigned>(std::atoi(seed)) : 20261223u);
  MonkeyFingers fingers;
  fingers.aimShare = 0.6f;
  fingers.farShare = 0.02f;
  int frames = MonkeyFrames();
  int grabbed = 0;
  // Live nodes besides the props (dispensed cookies may pile up): the room and the effects in flight.
  // Every effect ends and goes back to the pool, so this stays within a few puffs of the start.
  auto liveNodesBesideProps = [&] {
    int n = 0;
    world->ForEachNode([&](ph::Node* node) { return n += !node->GetComponentInParent<Goods>(), true; }, false);
    return n;
  };
  const int liveAtStart = liveNodesBesideProps();
  int liveMost = liveAtStart;
  // Effects in flight at one time (puffs and steam; not the steam a food carries): a few, of a second or two.
  auto liveEffects = [&] {
    int n = 0;
    world->ForEachNode(
        [&](ph::Node* node) {
          return n += node->GetComponent<ph::ParticleSystem>() && !node->GetComponentInParent<Goods>(), true;
        },
        false);
    return n;
  };
  int effectsMost = 0;
  for (long frame = 0; frame < frames; ++frame) {
    fingers.Step(rng, [&] { return Props(); }, [&](ph::Vector3 w) { return ScreenOf(w); });
    int before = FingerCount();
    world->Step();
    if (FingerCount() > before) grabbed += FingerCount() - before;
    CheckBooks(frame);
    if (frame % 64 == 0) {
      liveMost = std::max(liveMost, liveNodesBesideProps());
      effectsMost = std::max(effectsMost, liveEffects());
      ASSERT_LE(liveMost, liveAtStart + 24) << "frame " << frame;
      ASSERT_LE(effectsMost, 8) << "frame " << frame;
    }
    if (HasFatalFailure() || HasFailure()) return;
  }
  fingers.LiftAll();
  world->StepSeconds(10);
  CheckBooks(0);
  EXPECT_EQ(FingerCount(), 0);

  float left = hub->leftRange->Position().x, right = hub->rightDownRange->Position().x;
  float floor = hub->rightDownRange->Position().y;
  std::vector<Goods*> props = Props();
  for (Goods* g : props) {
    ph::Vector3 p = g->GetNode()->Position();
    EXPECT_GE(p.x, left - 1e-3f) << g->GetNode()->Path();
    EXPECT_LE(p.x, right + 1e-3f) << g->GetNode()->Path();
    EXPECT_GE(p.y, floor - 1e-3f) << g->GetNode()->Path();
    EXPECT_FALSE(g->touchOn) << g->GetNode()->Path();
  }
  int made = 0;
  world->ForEachNode([&](ph::Node* n) { return made += n->Name().find("(Clone)") != std::string::npos, true; }, true);
  std::printf("monkey: %d frames, %d touches, %d of them took a prop, %zu props at the end, %d nodes made, "
              "%d live nodes beside the props at start, %d at most, at most %d effects at once\n",
              frames, fingers.touches, grabbed, props.size(), made, liveAtStart, liveMost, effectsMost);
}

}  // namespace
}  // namespace placetest
