// The desktop window on SDL's dummy video driver: real SDL events through the pump (several fingers,
// focus and minimising), the size and full-screen state remembered, and what going away pauses.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "../support/TempFolder.h"
#include "app/SdlEvents.h"
#include "app/WindowState.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/store/PrefsStore.h"

namespace {
using namespace ph;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Attach(world);
    WindowOptions o;
    o.width = 800;
    o.height = 600;
    o.vsync = false;
    window = CreateWindowBackend(o);
    ASSERT_TRUE(window) << "the dummy video driver gives no window";
    for (Uint32 id = 1; id < 64 && windowId == 0; ++id)
      if (SDL_GetWindowFromID(id)) windowId = id;
  }
  void TearDown() override {
    PrefsStore::Close();
    window.reset();
    Input::Reset();
  }
  void Finger(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  app::WindowEvents Pump() {
    app::WindowEvents ev;
    app::PumpSdlEvents(*window, ev);
    world.Step();
    return ev;
  }
  app::WindowEvents WindowEvent(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = windowId;
    SDL_PushEvent(&e);
    return Pump();
  }
  static std::vector<int> Fingers() {
    std::vector<int> ids;
    for (const Touch& t : Input::Touches()) ids.push_back(t.fingerId);
    return ids;
  }

  World world{60};
  std::unique_ptr<RenderBackend> window;
  Uint32 windowId = 0;
};

TEST_F(WindowTest, SeveralFingersAtOnceKeepTheirIdsThroughManyTouches) {
  Finger(SDL_FINGERDOWN, 7, 100, 0.25f, 0.25f);
  Finger(SDL_FINGERDOWN, 7, 200, 0.75f, 0.5f);
  Pump();
  ASSERT_EQ(Fingers(), (std::vector<int>{1, 2}));
  // Screen points from the bottom left, in drawable pixels.
  EXPECT_FLOAT_EQ(Input::Touches()[0].position.x, 0.25f * static_cast<float>(window->Width()));
  EXPECT_FLOAT_EQ(Input::Touches()[0].position.y, 0.75f * static_cast<float>(window->Height()));

  // Finger 200 stays down while a dozen taps come and go beside it: it keeps its id all along, and a
  // second touch screen's finger never takes an id in use.
  for (int tap = 0; tap < 12; ++tap) {
    Finger(SDL_FINGERUP, 7, 100 + tap, 0.25f, 0.25f);
    Finger(SDL_FINGERMOTION, 7, 200, 0.7f, 0.5f);
    Pump();
    Finger(SDL_FINGERDOWN, 7, 101 + tap, 0.3f, 0.3f);
    Pump();
    ASSERT_EQ(Fingers(), (std::vector<int>{2, 1})) << "tap " << tap;
  }
  Finger(SDL_FINGERDOWN, 8, 100, 0.5f, 0.5f);
  Pump();
  EXPECT_EQ(Fingers(), (std::vector<int>{2, 1, 3}));
  // A lift and a new touch in the same frame are two fingers, not one that jumped.
  Finger(SDL_FINGERUP, 8, 100, 0.5f, 0.5f);
  Finger(SDL_FINGERDOWN, 8, 101, 0.9f, 0.9f);
  Pump();
  EXPECT_EQ(Fingers(), (std::vector<int>{2, 1, 3, 4}));
}

TEST_F(WindowTest, FocusLostOrMinimisedPausesSoundAndLetsGoOfFingers) {
  ASSERT_NE(windowId, 0u);
  for (SDL_WindowEventID away : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
    SCOPED_TRACE(away == SDL_WINDOWEVENT_MINIMIZED ? "minimised" : "focus lost");
    app::WindowAway state;
    Finger(SDL_FINGERDOWN, 7, 100, 0.5f, 0.5f);
    Pump();
    ASSERT_EQ(Input::Touches().size(), 1u);
    uint64_t resets = Input::ResetCount();
    app::WindowEvents ev = WindowEvent(away);
    ASSERT_EQ(ev.focus, 0);
    state.Lost(world);
    world.Step();
    EXPECT_GT(Input::ResetCount(), resets);  // what follows the finger (a held prop) drops it
    EXPECT_TRUE(Input::Touches().empty());
    EXPECT_TRUE(AudioListener::Pause());
    EXPECT_EQ(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED).focus, 1);
    state.Back(world);
    EXPECT_FALSE(AudioListener::Pause());
    // The finger's old SDL id is a new touch now, not a move of a finger long gone.
    Finger(SDL_FINGERDOWN, 7, 100, 0.5f, 0.5f);
    Pump();
    EXPECT_EQ(Fingers(), (std::vector<int>{1}));
    Finger(SDL_FINGERUP, 7, 100, 0.5f, 0.5f);
    Pump();
  }
  // Sound something else paused (an ad) stays paused when the window comes back.
  app::WindowAway state;
  AudioListener::SetPause(true);
  state.Lost(world);
  state.Back(world);
  EXPECT_TRUE(AudioListener::Pause());
  AudioListener::SetPause(false);
}

TEST_F(WindowTest, SizeAndFullScreenAreRememberedAndBadValuesIgnored) {
  test::TempFolder temp;
  ASSERT_TRUE(PrefsStore::Open(temp.Path()));
  WindowOptions fallback;  // 1280x720
  EXPECT_EQ(app::RememberedWindow(fallback, false).width, 1280);  // nothing stored yet

  app::RememberWindow(*window);
  WindowOptions back = app::RememberedWindow(fallback, false);
  EXPECT_EQ(back.width, 800);
  EXPECT_EQ(back.height, 600);
  EXPECT_FALSE(back.fullscreen);
  EXPECT_EQ(app::RememberedWindow(fallback, true).width, 1280);  // --screen wins

  window->ToggleFullscreen();
  if (window->IsFullscreen()) {
    app::RememberWindow(*window);
    back = app::RememberedWindow(fallback, false);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_EQ(back.width, 800);  // the windowed size stays for leaving full screen
  }

  for (int bad : {0, -5, 100, 100000}) {
    PrefsStore::SetInt("window.width", bad);
    EXPECT_EQ(app::RememberedWindow(fallback, false).width, 1280) << bad;
  }
  PrefsStore::SetString("window.height", "tall");
  EXPECT_EQ(app::RememberedWindow(fallback, false).height, 720);
}

}  // namespace
