// The looping carousel on a small tree of cards: drags, flings, snaps, taps, the wrap-around and the
// recommendation draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "building/Carousel.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "rooms/SelectRoomMag.h"

namespace {

using R = SceneNameType;
// Card size in the list's local units; neighbouring cards stand kW apart.
constexpr float kW = 400, kH = 300;

class Carousel : public ::testing::Test {
 protected:
  // Builds a list with one card per room, in order; R::none makes a card without a SelectItem. The
  // list node stays off until its cards and RoomList are in place, so that it starts with all of
  // them. The fixed seed makes the draws repeatable.
  void Build(std::vector<R> rooms) {
    ph::Screen::SetSize(1920, 1080);
    ph::Random::InitState(3);
    ph::Node* panel = ph::Node::Create("Panel");
    panel->AddComponent<ph::RectTransform>();
    ph::Node* node = ph::Node::Create("List", panel);
    node->SetActive(false);
    node->AddComponent<ph::RectTransform>()->SetSizeDelta({1920, 400});
    for (size_t i = 0; i < rooms.size(); ++i) {
      ph::Node* card = ph::Node::Create(rooms[i] == R::none ? "Blank" : std::string(EnumName(rooms[i])), node);
      card->AddComponent<ph::RectTransform>()->SetSizeDelta({kW, kH});
      ph::Node::Create("Play", card);
      if (rooms[i] != R::none) card->AddComponent<SelectItem>()->SceneName = rooms[i];
    }
    list = node->AddComponent<RoomList>();
    node->SetActive(true);
    world->Step();
    node->SetActive(true);  // outside the hall the list hides itself; here it is shown for the test
    world->StepSeconds(1.5);  // the opening spin
  }
  // The card number is its place in the rooms given to Build, whatever position the loop has moved
  // it to; 0 is the centre.
  float X(int card) { return list->CardX(list->children[static_cast<size_t>(card)].Get()); }
  // A drag from x0 to x1 (local units) in `frames` moves, then the release.
  void Swipe(float x0, float x1, int frames) {
    list->Down({x0, -10}, 0);
    // The moves are evenly spaced and end exactly on x1: 200 to -200 in 4 gives 100, 0, -100,
    // -200. A frame passes before each one, so the frame count sets the speed of the drag.
    for (int i = 1; i <= frames; ++i) {
      world->StepFrames(1);
      list->Drag({x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(frames), -10}, 0);
    }
    world->StepFrames(1);
    list->Up({x1, -10}, 0);
  }
  void Tap(float x) {
    list->Down({x, -10}, 0);
    world->StepFrames(2);
    list->Up({x, -10}, 0);
  }

  // Held by pointer so that a test can start again with a new world. The nodes belong to the
  // world, so list is stale after that until Build runs again.
  std::unique_ptr<ph::World> world = std::make_unique<ph::World>();
  RoomList* list = nullptr;
};

TEST_F(Carousel, StartsOnTheSecondCardScaledByDistance) {
  Build({R::Princess_Room, R::Sports_Room, R::Ins_Room, R::Ocean_Room});
  EXPECT_EQ(list->curIndex, 1);
  // Half of the list's width of 1920.
  EXPECT_FLOAT_EQ(list->halfSize, 960);
  EXPECT_NEAR(X(1), 0, 1e-3);
  EXPECT_NEAR(X(0), -kW, 1e-3);
  EXPECT_NEAR(list->children[1]->LocalScale().x, 1.0f, 1e-4);
  EXPECT_NEAR(list->children[0]->LocalScale().x, 0.8f, 1e-4);
  EXPECT_EQ(SelectRoomMag::Instances()->startRandomScenes.size(), 4u);
}

TEST_F(Carousel, SlowDragsMoveByDistance) {
  struct Case {
    float from, to;
    int index;  // centred card after the snap
  };
  // Left drags bring later cards; right drags earlier ones, wrapping from the first to the last.
  const Case cases[] = {{300, -300, 2}, {500, -500, 3}, {100, -100, 1}, {-300, 300, 0}, {-500, 500, 3}};
  // Every case starts from card 1. A pull of 600 is 1.5 cards and moves one, 1000 is 2.5 and moves
  // two, and 200 is exactly half a card and moves none. From card 1, two back is -1, which wraps
  // to card 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
    world = std::make_unique<ph::World>();
    Build({R::Princess_Room, R::Sports_Room, R::Ins_Room, R::Ocean_Room});
    // The longest drag, 1000 units over 200 frames, runs at 300 units a second against a halfSize
    // of 960, so the release is a snap and not a fling.
    Swipe(c.from, c.to, 200);  // at most 5 units a frame: far below halfSize per second
    world->StepSeconds(0.3);
    EXPECT_EQ(list->curIndex, c.index);
    EXPECT_NEAR(X(c.index), 0, 1e-2);
    EXPECT_FALSE(list->isSliding);
    EXPECT_EQ(SelectRoomMag::Instances()->NowSceneT, R::none) << "a drag opens nothing";
  }
}

TEST_F(Carousel, TapsOpenTheCentredOrANeighbourCard) {
  Build({R::Princess_Room, R::Sports_Room, R::Ins_Room, R::Ocean_Room});
  // This is x = 300. The next card is centred on 400 with a half width of 200, and 80 % of that is
  // 160, so its reach begins at 240. The tap at 220 further down falls just short of it.
  Tap(kW * 0.75f);  // within 80 % of the next card's half width
  world->StepSeconds(0.3);
  EXPECT_EQ(list->curIndex, 2);
  EXPECT_NEAR(X(2), 0, 1e-2);
  EXPECT_EQ(SelectRoomMag::Instances()->NowSceneT, R::Ins_Room);
  EXPECT_FALSE(list->GetNode()->ActiveSelf()) << "the list hides as its room is entered";

  // Entering the room hid the list, so it is shown again and given time for its opening spin.
  list->GetNode()->SetActive(true);
  world->StepSeconds(1.5);
  Tap(kW * 0.55f);  // off the centred card, short of 80 % of the next: neither a tap nor a move
  world->StepSeconds(0.3);
  EXPECT_EQ(list->curIndex, 2);
  EXPECT_TRUE(list->GetNode()->ActiveSelf());
}

TEST_F(Carousel, ACardWithoutARoomDoesNothing) {
  Build({R::Princess_Room, R::none, R::Ins_Room});
  // Must exist before the tap, or the warning would go unrecorded. The tapped card is the blank
  // one, since the list opens on card 1.
  ph::LogCapture log;
  Tap(0);
  world->StepSeconds(0.3);
  EXPECT_EQ(SelectRoomMag::Instances()->NowSceneT, R::none);
  EXPECT_TRUE(list->GetNode()->ActiveSelf());
  EXPECT_TRUE(log.Contains(ph::LogLevel::Warning, "names no room"));
}

TEST_F(Carousel, AFlingGlidesForASecondThenCentresWithoutOpening) {
  Build({R::Princess_Room, R::Sports_Room, R::Ins_Room, R::Ocean_Room, R::Space_Room});
  Swipe(200, -200, 4);  // 100 units a frame: 6000 a second
  EXPECT_TRUE(list->MoveT.IsActive());
  float before = X(0);
  // Half a second in, the glide must still be running and the cards moving; 1.3 seconds after the
  // release, it and the centring are both over.
  world->StepSeconds(0.5);
  EXPECT_TRUE(list->MoveT.IsActive());
  EXPECT_NE(X(0), before);
  world->StepSeconds(0.8);
  EXPECT_FALSE(list->MoveT.IsActive());
  EXPECT_NEAR(X(list->curIndex), 0, 1e-2);
  // Rounding removes float noise and the set drops equal places, so five entries mean that no two
  // cards overlap after wrapping.
  std::set<float> xs;
  for (int i = 0; i < list->CardCount(); ++i) xs.insert(std::round(X(i)));
  EXPECT_EQ(xs.size(), 5u) << "no two cards on one place";
  EXPECT_EQ(SelectRoomMag::Instances()->NowSceneT, R::none);
}

TEST_F(Carousel, ThreeCardsStillLoop) {
  Build({R::Princess_Room, R::Sports_Room, R::Ins_Room});
  for (int turn = 0; turn < 4; ++turn) {
    // 600 units in 60 frames is 600 a second, still below halfSize, so each turn moves one card
    // and does not fling.
    Swipe(300, -300, 60);
    world->StepSeconds(0.3);
    std::vector<float> xs;
    for (int i = 0; i < 3; ++i) xs.push_back(std::round(X(i)));
    // Which card stands left, centre or right changes each turn; sorted, the places must still be
    // the same three.
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{-kW, 0, kW})) << "turn " << turn;
  }
  // One card on per turn from card 1: 5 modulo 3 is card 2.
  EXPECT_EQ(list->curIndex, (1 + 4) % 3);
}

TEST(RandomScene, NeverRecommendsTheRoomJustChosen) {
  ph::World world;
  ph::Random::InitState(7);
  SelectRoomMag* mag = SelectRoomMag::Instances();
  EXPECT_EQ(mag->RandomScene(), R::none) << "no cards, no room";
  // The rooms go into both the full table and the list of rooms still to recommend; the checks
  // below empty the second and leave the first.
  for (R r : {R::Princess_Room, R::Sports_Room, R::Ice_Room}) {
    mag->startScene[r] = SceneClass{r, {}};
    mag->startRandomScenes.push_back(r);
  }
  mag->NowSceneT = R::Sports_Room;
  for (int i = 0; i < 20; ++i) EXPECT_NE(mag->RandomScene(), R::Sports_Room);
  mag->NowSceneT = R::Princess_Room;
  mag->RandomScene();
  mag->NowSceneT = R::Ice_Room;
  mag->RandomScene();
  // Once each of the three has been the current room for a draw, none is left in the list.
  EXPECT_TRUE(mag->startRandomScenes.empty());
  std::set<R> seen;
  // With the list empty, draws still come from the full table, minus the current Ice_Room. Forty
  // draws are ample to see both of the others.
  for (int i = 0; i < 40; ++i) seen.insert(mag->RandomScene());
  EXPECT_EQ(seen, (std::set<R>{R::Princess_Room, R::Sports_Room}));
}

}  // namespace
