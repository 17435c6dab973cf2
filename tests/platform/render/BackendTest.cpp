// The two backends behind the seam: headless and the window (under SDL's dummy video driver here).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/RenderBackend.h"

namespace ph::test {
namespace {

TEST(Backends, HeadlessSetsTheScreenAndKeepsItsFrame) {
  auto b = CreateHeadlessBackend(200, 100);
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->IsHeadless());
  EXPECT_EQ(Screen::Width(), 200);
  EXPECT_EQ(Screen::Height(), 100);
  Screen::SetSize(10, 10);  // someone else changed it: the next frame puts it back
  b->BeginFrame();
  EXPECT_EQ(Screen::Width(), 200);
  b->FillRect(Rect(10, 10, 20, 20), Color::red());
  b->EndFrame();
  std::vector<uint32_t> px;
  ASSERT_TRUE(b->ReadPixels({15, 15, 1, 1}, px));
  EXPECT_EQ(px[0], 0xffff0000u);
  ASSERT_TRUE(b->ReadPixels({50, 50, 1, 1}, px));
  EXPECT_EQ(px[0], 0xff000000u);  // each frame starts black
}

TEST(Backends, HeadlessRefusesABadSize) {
  LogCapture log;
  EXPECT_FALSE(CreateHeadlessBackend(0, 100));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "0x100"));
}

TEST(Backends, WindowFollowsItsDrawableSizeAndTogglesFullScreen) {
  const char* driver = SDL_getenv("SDL_VIDEODRIVER");
  if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
  WindowOptions o;
  o.width = 300;
  o.height = 200;
  o.vsync = false;
  auto w = CreateWindowBackend(o);
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->IsHeadless());
  EXPECT_EQ(w->Width(), 300);
  EXPECT_EQ(Screen::Width(), 300);
  EXPECT_EQ(Screen::Height(), 200);
  w->BeginFrame();
  w->FillRect(Rect(0, 0, 10, 10), Color::white());
  w->EndFrame();
  w->ToggleFullscreen();  // the dummy driver may refuse; either way nothing breaks
  w->ToggleFullscreen();
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  EXPECT_FALSE(w->HandleEvent(e));  // not a window event
}

}  // namespace
}  // namespace ph::test
