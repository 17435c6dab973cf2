// A platform dialog over the room is modal: touches meant for it never reach the props under it.
#include <gtest/gtest.h>

#include "MainSceneSupport.h"
#include "platform/sdk/Dialog.h"
#include "shell/DontDestory.h"

namespace {

using R = SceneNameType;

class ModalDialog : public apptest::GameFixture {};

TEST_F(ModalDialog, DoorsWaitUnderTheRatingPrompt) {
  // Dialogs are reached through static calls and the fixture doesn't reset them, so each test here
  // starts by clearing what an earlier one may have left.
  ph::Dialogs::Reset();
  MyGlobal* hub = OpenMain();
  ASSERT_TRUE(ph::Dialogs::IsOpen());  // the first visit's rating prompt
  // This also opens the door and pans the camera to it, so one tap would be enough to go in. If
  // nothing happens below, the dialog is the reason.
  ph::Vector3 door = HallDoorSpot(R::Princess_Room);
  TapWorld(door);
  ph::Input::InjectTouch(3, ph::TouchPhase::Began, {40, 40});  // a second finger, held, then the door
  world->Step();
  TapWorld(door);
  // Long enough for a whole room switch, so one started by mistake would show in ActiveScene_Enum
  // even after its mask had gone.
  world->StepSeconds(3.05);
  EXPECT_FALSE(MaskOn());
  EXPECT_EQ(hub->ActiveScene_Enum, R::Apartment);
  ph::Input::InjectTouch(3, ph::TouchPhase::Ended, {40, 40});
  world->Step();

  // Answered, the door answers again.
  TapScreen(ph::Dialogs::ButtonRects().at(0).center());
  EXPECT_FALSE(ph::Dialogs::IsOpen());
  // The tap that answers the dialog is used up by it and starts no switch in the room.
  EXPECT_FALSE(MaskOn());
  TapWorld(door);
  EXPECT_TRUE(MaskOn());
  world->StepSeconds(3.05);
  EXPECT_EQ(hub->ActiveScene_Enum, R::Princess_Room);
}

TEST_F(ModalDialog, TheStartButtonWaitsUnderADialog) {
  ph::Dialogs::Reset();
  ASSERT_TRUE(ph::SceneLoader::LoadScene("Start"));
  world->StepFrames(2);
  ph::Node* button = StartButtonShown();
  ASSERT_TRUE(button);
  ph::Vector3 at = button->Position();
  ph::Dialogs::Show({"Alert", "", {"OK"}}, [](int) {});
  world->Step();
  // Steps until "Loading" is the active scene or the frames run out, and tells which. The same
  // limit of 20 serves both calls, so the second shows that the first waited long enough.
  auto loadingWithin = [&](int frames) {
    for (int i = 0; i < frames && ph::SceneLoader::ActiveSceneName() != "Loading"; ++i) world->Step();
    return ph::SceneLoader::ActiveSceneName() == "Loading";
  };
  TapWorld(at);
  ASSERT_FALSE(loadingWithin(20));
  ph::Dialogs::Answer(0);
  TapWorld(at);
  EXPECT_TRUE(loadingWithin(20));
}

TEST_F(ModalDialog, OpenDialogCountsAsUIUnderEveryPoint) {
  ph::Dialogs::Reset();
  EXPECT_FALSE(DontDestory::IsPointerOverGameObject({100, 100}));
  ph::DialogSpec spec;
  spec.title = "Rate playhouse";
  spec.buttons = {"Not now", "Rate"};
  ph::Dialogs::Show(spec, [](int) {});
  // Two points near opposite corners of the 1920 x 1080 screen: the whole screen counts as
  // covered, not just the dialog's buttons.
  EXPECT_TRUE(DontDestory::IsPointerOverGameObject({100, 100}));
  EXPECT_TRUE(DontDestory::IsPointerOverGameObject({1800, 1000}));
  ph::Dialogs::Answer(0);
  EXPECT_FALSE(DontDestory::IsPointerOverGameObject({100, 100}));
}

}  // namespace
