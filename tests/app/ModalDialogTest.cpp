// A platform dialog over the room is modal: touches meant for it never reach the props under it.
#include <gtest/gtest.h>

#include "MainSceneSupport.h"
#include "platform/sdk/Dialog.h"
#include "shell/DontDestory.h"

namespace {

class ModalDialog : public apptest::GameFixture {};

TEST_F(ModalDialog, OpenDialogCountsAsUIUnderEveryPoint) {
  ph::Dialogs::Reset();
  EXPECT_FALSE(DontDestory::IsPointerOverGameObject({100, 100}));
  ph::DialogSpec spec;
  spec.title = "Rate playhouse";
  spec.buttons = {"Not now", "Rate"};
  ph::Dialogs::Show(spec, [](int) {});
  EXPECT_TRUE(DontDestory::IsPointerOverGameObject({100, 100}));
  EXPECT_TRUE(DontDestory::IsPointerOverGameObject({1800, 1000}));
  ph::Dialogs::Answer(0);
  EXPECT_FALSE(DontDestory::IsPointerOverGameObject({100, 100}));
}

}  // namespace
