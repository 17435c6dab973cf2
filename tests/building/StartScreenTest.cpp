// The launch: the services in order, the logo's chain, the intro, the way into the building; and the
// start-screen room inside "Main".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/MainSceneSupport.h"
#include "building/StartScreen.h"
#include "placement/MoveCam.h"
#include "platform/sdk/Dialog.h"
#include "rooms/AudioManager.h"
#include "shell/DontDestory.h"

namespace {

using R = SceneNameType;

class Launch : public apptest::GameFixture {
 protected:
  ~Launch() override { StartServices::Reset(); }
  void Record() {
    StartServices::ATT_OnReady = [this](std::function<void(bool)> done) {
      calls.push_back("ATT.OnReady");
      done(true);
    };
    StartServices::InitAdmobUMP = [this](bool play) { calls.push_back(play ? "InitAdmobUMP(true)" : "InitAdmobUMP(false)"); };
    StartServices::PromoIconManager_DoInit = [this] { calls.push_back("PromoIconManager"); };
    StartServices::LoadingCpManager_DoInit = [this] { calls.push_back("LoadingCpManager"); };
    StartServices::InitInterstitialAds = [this](int n) { calls.push_back("InitInterstitialAds(" + std::to_string(n) + ")"); };
    StartServices::LoadBanner = [this] { calls.push_back("LoadBanner"); };
    StartServices::CheckVersion = [this] { calls.push_back("CheckVersion"); };
  }
  std::vector<std::string> calls;
};

TEST_F(Launch, ServicesStartInOrderAndTheLogoLeadsToTheStartScreen) {
  Record();
  ASSERT_TRUE(ph::SceneLoader::LoadScene("Start"));
  GameStartAnim* logo = nullptr;
  bool finished = false;
  world->StepFrames(1);
  logo = GameStartAnim::Instances();
  logo->animFinished.AddListener([&] { finished = true; });
  EXPECT_EQ(calls, (std::vector<std::string>{"ATT.OnReady", "InitAdmobUMP(true)", "PromoIconManager", "LoadingCpManager",
                                             "InitInterstitialAds(1)", "LoadBanner", "CheckVersion"}));

  // The chain: bubble, then bunny, then word; the ball never shows.
  world->StepSeconds(0.15);
  EXPECT_TRUE(logo->UAC_paopaoqiu->GetNode()->ActiveSelf());
  EXPECT_FALSE(logo->UAC_qiu->GetNode()->ActiveSelf());
  EXPECT_FALSE(logo->UAC_paopaotu->GetNode()->ActiveSelf());
  world->StepSeconds(1.0);
  EXPECT_FALSE(logo->UAC_paopaoqiu->GetNode()->ActiveSelf());
  EXPECT_TRUE(logo->UAC_paopaotu->GetNode()->ActiveSelf());
  EXPECT_FALSE(finished);
  world->StepSeconds(3.0);
  EXPECT_TRUE(finished);
  EXPECT_FALSE(logo->GetNode()->ActiveSelf());

  // The intro runs to its end: animals home, the button pulsing between its size and 0.9.
  auto* screen = world->FindFirst<Start_Anim>();
  ASSERT_TRUE(screen);
  world->StepSeconds(0.6);
  EXPECT_EQ(AudioManager::Instances()->musicAudioSource->Clip()->Name(), "apartment_Bg");
  world->StepSeconds(3.0);
  EXPECT_TRUE(screen->shizi_Tf->ActiveSelf());
  EXPECT_NEAR(screen->shizi_Tf->LocalPosition().x, -6.6f, 1e-4f);
  EXPECT_NEAR(screen->lu_Tf->LocalPosition().x, 6.6f, 1e-4f);
  EXPECT_NEAR(screen->ban_Tf->Position().y, 2.6f, 1e-4f);
  float s = screen->startBtn_Tf->LocalScale().x;
  EXPECT_GE(s, 0.9f - 1e-4f);
  EXPECT_LE(s, 1.0f + 1e-4f);

  // The button takes the player into the building.
  ph::Vector3 spot = ph::Camera::Main()->WorldToScreenPoint(screen->startBtn_Tf->Position());
  TapScreen({spot.x, spot.y});
  EXPECT_EQ(DontDestory::Instances()->nextSceneName, R::Apartment);
  world->StepSeconds(4.0);
  EXPECT_EQ(ph::SceneLoader::ActiveSceneName(), "Main");
}

TEST_F(Launch, TheStartRoomReplaysItsIntroAndLeavesToTheHall) {
  MyGlobal* hub = OpenMain();
  ph::Dialogs::Answer(0);
  DontDestory* dd = DontDestory::Instances();
  dd->LoadSceneFakeAsync(R::Main_Start, true);
  world->StepSeconds(3.05);
  ASSERT_EQ(hub->ActiveScene_Enum, R::Main_Start);
  EXPECT_FALSE(MoveCam::Instances()->canUse);
  auto* room = Root(R::Main_Start)->GetComponentInChildren<Main_Start>();
  ASSERT_TRUE(room);
  world->StepSeconds(3.0);
  ph::Vector3 lion = room->shizi_Tf->Position();

  // Leaving with an empty stack names no room: the hall, not a refused switch.
  dd->sceneNameLayer.clear();
  room->Leave();
  world->StepSeconds(3.05);
  EXPECT_EQ(hub->ActiveScene_Enum, R::Apartment);
  EXPECT_TRUE(MoveCam::Instances()->canUse);

  // Back again: the animals start over from where they were first seen; the button rests at 1.1.
  dd->LoadSceneFakeAsync(R::Main_Start, true);
  world->StepSeconds(2.55);
  world->StepSeconds(3.2);
  EXPECT_NEAR(room->shizi_Tf->Position().x, lion.x, 1e-4f);
  EXPECT_NEAR(room->shizi_Tf->Position().y, lion.y, 1e-4f);
  float lo = 10, hi = 0;
  for (int i = 0; i < 70; ++i) {
    world->StepFrames(1);
    lo = std::min(lo, room->startBtn_Tf->LocalScale().x);
    hi = std::max(hi, room->startBtn_Tf->LocalScale().x);
  }
  EXPECT_NEAR(hi, 1.1f, 0.02f);
  EXPECT_NEAR(lo, 0.9f, 0.02f);

  // With the hall on the stack the button goes back there.
  room->Leave();
  world->StepSeconds(3.05);
  EXPECT_EQ(hub->ActiveScene_Enum, R::Apartment);
  EXPECT_TRUE(dd->sceneNameLayer.empty());
}

}  // namespace
