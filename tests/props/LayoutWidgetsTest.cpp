// The game camera leaves the banner's height free and follows the notch viewports; the big-map button
// hides when a room loads.
#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "props/LayoutWidgets.h"
#include "shell/MyEvent.h"

namespace {

class Layout : public ::testing::Test {
 protected:
  Layout() {
    ph::Screen::SetSize(1920, 1080);
    ph::Screen::SetSafeArea({});
  }
  ~Layout() override { ph::Screen::SetSafeArea({}); }
  ph::World world;
};

TEST_F(Layout, TheCameraLeavesTheBannerFreeAndTakesTheNotchViewports) {
  ph::Node* n = ph::Node::Create("Main Camera");
  ph::Camera* cam = n->AddComponent<ph::Camera>();
  cam->rect = {0.1f, 0.2f, 0.5f, 0.5f};
  n->AddComponent<NotchScreen_Cam>();
  world.Step();
  EXPECT_EQ(cam->rect, ph::Rect(0, 0, 1, 1));  // the full screen until told otherwise

  MyEvent::Instances()->BannerHeightInPixel.Invoke(150);
  EXPECT_EQ(cam->rect, ph::Rect(0, 0, 1, 930.0f / 1080.0f));
  MyEvent::Instances()->BannerHeightInPixel.Invoke(5000);  // nonsense from the ad side: no negative view
  EXPECT_EQ(cam->rect.height, 0.0f);

  ph::Screen::SetSafeArea({96, 0, 1728, 1080});
  NotchScreen* notch = NotchScreen::Instances();
  EXPECT_EQ(notch->LandScapeLeftRect(), ph::Rect(0.05f, 0, 1, 1));
  EXPECT_EQ(notch->LandScapeRightRect(), ph::Rect(0, 0, 0.95f, 1));
  ph::Screen::SetSafeArea({});
  EXPECT_EQ(notch->LandScapeLeftRect(), ph::Rect(0.05f, 0, 1, 1));  // kept once computed
  notch->onScreenRotate.Invoke(notch->LandScapeRightRect());
  EXPECT_EQ(cam->rect, ph::Rect(0, 0, 0.95f, 1));
}

TEST_F(Layout, TheBigMapButtonHidesWhenARoomLoads) {
  ph::Node* ui = ph::Node::Create("UI");
  ph::Node* big = ph::Node::Create("BigMap_Btn", ph::Node::Create("Bar", ui));
  ui->AddComponent<MyUI>();
  world.Step();
  EXPECT_TRUE(big->ActiveSelf());
  MyEvent::Instances()->_LoadSceneDone(SceneNameType::Princess_Room);
  EXPECT_FALSE(big->ActiveSelf());
}

}  // namespace
