// Day and night across rooms, the dark overlay with the lamps, the speaking clock and the neon sign.
#include "PropsTestSupport.h"
#include "platform/core/Log.h"
#include "platform/system/System.h"
#include "props/DayNight.h"
#include "shell/MyEvent.h"

namespace placetest {
namespace {

// Builds small day and night switches in code, with or without a sun, and plays them through taps,
// room events and counted frames. The two sprites are empty because the tests only compare which
// one is shown, never what it looks like.
class DayNight : public KidRoom {
 protected:
  DayNight() {
    DontDestory::isDay = true;
    sun = std::make_shared<ph::Sprite>();
    moon = std::make_shared<ph::Sprite>();
  }
  ~DayNight() override {
    // The day flag and the clock are global and outlive the fixture. Without this reset a test
    // that ends at night, or with a fixed time, would change the start of the next one.
    DontDestory::isDay = true;
    ph::System::SetClock({});
  }

  // A room part with one day and one night picture and a sun at (0, 3.5).
  ChangeWeather* Weather(ph::Node* parent, bool withSun) {
    ph::Node* n = ph::Node::Create("DayNight", parent);
    // Held inactive until its lists, sprites and button are in place, so that the switch does not
    // start up half wired.
    n->SetActive(false);
    auto* w = n->AddComponent<ChangeWeather>();
    for (const char* name : {"Day", "Night"}) {
      auto* r = ph::Node::Create(name, n)->AddComponent<ph::SpriteRenderer>();
      (name[0] == 'D' ? w->day : w->night).emplace_back(r);
    }
    w->haveSunMoon = withSun;
    if (withSun) {
      ph::Node* s = ph::Node::Create("Sun", n);
      s->SetLocalPosition({0, 3.5f, 0});
      s->AddComponent<ph::BoxCollider2D>()->size = {1.5f, 1.5f};
      s->AddComponent<ph::SpriteRenderer>();
      s->AddComponent<MyCollButton>();
      w->sun_Tf = s;
      w->sun_Spr = sun;
      w->moon_Spr = moon;
    } else {
      // Without a sun the collider and the button sit on the switch's own node, so a tap near the
      // origin reaches it.
      n->AddComponent<ph::BoxCollider2D>()->size = {3, 3};
      n->AddComponent<MyCollButton>();
    }
    n->SetActive(true);
    return w;
  }
  void Tap(ph::Vector3 at) {
    Finger(0, ph::TouchPhase::Began, at);
    Finger(0, ph::TouchPhase::Ended, at);
  }
  static float A(const ph::Ref<ph::SpriteRenderer>& r) { return r->color.a; }

  std::shared_ptr<ph::Sprite> sun, moon;
};

TEST_F(DayNight, SunSwitchesOnceForQuickTapsAndEveryRoomFollows) {
  ChangeWeather* here = Weather(room.Get(), true);
  world->Step();
  ph::Node* s = here->sun_Tf.Get();
  EXPECT_EQ(s->GetComponent<ph::SpriteRenderer>()->sprite, sun);
  Tap({0, 3.5f, 0});
  Tap({0, 3.5f, 0});  // busy: ignored
  // One switch makes it night; if the second tap had counted as well, the flag would be back to
  // day.
  EXPECT_FALSE(DontDestory::isDay);
  world->StepFrames(60);  // the sun has set and the moon is rising, untappable
  EXPECT_EQ(s->GetComponent<ph::SpriteRenderer>()->sprite, moon);
  EXPECT_FALSE(s->GetComponent<ph::BoxCollider2D>()->Enabled());
  EXPECT_TRUE(here->isFinished);  // the fades took 1 s
  EXPECT_NEAR(A(here->day[0]), 0.0f, 1e-4f);
  EXPECT_NEAR(A(here->night[0]), 1.0f, 1e-4f);
  world->StepFrames(60);
  // Compared exactly, not nearly: a sun that came to rest slightly off its place would drift a
  // little further with each switch.
  EXPECT_EQ(s->LocalPosition(), ph::Vector3(0, 3.5f, 0));
  EXPECT_TRUE(s->GetComponent<ph::BoxCollider2D>()->Enabled());
  // 0.3 is the darkness that night adds to the overlay; the lamp test builds its sums on it.
  EXPECT_NEAR(MyGlobalLight::Instances()->endFade, 0.3f, 1e-5f);

  // another room, shown later, comes up at night
  ph::Node* other = ph::Node::Create("Princess_Room");
  ChangeWeather* there = Weather(other, true);
  DontDestory::isDay = true;  // as if it had been made earlier, by day
  // InitDay runs while the flag says day, and the flag is then turned without telling this room.
  // Only the scene event that follows can bring its night pictures up.
  there->InitDay();
  DontDestory::isDay = false;
  MyEvent::Instances()->_LoadSceneDone(SceneNameType::Apartment);
  EXPECT_EQ(there->sun_Tf->GetComponent<ph::SpriteRenderer>()->sprite, moon);
  // No frame passes between the event and this check, so the room has to appear at night at once
  // and not fade into it.
  EXPECT_EQ(A(there->night[0]), 1.0f);

  // Both rooms' suns now stand at (0, 3.5). The tap must still switch only once, since a second
  // switch would leave the flag at night, and the first room must follow it.
  Tap({0, 3.5f, 0});  // back to day
  EXPECT_TRUE(DontDestory::isDay);
  world->StepFrames(120);
  EXPECT_NEAR(A(here->day[0]), 1.0f, 1e-4f);
  EXPECT_EQ(s->GetComponent<ph::SpriteRenderer>()->sprite, sun);
}

TEST_F(DayNight, WithoutASunItsOwnNodeSwitchesAndALampStepOutlastsTheNight) {
  ChangeWeather* w = Weather(room.Get(), false);
  world->Step();
  Tap({0, 0, 0});
  EXPECT_FALSE(DontDestory::isDay);
  // The fade takes 60 frames, so 70 leave a little room.
  world->StepFrames(70);
  EXPECT_TRUE(w->isFinished);
  EXPECT_NEAR(A(w->night[0]), 1.0f, 1e-4f);

  MyGlobalLight* light = MyGlobalLight::Instances();
  light->ChangeLight(true, 1);  // a lamp switched off in this room
  world->StepFrames(15);
  // Night gives 0.3 and one lamp step 0.05, together 0.35.
  EXPECT_NEAR(light->Alpha(), 0.35f, 1e-4f);
  // leaving at night stores only the lamp's darkness for this room
  MyEvent::Instances()->_GetMyData();
  // 0.35 on screen less the 0.3 of night leaves 0.05. Storing the whole sum would add the night a
  // second time when the room comes back.
  EXPECT_NEAR(light->eachSceneLight[SceneNameType::Apartment].a, 0.05f, 1e-5f);
  // The active scene changes before the event is sent, so that the light looks up the new room's
  // stored value and not the old one's.
  hub->ActiveScene_Enum = SceneNameType::Princess_Room;
  MyEvent::Instances()->_LoadSceneDone(SceneNameType::Princess_Room);
  world->StepFrames(15);
  EXPECT_NEAR(light->Alpha(), 0.3f, 1e-4f);  // night only
  DontDestory::isDay = true;  // day comes while elsewhere (its overlay share goes)
  light->ChangeSunLight(false);
  // Saves the princess room's own lamp share while that room is still the active one; only then
  // does the scene change back.
  MyEvent::Instances()->_GetMyData();
  hub->ActiveScene_Enum = SceneNameType::Apartment;
  MyEvent::Instances()->_LoadSceneDone(SceneNameType::Apartment);
  world->StepFrames(15);
  // The apartment's stored lamp share of 0.05 returns, and the night share of 0.3 is gone although
  // day broke in another room.
  EXPECT_NEAR(light->Alpha(), 0.05f, 1e-4f);
  light->ChangeLight(false, 1);
  // The first step back takes 0.05 to 0; a second one without a lower limit would give -0.05.
  light->ChangeLight(false, 1);  // never below clear
  world->StepFrames(15);
  EXPECT_NEAR(light->Alpha(), 0.0f, 1e-5f);
}

TEST_F(DayNight, ClockWordsFollowTheHourAndMinuteRules) {
  // The hour is spoken on a twelve-hour clock, but midnight stays "0" while noon stays "12".
  // Minutes above twenty split into tens and ones, so 45 becomes "40" and "5", whereas a round 20
  // or 30 is one word and a full hour says "0".
  const struct {
    int h, m;
    std::vector<std::string> words;
  } cases[] = {
      {0, 5, {"now", "0", "5", "am"}},          {12, 30, {"now", "12", "30", "pm"}},
      {13, 45, {"now", "1", "40", "5", "pm"}},  {11, 20, {"now", "11", "20", "am"}},
      {23, 59, {"now", "11", "50", "9", "pm"}}, {9, 0, {"now", "9", "0", "am"}},
  };
  for (const auto& c : cases) EXPECT_EQ(TellingTime::Words(c.h, c.m), c.words) << c.h << ":" << c.m;
}

TEST_F(DayNight, ClockSpeaksItsWordsInTurnAndAMissingWordLeavesItUsable) {
  // Four half-second clips are written and "40" is left out, so that 13:45 meets a missing word in
  // the middle of its sentence.
  for (const char* w : {"now", "1", "5", "pm"}) WriteWav(assets_ / "Resources" / "time" / (std::string("en_sd_") + w + ".wav"), 0.5);
  ph::DateTime t;
  t.hour = 13;
  t.minute = 45;  // "40" has no clip
  ph::System::SetClock(ph::System::FixedClock(t));
  ph::Node* c = ph::Node::Create("Clock", room.Get());
  c->AddComponent<ph::BoxCollider>()->size = {1, 1, 20};
  c->AddComponent<Clock>();
  world->Step();

  // Capturing starts before the tap, so a message logged as soon as the words are looked up is
  // caught too.
  ph::LogCapture log;
  Tap({0, 0, 0});
  TellingTime* tt = TellingTime::Instances();
  EXPECT_FALSE(tt->isFinished);
  EXPECT_EQ(tt->LastWords(), (std::vector<std::string>{"now", "1", "40", "5", "pm"}));
  std::vector<std::string> heard;
  // Four clips of 0.5 s need about 2 s, and 200 frames give 3.3 s. Looking once a frame cannot
  // miss a clip that lasts some 30 frames.
  for (int f = 0; f < 200; ++f) {
    for (auto& item : AudioManager::Instances()->usedSoundAudioSourceList) {
      if (!item || !item->audioSource || !item->audioSource->IsPlaying()) continue;
      std::string name = ph::Resources::PathOf(item->audioSource->Clip().get());
      // rfind with position 0 is a "starts with" test that leaves out sounds other than the
      // clock's words. A name is noted only when first heard, so the list shows the order of
      // speaking.
      if (name.rfind("time/", 0) == 0 && std::find(heard.begin(), heard.end(), name) == heard.end())
        heard.push_back(name);
    }
    world->Step();
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"time/en_sd_now", "time/en_sd_1", "time/en_sd_5", "time/en_sd_pm"}));
  EXPECT_TRUE(tt->isFinished);
  int lines = 0;
  for (const auto& l : log.Lines()) lines += l.text.find("en_sd_40") != std::string::npos;
  // The gap is reported once, not once per frame while the clock waits to go on.
  EXPECT_EQ(lines, 1);
  Tap({0, 0, 0});
  EXPECT_FALSE(tt->isFinished);  // usable again
}

TEST_F(DayNight, NeonSignIgnoresTouchesUntilItRests) {
  ph::Node* n = ph::Node::Create("Neon", room.Get());
  n->SetActive(false);
  n->AddComponent<ph::BoxCollider>()->size = {2, 2, 20};
  auto* neon = n->AddComponent<NeonLight>();
  neon->downY = -0.4f;
  neon->upY = 0.4f;
  n->SetActive(true);
  world->Step();
  // The second round shows that the sign can be started again after it has come to rest.
  for (int round = 0; round < 2; ++round) {
    Finger(0, ph::TouchPhase::Began, {0, 0, 0});
    EXPECT_FALSE(neon->canClick);
    world->StepFrames(20);
    // The sign is moving, so the later touches are aimed at its present height.
    const float y = n->LocalPosition().y;
    Finger(0, ph::TouchPhase::Ended, {0, y, 0});
    Finger(0, ph::TouchPhase::Began, {0, y, 0});  // mid-bounce: no restart
    Finger(0, ph::TouchPhase::Ended, {0, y, 0});
    // Counting one frame for each of the four Finger calls, 4 + 20 + 96 makes 120 frames, which is
    // 2 s. Had the mid-bounce touch restarted the sign, it would still be moving here.
    world->StepFrames(96);  // 2 s after the first touch
    EXPECT_TRUE(neon->canClick) << round;
    EXPECT_NEAR(n->LocalPosition().y, 0.0f, 1e-4f);
  }
}

// Each themed room as its content builds it, shell included: the day and night pictures are the views in
// its windows, and the switch shows them.
struct RoomWindows {
  const char* room;
  std::vector<const char*> windows;  // the window art each view lies in
};
// GoogleTest finds this overload by the type's namespace and prints the room name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const RoomWindows& r, std::ostream* os) { *os << r.room; }

// Loads a room's real templates instead of hand-made nodes, so the checks on place and drawing
// order hold for the shipped content. It runs once per entry of the list at the end.
class RoomSky : public KidRoom, public ::testing::WithParamInterface<RoomWindows> {
 protected:
  RoomSky() {
    DontDestory::isDay = true;
    // The root moves to the real assets first and the cache is emptied after it, so that nothing
    // loaded from the earlier root is handed out.
    ph::Resources::SetRoot(PLAYHOUSE_SOURCE_DIR "/assets");
    ph::Resources::ClearCache();
    for (auto& part : ph::Resources::LoadAll<ph::Template>(std::string("Rooms/") + GetParam().room)) {
      ph::Node* copy = ph::Instantiate(part, room.Get());
      // A constructor cannot use the ASSERT macros, which return from the function, so a failed
      // copy is reported here and skipped by the next line.
      EXPECT_TRUE(copy) << part->ResourcePath();
      // Copies take their template's name because the tests find nodes by path, such as
      // "Backdrop/Wall".
      if (copy) copy->SetName(part->Name());
    }
    world->StepFrames(2);
  }
  ~RoomSky() override { DontDestory::isDay = true; }

  static bool Inside(const ph::Bounds& in, const ph::Bounds& out) {
    // Allows 0.01 on each side, so a view that fills its window exactly does not fail by rounding.
    const float e = 0.01f;
    return in.min().x >= out.min().x - e && in.max().x <= out.max().x + e && in.min().y >= out.min().y - e &&
           in.max().y <= out.max().y + e;
  }
  static bool Overlap(const ph::Bounds& a, const ph::Bounds& b) {
    // Strict comparisons: two boxes that only share an edge do not overlap.
    return a.min().x < b.max().x && a.max().x > b.min().x && a.min().y < b.max().y && a.max().y > b.min().y;
  }
  static float A(const ph::Ref<ph::SpriteRenderer>& r) { return r->color.a; }
};

TEST_P(RoomSky, EachWindowHasAViewByDayAndByNightThatHidesNoGadget) {
  ChangeWeather* w = room->GetComponentInChildren<ChangeWeather>();
  ASSERT_TRUE(w);
  ASSERT_FALSE(w->day.empty());
  // Pairs are matched by index, so each day picture needs a night one. Extra night pictures are
  // allowed and are not looked at below.
  ASSERT_GE(w->night.size(), w->day.size());
  const int wall = room->Find("Backdrop/Wall")->GetComponent<ph::SpriteRenderer>()->sortingOrder;
  // the switch itself carries no picture but the sun: no card floating on the wall
  for (auto* r : w->GetNode()->GetComponentsInChildren<ph::SpriteRenderer>(true)) {
    EXPECT_EQ(r->GetNode(), w->sun_Tf.Get()) << r->GetNode()->Path();
  }

  // one view per window, its night partner at the same place, seen above the wall and the window's own art
  std::vector<int> viewsIn(GetParam().windows.size(), 0);
  for (size_t i = 0; i < w->day.size(); ++i) {
    ph::SpriteRenderer *d = w->day[i].Get(), *n = w->night[i].Get();
    ASSERT_TRUE(d && n && d->sprite && n->sprite) << i;
    const std::string path = d->GetNode()->Path();
    EXPECT_NEAR(ph::Vector3::Distance(d->bounds().center, n->bounds().center), 0.0f, 1e-3f) << path;
    EXPECT_NEAR(ph::Vector3::Distance(d->bounds().size(), n->bounds().size()), 0.0f, 1e-3f) << path;
    EXPECT_GT(d->sortingOrder, wall) << path;
    // Counts in both directions: matched shows that a view lies in exactly one window, and viewsIn
    // shows that no window is left empty or filled twice.
    int matched = 0;
    for (size_t k = 0; k < GetParam().windows.size(); ++k) {
      ph::Node* win = room->Find(GetParam().windows[k]);
      ASSERT_TRUE(win) << GetParam().windows[k];
      auto* art = win->GetComponent<ph::SpriteRenderer>();
      if (!Inside(d->bounds(), art->bounds())) continue;
      ++matched, ++viewsIn[k];
      // the shell's window is under the view; a frame of the room's own is drawn over it
      if (win->Path().find("Backdrop/") != std::string::npos) {
        EXPECT_GT(d->sortingOrder, art->sortingOrder) << path;
      }
    }
    EXPECT_EQ(matched, 1) << path << " lies in no window (or in two)";
  }
  for (size_t k = 0; k < viewsIn.size(); ++k) EXPECT_EQ(viewsIn[k], 1) << GetParam().windows[k];

  // nothing a child can tap (the sun aside) is drawn under a view
  std::vector<ph::SpriteRenderer*> views;
  // Day and night views are both collected, because a gadget must stay visible whichever of them
  // is showing.
  for (size_t i = 0; i < w->day.size(); ++i) views.insert(views.end(), {w->day[i].Get(), w->night[i].Get()});
  world->ForEachNode(
      [&](ph::Node* node) {
        auto* c = node->GetComponent<ph::ColliderBase>();
        if (!c || node == w->sun_Tf.Get()) return true;
        // A collider with no picture on or below its node is judged by the pictures of its parent.
        ph::Node* shown = node->GetComponentInChildren<ph::RenderComponent>() ? node : node->Parent();
        for (ph::SpriteRenderer* v : views) {
          if (!Overlap(c->Bounds(), v->bounds())) continue;
          for (auto* r : shown->GetComponentsInChildren<ph::RenderComponent>()) {
            EXPECT_GT(r->sortingOrder, v->sortingOrder) << node->Path() << " under " << v->GetNode()->Path();
          }
        }
        return true;
      },
      false);

  // the switch cross-fades every pair, and back
  for (bool night : {true, false}) {
    w->ChangeDay();
    world->StepSeconds(2);
    EXPECT_EQ(DontDestory::isDay, !night);
    for (size_t i = 0; i < w->day.size(); ++i) {
      EXPECT_NEAR(A(w->day[i]), night ? 0.0f : 1.0f, 1e-4f) << i;
      EXPECT_NEAR(A(w->night[i]), night ? 1.0f : 0.0f, 1e-4f) << i;
    }
  }
}

// Windows under "Backdrop/" also get the check that the view is drawn above their art; the
// "DayNight/" frames of the sports and royal rooms do not, as they lie over the view. The last
// argument names each test after its room, which works because the names hold only letters and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Rooms, RoomSky,
    ::testing::Values(
        RoomWindows{"Princess_Room", {"Backdrop/Decor/CastleWindow0", "Backdrop/Decor/CastleWindow1"}},
        RoomWindows{"Sports_Room", {"DayNight/GymFrame0", "DayNight/GymFrame1"}},
        RoomWindows{"Ins_Room", {"Backdrop/WallPattern/Arch1", "Backdrop/WallPattern/Arch2", "Backdrop/WallPattern/Arch3"}},
        RoomWindows{"Ocean_Room", {"Backdrop/Decor/SeaWindow0", "Backdrop/Decor/SeaWindow1"}},
        RoomWindows{"Space_Room", {"Backdrop/Decor/Porthole0", "Backdrop/Decor/Porthole1", "Backdrop/Decor/Porthole2"}},
        RoomWindows{"Royal_Room",
                    {"DayNight/LancetFrame0", "DayNight/LancetFrame1", "DayNight/LancetFrame2", "DayNight/LancetFrame3"}},
        RoomWindows{"Ice_Room", {"Backdrop/Decor/IceWindow0", "Backdrop/Decor/IceWindow1"}},
        RoomWindows{"Bopu_Room", {"Backdrop/Decor/Frame1", "Backdrop/Decor/Frame2"}}),
    [](const auto& info) { return std::string(info.param.room); });

}  // namespace
}  // namespace placetest
