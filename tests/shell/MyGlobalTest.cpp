/*
 * Checks the hub component and its neighbours by building a small main scene and then playing the
 * scene loader's part by hand. Build assembles a camera, room roots and a hub that wakes once it
 * is filled, and Enter performs a room switch and announces it through MyEvent, to which the hub
 * reacts. Tests then step simulated time and read the results from the hub, the singletons, the
 * camera and the captured logs. MyFlurry is static, so the fixture redirects its sending into two
 * vectors and must undo that afterwards.
 */
#include "shell/MyGlobal.h"

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderAssets.h"
#include "rooms/AudioManager.h"
#include "rooms/SaveReadInfo.h"
#include "rooms/SelectRoomMag.h"
#include "shell/DontDestory.h"
#include "shell/Game.h"
#include "shell/MyEvent.h"
#include "shell/MyFlurry.h"
#include "shell/SceneProperty.h"

namespace {

using R = SceneNameType;

// A main scene: a tagged main camera with its "LoadingMask", room roots with their limits and ground
// lines, and the hub, configured before it wakes.
class MainScene : public shelltest::ShellFixture {
 protected:
  // The resource files are written here, before Build, because the hub reads its clothes and food
  // catalogues when it wakes. The base fixture has already made the world and the assets folder by
  // the time this body runs.
  MainScene() {
    ph::RegisterRenderAssets();
    Resource("yifu_Floor/dress3_1.svg", shelltest::SquareSvg());
    Resource("yifu/dress3.svg", shelltest::SquareSvg());
    Resource("yifu/hat.svg", shelltest::SquareSvg());
    Resource("Food/sauce.template.json",
             R"({"components":[{"type":"FoodTitle","fields":{"foodType":"tomatoSauce"}}]})");
    Resource("Food/pie.template.json", R"({"components":[{"type":"FoodTitle","fields":{"foodType":"applePie"}}]})");
    MyFlurry::ready = true;
    MyFlurry::timer_Dic.clear();
    // Keeps the name of every event, but a time only for events that carry parameters, so `times`
    // can be shorter than `events` and the two don't match by index.
    MyFlurry::send = [this](const std::string& name, const MyFlurry::Params& params) {
      events.push_back(name);
      if (!params.empty()) times.push_back(params[0].second);
    };
  }
  // The sender captures this fixture, so it is dropped first: this body runs before the base
  // destructor destroys the world, and nothing sent during that teardown can reach vectors that
  // are about to go.
  ~MainScene() override {
    MyFlurry::send = nullptr;
    MyFlurry::ready = false;
    MyFlurry::timer_Dic.clear();
  }

  // Rooms in `withoutLimits` get no "Left", "Right" or "GroundLine".
  void Build(R startRoom, std::vector<R> rooms, std::vector<R> withoutLimits = {}) {
    ph::Screen::SetSize(1920, 1080);
    camera = ph::Node::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<ph::Camera>();
    camera->SetPosition({0, 0, -50});
    ph::Node::Create("LoadingMask", ph::Node::Create("UI", camera.Get()))->AddComponent<ph::BoxCollider>();
    ph::Node* hubNode = ph::Node::Create("Global");
    // The node stays off until its start room and room list are filled in. If it were on, the hub
    // could wake at AddComponent and build its catalogues from an empty sceneObj.
    hubNode->SetActive(false);
    hub = hubNode->AddComponent<MyGlobal>();
    hub->ActiveScene_Enum = startRoom;
    for (R room : rooms) {
      ph::Node* root = ph::Node::Create(std::string(EnumName(room)));
      if (std::find(withoutLimits.begin(), withoutLimits.end(), room) == withoutLimits.end()) {
        ph::Node::Create("Left", root)->SetPosition({-10, 0, 0});
        // "Right" lies lower than "Left", at y -3. FitInScreen expects dropped props to stop at
        // that height, not at the -2 of the ground line.
        ph::Node::Create("Right", root)->SetPosition({10, -3, 0});
        ph::Node* line = ph::Node::Create("GroundLine", root);
        ph::Node::Create("p0", line)->SetPosition({-10, -2, 0});
        ph::Node::Create("p1", line)->SetPosition({10, -2, 0});
      }
      root->SetActive(room == startRoom);
      hub->sceneObj.emplace_back(root);
    }
    // Wakes the hub at once: CreationBuildsTheCatalogues reads the finished catalogues without
    // stepping the world.
    hubNode->SetActive(true);
  }

  // The loading cover's part of a switch: the left room is remembered, the target enabled and announced.
  void Enter(R room) {
    // The order matters. The room being left must be saved before ActiveScene_Enum is overwritten,
    // and the announcement comes last because its listeners look at both values and at the enabled
    // roots.
    DontDestory::Instances()->lastSceneName = hub->ActiveScene_Enum;
    for (auto& [r, root] : hub->allSceneObj) root->SetActive(r == room);
    hub->ActiveScene_Enum = room;
    MyEvent::Instances()->_LoadSceneDone(room);
  }

  ph::Ref<ph::Node> camera;
  MyGlobal* hub = nullptr;
  std::vector<std::string> events;
  std::vector<float> times;
};

TEST_F(MainScene, CreationBuildsTheCatalogues) {
  Build(R::Apartment, {R::Apartment, R::Ice_Room, R::Main_Start});
  EXPECT_EQ(hub->ondragParent.Get(), camera.Get());
  ASSERT_EQ(hub->allSceneObj.size(), 3u);
  EXPECT_EQ(hub->allSceneObj.Get(R::Ice_Room)->Get()->Name(), "Ice_Room");
  EXPECT_EQ(hub->ActiveScene_Tf()->Name(), "Apartment");

  // dress3_1 and dress3 share the key dress3; the floor sprites come first.
  ASSERT_EQ(hub->allClothes_Spr.size(), 2u);
  auto* dress = hub->allClothes_Spr.Get("dress3");
  ASSERT_TRUE(dress);
  ASSERT_EQ(dress->size(), 2u);
  EXPECT_EQ((*dress)[0]->Name(), "dress3_1");
  EXPECT_EQ((*dress)[1]->Name(), "dress3");
  EXPECT_EQ(hub->allClothes_Spr.Get("hat")->size(), 1u);

  // The key comes from the foodType field inside the template and the node name from the file, so
  // sauce.template.json is found under tomatoSauce.
  ASSERT_EQ(hub->myFood.size(), 2u);
  EXPECT_EQ(hub->myFood.Get(FoodEnum::tomatoSauce)->get()->Name(), "sauce");
  EXPECT_EQ(hub->characterPoints.size(), 13u);
  EXPECT_EQ(hub->compoundTarget.size(), 14u);
  EXPECT_EQ(*hub->compoundTarget.Get({FoodEnum::vegetable, FoodEnum::beef}), FoodEnum::steak);
}

// The listener is added after the hub has woken but before the first step. The first step only
// starts the hub, and the second delivers the announcement, which also sets the limits and the
// ground line.
TEST_F(MainScene, StartAnnouncesTheStartingRoomOneFrameLater) {
  Build(R::Ice_Room, {R::Apartment, R::Ice_Room});
  std::vector<R> announced;
  MyEvent::Instances()->LoadSceneDone.AddListener([&](R r) { announced.push_back(r); }, camera.Get());
  world->Step();  // start
  EXPECT_TRUE(announced.empty());
  // The data folder is new for each test, so this start is the first one counted.
  EXPECT_EQ(SaveReadInfo::Instances()->DataInfo().OpenGameTimes, 1);
  EXPECT_TRUE(hub->LoadingMask);
  world->Step();
  EXPECT_EQ(announced, std::vector<R>{R::Ice_Room});
  EXPECT_EQ(hub->leftRange->Name(), "Left");
  // Both rooms have a node named "Left", so the parent's name is what proves that the limits
  // belong to the starting room.
  EXPECT_EQ(hub->leftRange->Parent()->Name(), "Ice_Room");
  ASSERT_TRUE(hub->groundLine);
  EXPECT_EQ(hub->groundLine->ChildCount(), 2);
}

// Each step stays two seconds in the current room and then enters the next, listing the events of
// that switch in order. 进入 is an entry, 退出 an exit and 时长 a duration. Ice_Room is entered, left
// two seconds later and reports 2.0, just before the entry of Princess_Room. Going to painting
// ends the Princess_Room timer, and coming back doesn't start a new one.
TEST_F(MainScene, AnalyticsOfATourThroughRoomsAndPainting) {
  Build(R::Apartment, {R::Apartment, R::Ice_Room, R::Princess_Room, R::NumPaint});
  DontDestory::Instances()->lastSceneName = R::Main_Start;
  MyEvent::Instances()->_LoadSceneDone(R::Apartment);
  events.clear();
  struct Step {
    R room;
    std::vector<std::string> events;
  } tour[] = {
      {R::Ice_Room, {"冰雪房进入"}},
      {R::Princess_Room, {"冰雪房退出", "冰雪房时长", "公主房进入"}},
      {R::NumPaint, {"公主房退出", "公主房时长"}},
      {R::Princess_Room, {}},                 // back from painting: no entry, no timer
      {R::Apartment, {"公主房退出"}},          // and so no duration (logged as an error)
  };
  // Captures the log of the whole tour, since the error about the absent timer appears only on the
  // last step.
  ph::LogCapture log;
  for (auto& step : tour) {
    SCOPED_TRACE(EnumName(step.room));
    world->StepSeconds(2);
    events.clear();
    times.clear();
    Enter(step.room);
    EXPECT_EQ(events, step.events);
    // Checks just the events that carried a value. On steps without a duration `times` may be
    // empty and the loop does nothing.
    for (float t : times) EXPECT_NEAR(t, 2.0f, 0.05f);
  }
  EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "公主房时长"));
}

// Arriving in the Apartment from the start screen asks for a rating once and sets isClose, but
// does not count as a room visit. GetInRoom grows only on the two entries to Ice_Room, so it ends
// at 2 although the Apartment is entered in between.
TEST_F(MainScene, CountersSavesAndTheOneReviewRequest) {
  Build(R::Apartment, {R::Apartment, R::Ice_Room, R::Main_Start});
  SaveReadInfo* save = SaveReadInfo::Instances();
  ph::LogCapture log;
  DontDestory::Instances()->lastSceneName = R::Main_Start;
  MyEvent::Instances()->_LoadSceneDone(R::Apartment);
  EXPECT_TRUE(save->DataInfo().isClose);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "应用内评分"));
  EXPECT_EQ(save->DataInfo().GetInRoom, 0);
  EXPECT_FALSE(SelectRoomMag::Instances()->canRoom);

  Enter(R::Ice_Room);
  EXPECT_EQ(save->DataInfo().GetInRoom, 1);
  // Looks into the stored text itself, which shows that the counter was saved and not just changed
  // in memory. The fragment needs GetInRoom to be written directly before isClose.
  EXPECT_NE(ph::PrefsStore::GetString("data").find(R"("GetInRoom":1,"isClose":true)"), std::string::npos);
  EXPECT_TRUE(SelectRoomMag::Instances()->canRoom);
  Enter(R::Apartment);
  Enter(R::Ice_Room);
  EXPECT_EQ(save->DataInfo().GetInRoom, 2);
  Enter(R::Apartment);
  // Drops the earlier lines, so the last check sees only the arrival that follows, with isClose
  // already set.
  log.Clear();
  Enter(R::Apartment);
  EXPECT_FALSE(log.Contains("应用内评分"));
}

// sceneCamPos remembers only an x for each room. Entering a room with a stored value replaces x
// and keeps y and z: {3, 1, -50} becomes {2, 1, -50} for the Apartment.
TEST_F(MainScene, CameraMemoryAndRoomsWithoutLimits) {
  Build(R::Apartment, {R::Apartment, R::Ice_Room, R::Main_Start, R::Space_Room}, {R::Space_Room});
  DontDestory* dd = DontDestory::Instances();
  camera->SetPosition({3, 1, -50});
  Enter(R::Ice_Room);  // nothing remembered: the camera stays
  EXPECT_EQ(camera->Position(), (ph::Vector3{3, 1, -50}));
  dd->sceneCamPos[R::Ice_Room] = -4.5f;
  dd->sceneCamPos[R::Apartment] = 2;
  Enter(R::Apartment);
  EXPECT_EQ(camera->Position(), (ph::Vector3{2, 1, -50}));
  Enter(R::Ice_Room);
  EXPECT_EQ(camera->Position(), (ph::Vector3{-4.5f, 1, -50}));
  Enter(R::Main_Start);  // nothing remembered, but the start screen always sits at the origin
  // All three coordinates are set here, and z becomes 50, not the -50 that Build gave the camera.
  EXPECT_EQ(camera->Position(), (ph::Vector3{0, 0, 50}));

  // A room without "Left": the limits of the room before stay, nothing else happens.
  Enter(R::Ice_Room);
  ph::Node* iceLeft = hub->leftRange.Get();
  events.clear();
  // A position that differs from the -4.5 stored for Ice_Room, so any camera move on the next
  // switch would show.
  camera->SetPosition({1, 1, 1});
  Enter(R::Space_Room);
  EXPECT_EQ(hub->leftRange.Get(), iceLeft);
  EXPECT_EQ(camera->Position(), (ph::Vector3{1, 1, 1}));
  // Not even the exit of Ice_Room is sent, although leaving it for a room with limits sends one.
  EXPECT_TRUE(events.empty());
}

TEST_F(MainScene, StartScreenMusicIsNotRestarted) {
  Build(R::Main_Start, {R::Apartment, R::Main_Start});
  AudioManager* audio = AudioManager::Instances();
  // Four seconds of samples at 22050 a second. The test plays about 1.6 seconds, so the loop never
  // wraps and Time can't fall below `before` by itself.
  std::vector<int16_t> samples(22050 * 4, 1000);
  audio->musicAudioSource->SetClip(ph::AudioClip::Create("apartment_Bg", samples, 22050));
  audio->musicAudioSource->SetLoop(true);
  audio->musicAudioSource->Play();
  // The hub starts within this second and announces Main_Start on its own, so the clip must
  // already be playing under the name apartment_Bg.
  world->StepSeconds(1);
  double before = audio->musicAudioSource->Time();
  MyEvent::Instances()->_LoadSceneDone(R::Main_Start);
  // Gives a fade or restart time to show before the position and volume are read.
  world->StepSeconds(0.6);
  EXPECT_GT(audio->musicAudioSource->Time(), before);  // not restarted
  EXPECT_FLOAT_EQ(audio->musicAudioSource->Volume(), 1.0f);  // not faded

  // Another clip on the channel: the apartment music is asked for (missing here, so a warning).
  audio->musicAudioSource->SetClip(ph::AudioClip::Create("other", samples, 22050));
  ph::LogCapture log;
  MyEvent::Instances()->_LoadSceneDone(R::Main_Start);
  world->StepSeconds(0.6);
  EXPECT_TRUE(log.Contains(ph::LogLevel::Warning, "apartment_Bg声音不存在"));
}

// Fit_InScreen returns the corrected position at once, while the prop itself gets there by tweens
// that end within 0.35 seconds. With limits at -10 and 10 and a half width of 1, x must stay
// between -9 and 9, so 9.5 becomes 9, and y -5 is raised to -3.
TEST_F(MainScene, FitInScreen) {
  Build(R::Apartment, {R::Apartment});
  // The limits arrive with the announcement on the second frame, so Fit_InScreen has none to work
  // with before that.
  world->StepFrames(2);
  ph::Node* prop = ph::Node::Create("prop");
  auto* box = prop->AddComponent<ph::BoxCollider>();
  box->size = {2, 1, 1};  // half width 1
  ph::Tween moveX, moveY;
  struct Case {
    ph::Vector3 drop;
    ph::Vector2 expected;
    bool tweenX, tweenY;
  } cases[] = {
      {{0.5f, 0.25f, 0}, {0.5f, 0.25f}, false, false},  // inside: unchanged, no tween
      {{-9.5f, 0, 0}, {-9, 0}, true, false},            // over the left limit
      {{9.5f, -5, 0}, {9, -3}, true, true},             // over the right limit and below the floor
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.drop.x);
    prop->SetPosition(c.drop);
    EXPECT_EQ(hub->Fit_InScreen(box, c.drop, moveX, moveY), c.expected);
    EXPECT_EQ(moveX.IsActive(), c.tweenX);
    EXPECT_EQ(moveY.IsActive(), c.tweenY);
    world->StepSeconds(0.35);
    EXPECT_EQ(prop->Position(), (ph::Vector3{c.expected.x, c.expected.y, 0}));
  }
  // A prop wider than the room overhangs both limits: only the left side is corrected, and the
  // vertical tween of the drop before goes on.
  prop->SetPosition({9.5f, -5, 0});
  // Starts a vertical tween towards -3 that is still running when the wide prop is fitted.
  hub->Fit_InScreen(box, {9.5f, -5, 0}, moveX, moveY);
  box->size = {30, 1, 1};
  prop->SetPosition({0, 0, 0});
  // The half width is now 15, so the left edge would be at -15. Moving it to -10 puts the centre
  // at x = -10 + 15 = 5, and the right edge stays outside at 20.
  EXPECT_EQ(hub->Fit_InScreen(box, {0, 0, 0}, moveX, moveY), (ph::Vector2{5, 0}));
  world->StepSeconds(0.35);
  EXPECT_EQ(prop->Position(), (ph::Vector3{5, -3, 0}));  // the earlier vertical tween finished too
  EXPECT_FALSE(moveX.IsActive());
}

TEST_F(MainScene, HalfScreenWidthAndMoveY) {
  Build(R::Apartment, {R::Apartment});
  camera->SetPosition({4, 0, -50});
  // The view is 5 units high from its centre, so 1920x1080 gives about 8.89, a square window 5 and
  // 2560x1080 about 11.85. The camera's x of 4 plays no part.
  EXPECT_NEAR(SceneProperty::Instances()->HalfScreenWidth_World(), 5.0f * 16 / 9, 1e-4);
  EXPECT_FLOAT_EQ(DontDestory::Instances()->HalfScreenWidth_World(), SceneProperty::Instances()->halfScreenWidth_World);
  // The window is resized, made fullscreen, and back: each screen is measured again.
  for (auto [w, h] : {std::pair{1000, 1000}, std::pair{2560, 1080}, std::pair{1920, 1080}}) {
    ph::Screen::SetSize(w, h);
    EXPECT_NEAR(SceneProperty::Instances()->HalfScreenWidth_World(), 5.0f * static_cast<float>(w) / static_cast<float>(h),
                1e-4)
        << w << "x" << h;
  }
  // True lowers the camera to y -1.3 over the given time and false brings it back to 0.
  hub->MoveY(true, 0.5f);
  world->StepSeconds(0.5);
  EXPECT_NEAR(camera->Position().y, -1.3f, 1e-4);
  hub->MoveY(false, 0.5f);
  world->StepSeconds(0.5);
  EXPECT_NEAR(camera->Position().y, 0.0f, 1e-4);
}

TEST_F(MainScene, GameShowsAndHidesPanelsBehindTheMask) {
  ph::Node* holder = ph::Node::Create("Panels");
  ph::Node* mask = ph::Node::Create("Mask", ph::Node::Create("Back", holder));
  ph::Node* panel = ph::Node::Create("Panel", holder);
  mask->SetActive(false);
  panel->SetActive(false);
  Game* game = holder->AddComponent<Game>();
  world->Step();
  // With the last argument true the panel is switched on at scale zero and grows. With false, as
  // at the end of this test, the change is complete when the call returns, without a step.
  game->ShowHideObj(panel, true, nullptr, true);
  EXPECT_TRUE(mask->ActiveSelf() && panel->ActiveSelf());
  EXPECT_EQ(panel->LocalScale(), (ph::Vector3{0, 0, 0}));
  world->StepSeconds(0.3);
  EXPECT_EQ(panel->LocalScale(), (ph::Vector3{1, 1, 1}));

  bool maskOnAtFinish = false;
  // The callback runs before the mask is switched off, so code in it still finds the screen
  // covered. The panel stays on while it shrinks, at least 0.25 seconds and less than 0.35.
  game->ShowHideObj(panel, false, [&] { maskOnAtFinish = mask->ActiveSelf(); }, true);
  world->StepSeconds(0.25);
  EXPECT_TRUE(panel->ActiveSelf());
  world->StepSeconds(0.1);
  EXPECT_TRUE(maskOnAtFinish);
  EXPECT_FALSE(mask->ActiveSelf() || panel->ActiveSelf());

  game->ShowHideObj(panel, true, nullptr, false);
  game->ShowHideObj(panel, false, nullptr, false);
  EXPECT_FALSE(mask->ActiveSelf() || panel->ActiveSelf());
}

}  // namespace
