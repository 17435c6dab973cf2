// The apartment's kitchen as the game's content furnishes it.
#include "PropsTestSupport.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/anim/ParticleSystem.h"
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
  std::vector<Goods*> Props() const {
    std::vector<Goods*> out;
    world->ForEachNode(
        [&](ph::Node* n) {
          if (Goods* g = n->GetComponent<Goods>(); g && n->ActiveInHierarchy()) out.push_back(g);
          return true;
        },
        false);
    return out;
  }
  // Every finger counted holds exactly one item; every slot counts the props it holds.
  void CheckBooks(long frame) {
    int held = 0;
    for (auto& ref : TouchFrame::Instances()->touchItems)
      if (TouchItem* t = ref.Get(); t && t->FingerID != -1) ++held;
    ASSERT_EQ(FingerCount(), held) << "frame " << frame;
    bool full = frame % 16 == 0;
    if (!full) return;
    world->ForEachNode(
        [&](ph::Node* n) {
          for (MyTitle* slot : n->GetComponents<MyTitle>()) {
            if (dynamic_cast<Trash*>(slot)) continue;  // the bin counts nothing
            int props = 0;
            for (int i = 0; i < n->ChildCount(); ++i)
              if (n->GetChild(i)->ActiveSelf() && n->GetChild(i)->GetComponent<Goods>()) ++props;
            EXPECT_GE(slot->itemCount, 0) << n->Path() << " frame " << frame;
            EXPECT_EQ(slot->itemCount, props) << n->Path() << " frame " << frame;
          }
          return true;
        },
        false);
  }
};

TEST_F(Monkey, FiveFingersAtRandomKeepTheBooksAndLeaveEverythingInTheRoom) {
  const char* seed = std::getenv("PLAYHOUSE_MONKEY_SEED");
  std::mt19937 rng(seed ? static_cast<unsigned>(std::atoi(seed)) : 20261223u);
  std::uniform_real_distribution<float> unit(0, 1);
  struct FingerState {
    bool down = false;
    ph::Vector2 at;
  } fingers[5];
  const float w = 1920, h = 1080;
  auto clampToScreen = [&](ph::Vector2 p) {
    return ph::Vector2{ph::Mathf::Clamp(p.x, 0, w - 1), ph::Mathf::Clamp(p.y, 0, h - 1)};
  };
  int frames = MonkeyFrames();
  int grabs = 0, grabbed = 0;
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
    for (int id = 0; id < 5; ++id) {
      FingerState& f = fingers[id];
      if (!f.down) {
        if (unit(rng) > 0.03f) continue;
        // Most touches aim at a prop, the others anywhere.
        f.at = {unit(rng) * w, unit(rng) * h};
        if (unit(rng) < 0.6f) {
          std::vector<Goods*> props = Props();
          if (!props.empty()) {
            Goods* g = props[static_cast<size_t>(unit(rng) * static_cast<float>(props.size())) % props.size()];
            f.at = clampToScreen(ScreenOf(g->GetNode()->Position()) + ph::Vector2{unit(rng) * 20 - 10, unit(rng) * 20 - 10});
          }
        }
        f.down = true;
        ++grabs;
        ph::Input::InjectTouch(id, ph::TouchPhase::Began, f.at);
      } else if (unit(rng) < 0.04f) {
        f.down = false;
        ph::Input::InjectTouch(id, ph::TouchPhase::Ended, f.at);
      } else if (unit(rng) < 0.8f) {
        float reach = unit(rng) < 0.02f ? 900.0f : 60.0f;
        f.at = clampToScreen(f.at + ph::Vector2{(unit(rng) * 2 - 1) * reach, (unit(rng) * 2 - 1) * reach});
        ph::Input::InjectTouch(id, ph::TouchPhase::Moved, f.at);
      }
    }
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
  for (int id = 0; id < 5; ++id)
    if (fingers[id].down) ph::Input::InjectTouch(id, ph::TouchPhase::Ended, fingers[id].at);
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
              frames, grabs, grabbed, props.size(), made, liveAtStart, liveMost, effectsMost);
}

}  // namespace
}  // namespace placetest
