// The systematic monkey over the whole apartment as its content furnishes it: finger 0 drags every
// prop and every character onto every slot (vessels, mouths, the tub, the toilet, the bed, the chairs,
// hands and heads), taps every toggle and feeds the mouths often, while fingers 1 to 4 wander at
// random. The books hold throughout and everything ends inside the room.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "PropsTestSupport.h"
#include "placement/MyCollButton.h"
#include "platform/core/Log.h"
#include "platform/anim/ParticleSystem.h"
#include "props/Furniture.h"
#include "props/Toggles.h"

namespace placetest {
namespace {

// PLAYHOUSE_MONKEY_FRAMES frames, or a run that suits the sanitizer build; PLAYHOUSE_MONKEY_SEED
// picks another run.
int Frames() {
  const char* env = std::getenv("PLAYHOUSE_MONKEY_FRAMES");
  return env ? std::atoi(env) : 4000;
}

constexpr float kLeft = -94.2f, kRight = 30.6f, kFloor = -4.4f;
constexpr float kHalfView = 5.4f * 16 / 9;  // the camera's half width in world units

ph::Vector3 CentreOf(ph::Node* n) {
  auto* c = n->GetComponent<ph::ColliderBase>();
  return c ? c->Bounds().center : n->Position();
}

class ApartmentMonkey : public Room {
 protected:
  // The kitchen's cat and three guests from the cast, one in the bedroom, the living room and the
  // bathroom, so beds, chairs, the tub and the toilet get sleepers and sitters close at hand too.
  ApartmentMonkey() : Room(RoomKind::Kitchen) {
    const std::pair<const char*, float> guests[] = {
        {"Characters/Tuzi", -30}, {"Characters/Zhu", -54}, {"Characters/Banma", -74}};
    for (auto [path, x] : guests) {
      auto guest = ph::Resources::Load<ph::Template>(path);
      EXPECT_TRUE(guest) << path;
      if (guest) ph::Instantiate(guest, {x, -3.25f, 0}, ph::Quaternion::identity(), room.Get());
    }
    world->StepFrames(2);
  }

  // The camera over x, kept inside the room as panning keeps it.
  void LookAt(float x) {
    ph::Vector3 p = camera->Position();
    camera->SetPosition({ph::Mathf::Clamp(x, kLeft + kHalfView, kRight - kHalfView), p.y, p.z});
  }

  // Outside the apartment's own rooms: the hall's doors and sign lead to other rooms.
  bool InHallDoors(ph::Node* n) const {
    ph::Node* doors = room->Find("Doors");
    return doors && (n == doors || n->IsChildOf(doors));
  }

  // The active nodes that pass `pred`, outside the hall's doors.
  std::vector<ph::Ref<ph::Node>> Nodes(auto pred) const {
    std::vector<ph::Ref<ph::Node>> out;
    world->ForEachNode(
        [&](ph::Node* n) {
          if (pred(n) && !InHallDoors(n)) out.emplace_back(n);
          return true;
        },
        false);
    return out;
  }
  std::vector<ph::Ref<ph::Node>> Slots() const {
    return Nodes([](ph::Node* n) { return n->GetComponent<MyTitle>() != nullptr; });
  }
  std::vector<ph::Ref<ph::Node>> Mouths() const {
    return Nodes([](ph::Node* n) {
      auto* m = n->GetComponent<MyTitle>();
      return m && m->Mytitle == _MyTitleEnum::character_Mouth;
    });
  }
  // What a tap works: buttons (drawers, shelves, lamps, doors, curtain, flush, stove, tap), the
  // animated lamps and the held pourers (kettle, cans); every prop is tapped too (toys).
  std::vector<ph::Ref<ph::Node>> Toggles() const {
    return Nodes([](ph::Node* n) { return n->GetComponent<MyCollButton>() || n->GetComponent<TouchItem>(); });
  }
  int Count(auto pred) const {
    int n = 0;
    world->ForEachNode([&](ph::Node* node) { return n += pred(node) ? 1 : 0, true; }, false);
    return n;
  }

  // One move of finger 0: a press on `from`, a glide to `to` over `frames` frames with the camera
  // following (as edge scrolling does), a lift. A tap has no `to`.
  struct Gesture {
    ph::Ref<ph::Node> from, to;
    ph::Vector3 start, end;
    int frames = 0, at = -1;
    bool Running() const { return at >= 0; }
  };
  void Step(Gesture& g) {
    if (!g.Running()) return;
    ph::Node* from = g.from.Get();
    ph::Node* to = g.to.Get();
    if (g.at == 0) {
      if (!from || !from->ActiveInHierarchy()) return void(g.at = -1);
      g.start = CentreOf(from);
      g.end = to ? CentreOf(to) : g.start;
      LookAt(g.start.x);
      ph::Input::InjectTouch(0, ph::TouchPhase::Began, ScreenOf(g.start));
    } else if (g.at <= g.frames) {
      if (to && to->ActiveInHierarchy()) g.end = CentreOf(to);  // hands and heads move
      ph::Vector3 p = g.start + (g.end - g.start) * (static_cast<float>(g.at) / static_cast<float>(g.frames));
      LookAt(p.x);
      ph::Input::InjectTouch(0, ph::TouchPhase::Moved, ScreenOf(p));
    } else {
      ph::Input::InjectTouch(0, ph::TouchPhase::Ended, ScreenOf(g.end));
      g.at = -1;
      return;
    }
    ++g.at;
  }
};

TEST_F(ApartmentMonkey, EveryPropOnEverySlotAndEveryToggleKeepTheBooks) {
  ph::Log::SetLevel(ph::LogLevel::Error);
  const char* seedEnv = std::getenv("PLAYHOUSE_MONKEY_SEED");
  const unsigned seed = seedEnv ? static_cast<unsigned>(std::atoi(seedEnv)) : 20261225u;
  std::mt19937 rng(seed);
  MonkeyFingers fingers;
  fingers.firstFinger = 1;
  fingers.aimShare = 0.5f;

  auto isCharacter = [](ph::Node* n) { return n->GetComponent<Character>() != nullptr; };
  const int cast = Count(isCharacter);
  ASSERT_EQ(cast, 4);
  // The foods there at start: each eaten or binned one comes back.
  std::vector<ph::Ref<Food>> foods;
  world->ForEachNode([&](ph::Node* n) {
    if (Food* f = n->GetComponent<Food>(); f && f->canRebuild) foods.emplace_back(f);
    return true;
  }, false);
  const std::vector<ph::Ref<ph::Node>> slots = Slots(), toggles = Toggles(), mouths = Mouths();
  ASSERT_GE(slots.size(), 10u);
  ASSERT_GE(toggles.size(), 10u);
  ASSERT_GE(mouths.size(), 5u);  // the cast's and the dragons'

  // Live nodes beside the props (cooking makes new dishes, and they stay where the child leaves them):
  // the rooms and the effects in flight, puddles and puffs. Every effect ends, so this stays bounded.
  auto liveNodes = [&] { return Count([](ph::Node* n) { return !n->GetComponentInParent<Goods>(); }); };
  // Steam a prop gives off: one rising at a time (a stopped one fades for 2 s and is gone).
  auto mostEffectsOnAProp = [&] {
    int most = 0;
    for (Goods* p : LiveProps(*world)) {
      int n = 0;
      for (auto* ps : p->GetNode()->GetComponentsInChildren<ph::ParticleSystem>(false)) {
        ph::Node* e = ps->GetNode();
        // Not the prop's own puff, nor the steam of the props it holds.
        n += ps->IsEmitting() && e != p->GetNode() && e->Parent()->GetComponentInParent<Goods>() == p;
      }
      most = std::max(most, n);
    }
    return most;
  };
  // The paper roll hands out at most its maxCount sheets.
  auto sheetsOut = [&] { return Count([](ph::Node* n) { return n->GetComponent<ToiletPaperItem>() != nullptr; }); };
  ToiletPaper* roll = room->GetComponentInChildren<ToiletPaper>();
  ASSERT_TRUE(roll);
  const int liveAtStart = liveNodes();
  int liveLeast = liveAtStart, liveMost = liveAtStart, effectsMost = 0, sheetsMost = 0;
  const size_t propsAtStart = LiveProps(*world).size();
  size_t propsMost = propsAtStart;

  // Finger 0 works through every pair of a prop (or character) and a slot there at start, round by
  // round (in round r prop i goes onto slot i + r), and over again; every third gesture taps a toggle
  // instead, every fourth feeds a food to a mouth.
  std::vector<std::pair<ph::Ref<ph::Node>, ph::Ref<ph::Node>>> pairs;
  {
    std::vector<Goods*> props = LiveProps(*world);
    for (size_t r = 0; r < slots.size(); ++r)
      for (size_t i = 0; i < props.size(); ++i) pairs.emplace_back(props[i]->GetNode(), slots[(i + r) % slots.size()]);
  }
  Gesture g;
  size_t pair = 0, toggle = 0;
  int drags = 0, landed = 0, taps = 0, feeds = 0, rest = 0;
  const int frames = Frames();
  for (long frame = 0; frame < frames; ++frame) {
    if (!g.Running() && rest-- <= 0) {
      // The last drag took: the prop now lies in the slot it was dragged onto (a feed never does).
      if (ph::Node *was = g.from.Get(), *onto = g.to.Get(); was && onto && was->IsChildOf(onto)) ++landed;
      std::uniform_int_distribution<int> pick(0, 11);
      int kind = pick(rng);
      g = {};
      g.at = 0;
      if (kind % 3 == 0) {
        g.from = toggles[toggle++ % toggles.size()];
        g.frames = 1 + static_cast<int>(rng() % 4 == 0 ? rng() % 80 : 0);  // the pourers are held a while
        ++taps;
      } else if (kind % 4 == 1 && !foods.empty()) {
        Food* food = foods[rng() % foods.size()].Get();
        g.from = food ? food->GetNode() : nullptr;
        g.to = mouths[rng() % mouths.size()];
        g.frames = 8;
        ++feeds;
      } else {
        g.from = pairs[pair % pairs.size()].first;
        g.to = pairs[pair % pairs.size()].second;
        ++pair;
        g.frames = 6 + static_cast<int>(rng() % 10);
        ++drags;
      }
      rest = static_cast<int>(rng() % 8);
    }
    Step(g);
    fingers.Step(rng, [&] { return LiveProps(*world); }, [&](ph::Vector3 w) { return ScreenOf(w); });
    world->Step();
    CheckMonkeyBooks(*world, FingerCount(), frame, true);
    if (frame % 16 == 0) {
      ASSERT_EQ(Count(isCharacter), cast) << "frame " << frame;
    }
    if (frame % 64 == 0) {
      int live = liveNodes();
      liveLeast = std::min(liveLeast, live);
      liveMost = std::max(liveMost, live);
      propsMost = std::max(propsMost, LiveProps(*world).size());
      effectsMost = std::max(effectsMost, mostEffectsOnAProp());
      sheetsMost = std::max(sheetsMost, sheetsOut());
      ASSERT_LE(live, liveAtStart + 40) << "frame " << frame;
      ASSERT_LE(effectsMost, 1) << "frame " << frame;
      ASSERT_LE(sheetsMost, roll->maxCount) << "frame " << frame;
    }
    if (HasFailure()) return;
  }
  if (g.Running()) ph::Input::InjectTouch(0, ph::TouchPhase::Ended, ScreenOf(g.end));
  fingers.LiftAll();
  world->StepSeconds(10);
  CheckMonkeyBooks(*world, FingerCount(), 0, true);
  EXPECT_EQ(FingerCount(), 0);
  EXPECT_EQ(Count(isCharacter), cast);

  for (Goods* p : LiveProps(*world)) {
    ph::Node* n = p->GetNode();
    ph::Vector3 at = n->Position();
    EXPECT_GE(at.x, kLeft - 1e-3f) << n->Path();
    EXPECT_LE(at.x, kRight + 1e-3f) << n->Path();
    EXPECT_GE(at.y, kFloor - 1e-3f) << n->Path();
    EXPECT_FALSE(p->touchOn) << n->Path();
    // Nothing is left shrunk to nothing or out of reach (but what a shut cupboard keeps).
    EXPECT_GT(std::abs(n->LossyScale().x), 0.2f) << n->Path() << " is shrunk to nothing";
    auto* cupboard = n->GetComponentInParent<OpenCloseShelf_Coll>();
    ph::ColliderBase* c = p->This_Coll();
    if (!cupboard || cupboard->isOpened) {
      EXPECT_TRUE(c && c->Usable()) << n->Path() << " can no longer be taken";
    }
  }
  // An eaten or binned food comes back: none is lost or left switched off.
  for (auto& ref : foods) {
    ASSERT_TRUE(ref.Get()) << "a food was lost";
    EXPECT_TRUE(ref->GetNode()->ActiveInHierarchy()) << ref->GetNode()->Path();
  }
  std::printf("[ monkey ] apartment, seed %u: %d frames, %d drags over %zu prop-slot pairs (%d drags landed), %d taps over %zu toggles, "
              "%d feeds, %d random touches; live nodes beside the props %d at start, %d..%d; props %zu at start, at most %zu; at most %d "
              "steam rising from a prop, %d paper sheets out\n",
              seed, frames, drags, pairs.size(), landed, taps, toggles.size(), feeds,
              fingers.touches, liveAtStart, liveLeast, liveMost, propsAtStart, propsMost, effectsMost, sheetsMost);
}

}  // namespace
}  // namespace placetest
