/*
 * Checks that a sprite acts as a button only in the frame in which the mouse goes down over it,
 * and that a null renderer gives false and an error. Mouse events are injected in screen pixels
 * and take effect with the next world step.
 */
#include "shell/CommonUtil.h"

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/SpriteRenderer.h"

namespace {

TEST(CommonUtilTest, SpriteBtnOnlyInThePressFrameOverTheSprite) {
  ph::World w;
  ph::Screen::SetSize(1000, 1000);
  ph::Node* cam = ph::Node::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<ph::Camera>()->orthographicSize = 5;  // 100 pixels per unit, origin at the centre
  cam->SetPosition({0, 0, -10});
  ph::Node* button = ph::Node::Create("Button");
  button->SetPosition({2, 0, 3});
  auto* sr = button->AddComponent<ph::SpriteRenderer>();
  sr->sprite = ph::SpriteFiles::FromSvg(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100"/></svg>)",
      "square", 1);  // one unit wide, centred
  ASSERT_TRUE(sr->sprite);

  struct Case {
    ph::Vector2 at;
    // The button's centre at x = 2 lies at pixel (700, 500), and it covers 650 to 750 by 450 to
    // 550. So (740, 540) hits, while 560 and 600 fall outside.
    bool hit;
  } cases[] = {{{700, 500}, true}, {{740, 540}, true}, {{560, 500}, false}, {{700, 600}, false}};
  for (auto& c : cases) {
    ph::Input::InjectMouseButton(0, true, c.at);
    w.Step();
    EXPECT_EQ(Util::CommonUtil::SpriteBtn(sr), c.hit) << c.at.x << "," << c.at.y;
    w.Step();  // held: no longer the press frame
    EXPECT_FALSE(Util::CommonUtil::SpriteBtn(sr));
    // Released before the next round, so that its press counts as new.
    ph::Input::InjectMouseButton(0, false, c.at);
    w.Step();
  }
  ph::LogCapture log;
  EXPECT_FALSE(Util::CommonUtil::SpriteBtn(nullptr));
  EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "精灵按钮"));
}

}  // namespace
