// The monkey in each themed room as its content furnishes it: five fingers at random over the gadgets,
// props and a character dragged over them, day and night switched now and then.
#include <cstdlib>
#include <random>

#include "PropsTestSupport.h"
#include "props/DayNight.h"

namespace placetest {
namespace {

// PLAYHOUSE_MONKEY_FRAMES frames per room, or a short run that suits the sanitizer build.
int ThemedMonkeyFrames() {
  const char* env = std::getenv("PLAYHOUSE_MONKEY_FRAMES");
  return env ? std::atoi(env) : 3000;
}

class ThemedMonkey : public KidRoom, public ::testing::WithParamInterface<const char*> {
 protected:
  ThemedMonkey() {
    DontDestory::isDay = true;
    ph::Resources::SetRoot(PLAYHOUSE_SOURCE_DIR "/assets");
    ph::Resources::ClearCache();
    for (auto& part : ph::Resources::LoadAll<ph::Template>(std::string("Rooms/") + GetParam())) {
      if (part->Name() == "Backdrop") continue;  // doors and the back sign switch rooms: not this test's
      ph::Node* copy = ph::Instantiate(part, room.Get());
      EXPECT_TRUE(copy) << part->ResourcePath();
      if (copy) copy->SetName(part->Name());
    }
    world->StepFrames(2);
  }
  ~ThemedMonkey() override { DontDestory::isDay = true; }

  std::vector<Goods*> Props() const { return LiveProps(*world); }
  void CheckBooks(long frame) { CheckMonkeyBooks(*world, FingerCount(), frame, false); }
};

TEST_P(ThemedMonkey, KeepsTheBooksAndEveryPropInTheRoom) {
  Kid("Kid", {-3, -1, 0});
  for (int i = 0; i < 3; ++i) Prop("Toy" + std::to_string(i), {-5.0f + 4.0f * static_cast<float>(i), -1.5f, 0}, {0.6f, 0.6f});
  ChangeWeather* weather = room->GetComponentInChildren<ChangeWeather>();
  ASSERT_TRUE(weather);
  world->StepFrames(2);

  std::mt19937 rng(20261225u);
  MonkeyFingers fingers;  // half the new touches aimed at a prop, short moves only
  auto liveNodes = [&] {
    int n = 0;
    world->ForEachNode([&](ph::Node*) { return ++n, true; }, false);
    return n;
  };
  const int liveAtStart = liveNodes();
  int liveMost = liveAtStart, switches = 0;
  const int frames = ThemedMonkeyFrames();
  for (long frame = 0; frame < frames; ++frame) {
    fingers.Step(rng, [&] { return Props(); }, [&](ph::Vector3 w) { return ScreenOf(w); });
    if (frame % 500 == 250 && weather->isFinished) {
      weather->ChangeDay();
      ++switches;
    }
    world->Step();
    CheckBooks(frame);
    if (frame % 64 == 0) {
      liveMost = std::max(liveMost, liveNodes());
      ASSERT_LE(liveMost, liveAtStart + 24) << "frame " << frame;
    }
    if (HasFailure()) return;
  }
  fingers.LiftAll();
  world->StepSeconds(10);
  CheckBooks(0);
  EXPECT_EQ(FingerCount(), 0);
  EXPECT_GT(switches, 0);

  const float left = hub->leftRange->Position().x, right = hub->rightDownRange->Position().x;
  const float floor = hub->rightDownRange->Position().y;
  for (Goods* g : Props()) {
    ph::Vector3 p = g->GetNode()->Position();
    EXPECT_GE(p.x, left - 0.01f) << g->GetNode()->Path();
    EXPECT_LE(p.x, right + 0.01f) << g->GetNode()->Path();
    EXPECT_GE(p.y, floor - 0.01f) << g->GetNode()->Path();
  }
  std::printf("[ monkey ] %s: %d frames, %d day/night switches, live nodes %d at start, %d at most\n", GetParam(),
              frames, switches, liveAtStart, liveMost);
}

INSTANTIATE_TEST_SUITE_P(Rooms, ThemedMonkey,
                         ::testing::Values("Bopu_Room", "Ice_Room", "Ins_Room", "Sports_Room", "Space_Room", "Ocean_Room",
                                           "Royal_Room", "Princess_Room"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace placetest
