// Stand-in dialogs: scripted answers a frame later, taps on buttons, stacking, and what they draw.
#include "platform/sdk/Dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "SdkTestSupport.h"
#include "platform/core/Log.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"

namespace {

using sdktest::SdkFixture;
using DialogTest = SdkFixture;

TEST_F(DialogTest, ScriptedAnswersComeInTheNextFrameInOrder) {
  std::vector<int> answers;
  ph::Dialogs::QueueAnswer(1);
  ph::Dialogs::QueueAnswer(0);
  ph::Dialogs::Show({"First", "one", {"No", "Yes"}}, [&](int i) { answers.push_back(10 + i); });
  EXPECT_TRUE(answers.empty());  // never inside Show
  ASSERT_TRUE(ph::Dialogs::Current());
  EXPECT_EQ(ph::Dialogs::Current()->title, "First");
  world->Step();
  EXPECT_EQ(answers, (std::vector<int>{11}));
  EXPECT_FALSE(ph::Dialogs::IsOpen());

  // The answer callback may open the next dialog; it takes the next queued answer.
  ph::Dialogs::Show({"Second", "", {"OK"}}, [&](int i) {
    answers.push_back(20 + i);
    ph::Dialogs::Show({"Third", "", {"A", "B"}}, [&](int j) { answers.push_back(30 + j); });
  });
  world->StepFrames(3);
  EXPECT_EQ(answers, (std::vector<int>{11, 20}));
  EXPECT_EQ(ph::Dialogs::Current()->title, "Third");  // the queue is empty: it waits

  // A scripted index without a button is refused and the dialog waits for a tap.
  ph::LogCapture log;
  ph::Dialogs::QueueAnswer(5);
  ph::Dialogs::Show({"Fourth", "", {"A"}}, [&](int i) { answers.push_back(40 + i); });
  world->StepFrames(2);
  EXPECT_TRUE(log.Contains(ph::LogLevel::Warning, "scripted answer 5"));
  EXPECT_EQ(ph::Dialogs::OpenCount(), 2);
  EXPECT_FALSE(ph::Dialogs::Answer(3));
  EXPECT_TRUE(ph::Dialogs::Answer(0));  // the newest is answered first
  EXPECT_TRUE(ph::Dialogs::Answer(1));
  EXPECT_EQ(answers, (std::vector<int>{11, 20, 40, 31}));
  EXPECT_EQ(ph::Dialogs::History().size(), 4u);

  // Unwatched runs: queued answers first, then the standing one.
  ph::Dialogs::SetAutoAnswer(1);
  ph::Dialogs::QueueAnswer(0);
  for (int i = 0; i < 3; ++i) ph::Dialogs::Show({"Auto", "", {"A", "B"}}, [&](int j) { answers.push_back(50 + j); });
  ph::Dialogs::Show({"One button", "", {"OK"}}, [&](int j) { answers.push_back(60 + j); });
  world->StepFrames(4);
  EXPECT_EQ(answers, (std::vector<int>{11, 20, 40, 31, 60, 51, 51, 50}));
}

TEST_F(DialogTest, ATapAnswersOnlyWhenPressAndReleaseHitTheSameButton) {
  std::vector<int> answers;
  ph::Dialogs::Show({"Rate", "Do you like it?", {"Later", "Rate it"}}, [&](int i) { answers.push_back(i); });
  std::vector<ph::Rect> buttons = ph::Dialogs::ButtonRects();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_LT(buttons[0].xMax(), buttons[1].xMin());

  Tap({5, 5});  // outside the panel
  ph::Input::InjectTouch(1, ph::TouchPhase::Began, buttons[0].center());
  world->Step();
  ph::Input::InjectTouch(1, ph::TouchPhase::Ended, buttons[1].center());  // slid to the other button
  world->Step();
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(ph::Dialogs::IsOpen());

  Tap(buttons[1].center());
  EXPECT_EQ(answers, (std::vector<int>{1}));
  EXPECT_FALSE(ph::Dialogs::IsOpen());
  EXPECT_TRUE(ph::Dialogs::ButtonRects().empty());
}

TEST_F(DialogTest, DrawsAShadedPanelWithButtonsOverTheGame) {
  std::unique_ptr<ph::RenderBackend> backend = ph::CreateHeadlessBackend(640, 360);
  ASSERT_TRUE(backend);
  ph::Renderer::Attach(*world, *backend);
  auto probe = [&](ph::Vector2 p) {  // bottom-left point -> 0xAARRGGBB of the last frame
    std::vector<uint32_t> px;
    EXPECT_TRUE(backend->ReadPixels({static_cast<int>(p.x), 360 - 1 - static_cast<int>(p.y), 1, 1}, px));
    return px.empty() ? 0u : px[0];
  };
  world->Step();
  ph::Dialogs::Show({"Title", "Message", {"No", "Yes"}}, nullptr);
  world->Step();
  ph::Rect button = ph::Dialogs::ButtonRects()[0];
  uint32_t fill = probe({button.x + 3, button.y + 3});
  EXPECT_NEAR(static_cast<int>((fill >> 16) & 0xff), 69, 3);  // the button colour
  EXPECT_NEAR(static_cast<int>(fill & 0xff), 237, 3);
  uint32_t panel = probe({button.x + 3, button.y - 4});  // just below the button: the panel
  EXPECT_GT(static_cast<int>((panel >> 8) & 0xff), 240);
  ph::Dialogs::Answer(0);
  world->Step();
  EXPECT_EQ(probe({button.x + 3, button.y + 3}) & 0xffffff, 0u);  // gone: the black screen again
  ph::Renderer::Detach();
}

}  // namespace
