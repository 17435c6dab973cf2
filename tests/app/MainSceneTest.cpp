// Room switching on the real "Main" scene: the timeline under the cover, the back stack, the camera
// memory, refused targets, and the way in from "Start".
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "MainSceneSupport.h"
#include "app/DevOverlay.h"
#include "placement/MyCollButton.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/sdk/Dialog.h"
#include "rooms/AudioManager.h"
#include "shell/AdMobInterstitialAds.h"
#include "shell/DontDestory.h"
#include "shell/MyEvent.h"

namespace {

using R = SceneNameType;
using apptest::GameFixture;

class MainScene : public GameFixture {};

TEST_F(MainScene, SwitchTimelineUnderTheCover) {
  MyGlobal* hub = OpenMain();
  ASSERT_TRUE(hub);
  ASSERT_EQ(hub->ActiveScene_Enum, R::Apartment);
  ASSERT_FALSE(MaskOn());
  ph::Node* cover = Root(R::Loading);
  ASSERT_FALSE(cover->ActiveSelf());

  int64_t t0 = ph::Time::NowMicros();
  std::optional<int64_t> gotData, loaded;
  std::vector<R> announced;
  MyEvent* events = MyEvent::Instances();
  events->GetMyData.AddListener([&] { gotData = ph::Time::NowMicros() - t0; }, hub);
  events->LoadSceneDone.AddListener(
      [&](R r) {
        announced.push_back(r);
        loaded = ph::Time::NowMicros() - t0;
        // The room is shown before anyone hears of it.
        EXPECT_TRUE(Root(r)->ActiveSelf());
      },
      hub);

  AudioManager* audio = AudioManager::Instances();
  ASSERT_TRUE(audio->PlaySound(SoundType::click1, false, true));
  DontDestory::Instances()->LoadSceneFakeAsync(R::Ice_Room, true);
  EXPECT_TRUE(MaskOn());
  EXPECT_TRUE(cover->ActiveSelf());
  EXPECT_TRUE(audio->usedSoundAudioSourceList.empty());  // the cover silences every effect
  EXPECT_EQ(DontDestory::Instances()->lastSceneName, R::Apartment);

  struct Moment {
    double at;
    bool data, iceShown, apartmentShown, coverShown, mask;
  } moments[] = {
      {1.45, false, false, true, true, true}, {1.55, true, false, true, true, true},
      {2.45, true, false, true, true, true},  {2.55, true, true, false, true, true},
      {2.95, true, true, false, true, true},  {3.05, true, true, false, false, false},
  };
  double now = 0;
  for (auto& m : moments) {
    world->StepSeconds(m.at - now);
    now = m.at;
    SCOPED_TRACE(m.at);
    EXPECT_EQ(gotData.has_value(), m.data);
    EXPECT_EQ(Root(R::Ice_Room)->ActiveSelf(), m.iceShown);
    EXPECT_EQ(Root(R::Apartment)->ActiveSelf(), m.apartmentShown);
    EXPECT_EQ(cover->ActiveSelf(), m.coverShown);
    EXPECT_EQ(MaskOn(), m.mask);
  }
  EXPECT_EQ(*gotData, 1'500'000);
  EXPECT_EQ(*loaded, 2'500'000);
  EXPECT_EQ(announced, std::vector<R>{R::Ice_Room});
  EXPECT_EQ(hub->ActiveScene_Enum, R::Ice_Room);
}

TEST_F(MainScene, BackStackAndCameraMemory) {
  MyGlobal* hub = OpenMain();
  DontDestory* dd = DontDestory::Instances();
  ph::Node* cam = ph::Camera::Main()->GetNode();
  auto go = [&](R room, bool in) {
    dd->LoadSceneFakeAsync(room, in);
    world->StepSeconds(3.05);
    return hub->ActiveScene_Enum;
  };
  auto setX = [&](float x) { cam->SetPosition({x, cam->Position().y, cam->Position().z}); };

  // In and back with an empty stack; a second back goes to the room named.
  EXPECT_EQ(go(R::Ice_Room, true), R::Ice_Room);
  EXPECT_EQ(dd->sceneNameLayer, std::vector<R>{R::Apartment});
  EXPECT_EQ(go(R::Apartment, false), R::Apartment);
  EXPECT_TRUE(dd->sceneNameLayer.empty());
  EXPECT_EQ(go(R::Apartment, false), R::Apartment);

  // Two rooms deep, with the camera moved in each; going back ignores the room passed in.
  setX(3.0f);
  EXPECT_EQ(go(R::Princess_Room, true), R::Princess_Room);
  setX(-2.0f);
  EXPECT_EQ(go(R::Sports_Room, true), R::Sports_Room);
  EXPECT_EQ(dd->sceneNameLayer, (std::vector<R>{R::Apartment, R::Princess_Room}));
  EXPECT_EQ(go(R::Bopu_Room, false), R::Princess_Room);
  EXPECT_FLOAT_EQ(cam->Position().x, -2.0f);
  EXPECT_EQ(go(R::Bopu_Room, false), R::Apartment);
  EXPECT_FLOAT_EQ(cam->Position().x, 3.0f);
  EXPECT_TRUE(dd->sceneNameLayer.empty());
  EXPECT_FLOAT_EQ(*dd->sceneCamPos.Get(R::Sports_Room), -2.0f);  // no memory of Sports yet: left as it was

  // An ad is offered on every way in but into number painting, and on every way back.
  auto* ads = AdMobInterstitialAds::Instances();
  int before = ads->offered;
  go(R::NumPaint, true);
  EXPECT_EQ(ads->offered, before);
  go(R::Apartment, false);
  EXPECT_EQ(ads->offered, before + 1);
  go(R::Ice_Room, true);
  EXPECT_EQ(ads->offered, before + 2);
  go(R::Apartment, false);

  // The start-screen room puts the camera at (0, 0, 50); the rooms stay visible from there.
  EXPECT_EQ(go(R::Main_Start, true), R::Main_Start);
  EXPECT_EQ(cam->Position(), (ph::Vector3{0, 0, 50}));
  EXPECT_TRUE(ph::Camera::Main()->InDepthRange(-10.0f));
}

TEST_F(MainScene, TargetsWithoutARootAreRefusedAndNothingChanges) {
  MyGlobal* hub = OpenMain();
  DontDestory* dd = DontDestory::Instances();
  int data = 0;
  MyEvent::Instances()->GetMyData.AddListener([&] { ++data; }, hub);
  struct Case {
    R room;
    bool in;
  } cases[] = {{R::none, false}, {R::none, true}, {static_cast<R>(42), true}};
  for (auto& c : cases) {
    ph::LogCapture log;
    dd->LoadSceneFakeAsync(c.room, c.in);
    EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "no room root")) << static_cast<int>(c.room);
    EXPECT_FALSE(MaskOn());
    EXPECT_FALSE(Root(R::Loading)->ActiveSelf());
    EXPECT_TRUE(dd->sceneNameLayer.empty());
  }
  ph::LogCapture log;
  EXPECT_FALSE(dd->EnableScene(R::none));
  EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "no room root"));
  world->StepSeconds(3.5);
  EXPECT_EQ(data, 0);
  EXPECT_EQ(hub->ActiveScene_Enum, R::Apartment);
  EXPECT_TRUE(Root(R::Apartment)->ActiveSelf());
}

TEST_F(MainScene, HallDoorsAndTheBackButton) {
  MyGlobal* hub = OpenMain();
  ph::Dialogs::Answer(0);  // the first visit's rating prompt holds every tap until it is answered
  int backClicks = 0;
  MyEvent::Instances()->BackScene_Click.AddListener([&] { ++backClicks; }, hub);
  TapWorld(HallDoorSpot(R::Princess_Room));
  EXPECT_TRUE(MaskOn());
  world->StepSeconds(3.05);
  EXPECT_EQ(hub->ActiveScene_Enum, R::Princess_Room);
  // A tap while a switch runs lands on the mask.
  DontDestory::Instances()->LoadSceneFakeAsync(R::Sports_Room, true);
  TapWorld(BackButtonSpot());
  EXPECT_EQ(backClicks, 0);
  world->StepSeconds(3.05);
  EXPECT_EQ(hub->ActiveScene_Enum, R::Sports_Room);
  TapWorld(BackButtonSpot());
  world->StepSeconds(3.05);
  EXPECT_EQ(backClicks, 1);
  EXPECT_EQ(hub->ActiveScene_Enum, R::Princess_Room);

  // A finger resting on the wall does not keep a second one from tapping the back button.
  ph::Input::InjectTouch(4, ph::TouchPhase::Began, {30, 500});
  world->StepFrames(2);
  ph::Vector3 s = ph::Camera::Main()->WorldToScreenPoint(BackButtonSpot());
  ph::Input::InjectTouch(5, ph::TouchPhase::Began, {s.x, s.y});
  world->StepFrames(2);
  ph::Input::InjectTouch(5, ph::TouchPhase::Ended, {s.x, s.y});
  world->StepFrames(2);
  EXPECT_EQ(backClicks, 2);
  EXPECT_TRUE(MaskOn());
  ph::Input::InjectTouch(4, ph::TouchPhase::Ended, {30, 500});
  world->StepSeconds(3.05);
  EXPECT_EQ(hub->ActiveScene_Enum, R::Apartment);
}

TEST_F(MainScene, TheKettleAnswersASecondFinger) {
  OpenMain();
  ph::Dialogs::Answer(0);
  ph::Node* kettle = Root(R::Apartment)->Find("Kitchen/Shelf/Kettle");
  ASSERT_TRUE(kettle);
  int clicks = 0;
  kettle->GetComponent<MyCollButton>()->OnMouseClick.AddListener([&] { ++clicks; });
  ph::Vector3 s = ph::Camera::Main()->WorldToScreenPoint(kettle->Position());
  // The first finger rests far from the kettle: the tap is judged by the finger that made it.
  ph::Input::InjectTouch(4, ph::TouchPhase::Began, {1900, 1000});
  world->StepFrames(2);
  ph::Input::InjectTouch(5, ph::TouchPhase::Began, {s.x, s.y});
  world->StepFrames(2);
  ph::Input::InjectTouch(5, ph::TouchPhase::Ended, {s.x + 3, s.y});
  world->StepFrames(2);
  EXPECT_EQ(clicks, 1);
  MyCollButton* button = kettle->GetComponent<MyCollButton>();
  EXPECT_EQ(button->pressScreen, (ph::Vector2{s.x, s.y}));
  EXPECT_NEAR(button->touchPos.x, kettle->Position().x, 0.1f);
  ph::Input::InjectTouch(4, ph::TouchPhase::Ended, {1900, 1000});
  world->StepFrames(2);
}

TEST_F(MainScene, DeveloperOverlayShowsTheRoomsAndJumps) {
  MyGlobal* hub = OpenMain();
  ph::app::DevOverlay overlay(*world);
  auto press = [&](ph::KeyCode k) {
    ph::Input::InjectKey(k, true);
    world->Step();
    ph::Input::InjectKey(k, false);
    world->Step();
  };
  world->Step();
  EXPECT_FALSE(overlay.Visible());
  press(ph::KeyCode::F1);
  ASSERT_TRUE(overlay.Visible());
  const ph::app::DevOverlay::Entry* ice = nullptr;
  for (auto& e : overlay.Entries())
    if (e.name == "Ice_Room") ice = &e;
  ASSERT_TRUE(ice);
  EXPECT_EQ(overlay.Entries().size(), 11u);  // every room but the cover
  TapScreen(ice->rect.center());
  EXPECT_TRUE(MaskOn());
  world->StepSeconds(3.05);
  EXPECT_EQ(hub->ActiveScene_Enum, R::Ice_Room);
  auto has = [&](const std::string& text) {
    for (auto& line : overlay.Lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("room Ice_Room"));
  EXPECT_TRUE(has("back stack: Apartment"));
  EXPECT_TRUE(has("tweens "));
  press(ph::KeyCode::F1);
  EXPECT_FALSE(overlay.Visible());
}

TEST_F(MainScene, FromTheStartButtonThroughLoadingIntoTheApartment) {
  ASSERT_TRUE(ph::SceneLoader::LoadScene("Start"));
  world->StepFrames(2);
  // Outside "Main" a room switch has nothing to switch.
  {
    ph::LogCapture log;
    DontDestory::Instances()->LoadSceneFakeAsync(R::Ice_Room, true);
    EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "outside the main scene"));
  }
  ph::Node* button = StartButtonShown();
  ASSERT_TRUE(button);
  TapWorld(button->Position());
  EXPECT_EQ(DontDestory::Instances()->nextSceneName, R::Apartment);
  int frames = 0;
  while (ph::SceneLoader::ActiveSceneName() != "Loading" && frames < 10) {
    world->Step();
    ++frames;
  }
  ASSERT_EQ(ph::SceneLoader::ActiveSceneName(), "Loading");
  frames = 0;
  while (ph::SceneLoader::ActiveSceneName() != "Main" && frames < 200) {
    world->Step();
    ++frames;
  }
  ASSERT_EQ(ph::SceneLoader::ActiveSceneName(), "Main");
  // The loader counts up to 100 one frame at a time from what it last measured.
  EXPECT_GE(frames, 10);
  // The hub found the mask under the main scene's own camera (the loading scene's is gone by then).
  EXPECT_TRUE(MaskOn());
  EXPECT_EQ(ph::Camera::Main()->GetNode()->GetScene(), world->ActiveScene());
  world->StepSeconds(3.05);
  MyGlobal* hub = MyGlobal::Existing();
  ASSERT_TRUE(hub);
  EXPECT_EQ(hub->ActiveScene_Enum, R::Apartment);
  EXPECT_TRUE(Root(R::Apartment)->ActiveSelf());
  EXPECT_FALSE(Root(R::Loading)->ActiveSelf());
  EXPECT_FALSE(MaskOn());
}

}  // namespace
