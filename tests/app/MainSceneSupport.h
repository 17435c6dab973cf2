// The real engine scenes of the game, headless: a fresh data folder with an open store, simulated
// audio, a 1920 x 1080 screen, input attached, and helpers to reach and tap things by world position.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "building/Doors.h"
#include "parents/MyFlurry.h"
#include "platform/assets/SceneLoader.h"
#include "platform/audio/Audio.h"
#include "platform/camera/Camera.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/RenderAssets.h"
#include "platform/store/DataFolder.h"
#include "platform/store/PrefsStore.h"
#include "shell/Loading.h"
#include "shell/MyGlobal.h"

namespace apptest {

class GameFixture : public ::testing::Test {
 protected:
  GameFixture() {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "playhouse-game-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    data_ = pattern;
    ph::DataFolder::SetOverride(data_);
    EXPECT_TRUE(ph::PrefsStore::Open(data_).ok);
    ph::Audio::Open(ph::AudioMode::Simulated);
    ph::RegisterRenderAssets();
    ph::Screen::SetSize(1920, 1080);
    world = std::make_unique<ph::World>();
    ph::Input::Attach(*world);
    Load::showLoadTimes = 0;
    MyFlurry::clock = &MyFlurry::GameClock;  // simulated time, as headless runs measure durations
  }
  ~GameFixture() override {
    world.reset();
    MyFlurry::clock = &MyFlurry::RealClock;
    ph::PrefsStore::Close();
    ph::DataFolder::SetOverride({});
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
  }

  // Loads "Main" and waits until its first cover has closed over the apartment.
  MyGlobal* OpenMain() {
    EXPECT_TRUE(ph::SceneLoader::LoadScene("Main"));
    world->StepSeconds(3.1);
    return MyGlobal::Existing();
  }

  ph::Node* Root(SceneNameType room) {
    MyGlobal* hub = MyGlobal::Existing();
    const ph::Ref<ph::Node>* root = hub ? hub->allSceneObj.Get(room) : nullptr;
    return root ? root->Get() : nullptr;
  }
  bool MaskOn() {
    MyGlobal* hub = MyGlobal::Existing();
    return hub && hub->LoadingMask && hub->LoadingMask->GetNode()->ActiveInHierarchy();
  }

  // Where to tap the hall door into `room`; the camera is panned so that the door is in view.
  // A hall door's spot with the camera on it. The door is opened first unless asked not to, so one tap
  // goes in (a shut one takes a tap to open; the door tests see to that).
  ph::Vector3 HallDoorSpot(SceneNameType room, bool opened = true) {
    ph::Node* door = Root(SceneNameType::Apartment)->Find("Doors/Door_" + std::string(EnumName(room)));
    EXPECT_TRUE(door) << "no hall door into " << EnumName(room);
    if (!door) return {};
    if (auto* type = door->GetComponent<DoorType>(); type && opened) type->isDoorOpen = true;
    ph::Node* cam = ph::Camera::Main()->GetNode();
    float half = ph::Camera::Main()->WorldRect().width / 2;
    float x = std::clamp(door->Position().x, -19.2f + half, 19.2f - half);
    cam->SetPosition({x, cam->Position().y, cam->Position().z});
    return door->Position() + ph::Vector3{0, 1.2f, 0};
  }
  // The start button of "Start", once the logo and the intro have brought it in.
  ph::Node* StartButtonShown() {
    world->StepSeconds(7.0);
    for (ph::Node* n : world->ActiveScene()->Roots())
      if (n->Name() == "StartScreen") return n->Find("StartButton");
    return nullptr;
  }
  // The back button's place on the screen (it rides with the camera).
  ph::Vector3 BackButtonSpot() { return ph::Camera::Main()->GetNode()->Find("BackButton")->Position(); }

  // A tap (press, release over the same place) at a world point, through the main camera.
  void TapWorld(ph::Vector3 world) {
    ph::Vector3 s = ph::Camera::Main()->WorldToScreenPoint(world);
    TapScreen({s.x, s.y});
  }
  void TapScreen(ph::Vector2 screen) {
    ph::Input::InjectTouch(0, ph::TouchPhase::Began, screen);
    this->world->StepFrames(2);
    ph::Input::InjectTouch(0, ph::TouchPhase::Ended, screen);
    this->world->StepFrames(2);
  }

  std::filesystem::path data_;
  std::unique_ptr<ph::World> world;
};

}  // namespace apptest
