// Panning the room under a free finger, spring back and glide, edge scrolling of a dragged prop.
#include "PlacementTestSupport.h"
#include "placement/MoveCam.h"
#include "platform/core/Log.h"
#include "shell/DontDestory.h"

namespace placetest {
namespace {

using ph::TouchPhase;

class Panning : public Room {
 protected:
  float CamX() const { return camera->Position().x; }
  float H() const { return DontDestory::Instances()->HalfScreenWidth_World(); }
  // Screen pixels per world unit (ortho size 5 on 1080 pixels).
  static constexpr float kPx = 108.0f;
  // Presses at the screen centre, then moves by `steps` (world units of finger motion each, one per frame).
  void Pan(const std::vector<float>& steps, bool release = true) {
    ph::Vector2 at{960, 540};
    FingerScreen(2, TouchPhase::Began, at);
    for (float s : steps) {
      at.x += s * kPx;
      FingerScreen(2, TouchPhase::Moved, at);
    }
    if (release) FingerScreen(2, TouchPhase::Ended, at);
  }
};

TEST_F(Panning, TheRoomFollowsTheFingerAndGlidesOnAfterAFlick) {
  Pan({-0.2f, -0.4f}, false);
  // The finger moved 0.6 left: the camera 0.6 right. Its last frame moved 0.4: the glide goes 2 further
  // in 0.12 s.
  EXPECT_NEAR(CamX(), 0.6f, 1e-3f);
  FingerScreen(2, TouchPhase::Ended, {960 - 0.6f * kPx, 540});
  MoveCam* pan = MoveCam::Instances();
  EXPECT_NEAR(pan->disBetweenFrame, 0.4f, 1e-3f);
  EXPECT_EQ(pan->fingerID, -1);
  ASSERT_TRUE(pan->camTween.IsActive());
  EXPECT_NEAR(pan->camTween.Duration(), 0.12f, 1e-4f);
  world->StepSeconds(0.2);
  EXPECT_NEAR(CamX(), 2.6f, 1e-3f);
}

TEST_F(Panning, AnInputResetEndsThePanSoTheNextFingerOnAPropCarriesOnlyTheProp) {
  camera->SetPosition({20 - H() - 0.2f, 0, -50});
  Pan({-0.4f, -0.4f, -0.4f}, false);  // past the room's end, in the overscroll
  ASSERT_GT(CamX(), 20 - H());
  ph::Input::Reset();  // the window lost focus mid-pan
  world->StepSeconds(0.5);
  EXPECT_EQ(MoveCam::Instances()->fingerID, -1);
  EXPECT_NEAR(CamX(), 20 - H(), 1e-3f);  // sprung back, as after a lift
  // The same finger id comes back on a prop: it carries the prop, the room stays.
  float x = CamX();
  TestProp* prop = Prop("plum", {x, 0, 0});
  world->Step();
  FingerScreen(2, TouchPhase::Began, {960, 540});
  FingerScreen(2, TouchPhase::Moved, {960 - 100, 540}, 3);
  EXPECT_EQ(prop->FingerID, 2);
  EXPECT_NEAR(CamX(), x, 1e-4f);
}

TEST_F(Panning, AGlideStopsAtTheRoomsEnd) {
  camera->SetPosition({20 - H() - 1.0f, 0, -50});
  Pan({-0.4f, -0.4f});  // 0.2 from the end, then a glide of 2
  world->StepSeconds(0.5);
  EXPECT_NEAR(CamX(), 20 - H(), 1e-3f);
}

TEST_F(Panning, AReleaseWithoutMotionGlidesNowhere) {
  ph::Vector2 at{960, 540};
  FingerScreen(2, TouchPhase::Began, at);
  FingerScreen(2, TouchPhase::Moved, at + ph::Vector2{-50, 0});
  FingerScreen(2, TouchPhase::Moved, at + ph::Vector2{-50, 0}, 2);  // a frame without motion
  float x = CamX();
  FingerScreen(2, TouchPhase::Ended, at + ph::Vector2{-50, 0});
  EXPECT_EQ(MoveCam::Instances()->disBetweenFrame, 0.0f);
  world->StepSeconds(0.3);
  EXPECT_FLOAT_EQ(CamX(), x);
}

TEST_F(Panning, OverscrollIsDampedStopsOneUnitOutAndSpringsBack) {
  float limit = -20 + H();
  camera->SetPosition({limit + 0.3f, 0, -50});
  MoveCam* pan = MoveCam::Instances();
  Pan({0.4f}, false);  // the first overscroll frame still moves at full speed
  EXPECT_NEAR(CamX(), limit - 0.1f, 1e-3f);
  EXPECT_NEAR(pan->moveScale, 0.1f / 1.1f, 1e-4f);
  float before = CamX();
  FingerScreen(2, TouchPhase::Moved, {960 + 0.8f * kPx, 540});
  EXPECT_NEAR(CamX(), before - 0.4f * 0.1f / 1.1f, 1e-3f);  // damped to a tenth or less
  for (int i = 2; i < 40; ++i) FingerScreen(2, TouchPhase::Moved, {960 + 0.4f * kPx * static_cast<float>(i), 540});
  EXPECT_GE(CamX(), limit - 1.0f - 1e-4f);
  EXPECT_LT(CamX(), limit - 0.1f);
  // Moving back inward is not damped (from the frame after the turn, which still had the damped scale).
  FingerScreen(2, TouchPhase::Moved, {960 + 0.4f * kPx * 38, 540});
  EXPECT_EQ(pan->moveScale, 1.0f);
  float out = CamX();
  FingerScreen(2, TouchPhase::Moved, {960 + 0.4f * kPx * 37, 540});
  EXPECT_NEAR(CamX(), out + 0.4f, 2e-3f);
  FingerScreen(2, TouchPhase::Moved, {960 + 0.4f * kPx * 39, 540});  // outward again
  ASSERT_LT(pan->moveScale, 1.0f);
  FingerScreen(2, TouchPhase::Ended, {960 + 0.4f * kPx * 39, 540});
  // Let go in the overscroll: the spring back, no glide.
  EXPECT_EQ(pan->moveScale, 1.0f);
  ASSERT_TRUE(pan->camTween.IsActive());
  EXPECT_FLOAT_EQ(pan->camTween.Duration(), 0.2f);
  world->StepSeconds(0.25);
  EXPECT_NEAR(CamX(), limit, 1e-4f);
}

TEST_F(Panning, ClearedCanUseFreezesTheCameraUnderTheFinger) {
  MoveCam* pan = MoveCam::Instances();
  FingerScreen(2, TouchPhase::Began, {960, 540});
  pan->canUse = false;
  FingerScreen(2, TouchPhase::Moved, {800, 540});
  EXPECT_EQ(CamX(), 0.0f);
  EXPECT_EQ(pan->fingerID, 2);
  // A new finger on empty space takes panning over whatever canUse says.
  FingerScreen(5, TouchPhase::Began, {300, 540});
  EXPECT_EQ(pan->fingerID, 5);
}

TEST_F(Panning, ADraggedPropScrollsTheCameraAtTheScreenEdge) {
  TestProp* prop = Prop("bread", {0, 0, 0});
  DragMoveCam* edge = prop->GetNode()->AddComponent<DragMoveCam>();
  world->Step();
  EXPECT_EQ(edge->CenterX, 960);
  EXPECT_FLOAT_EQ(edge->letf, 240);
  EXPECT_FLOAT_EQ(edge->right, 1680);
  FingerScreen(0, TouchPhase::Began, ScreenOf({0, 0, 0}));
  edge->canMove = true;
  FingerScreen(0, TouchPhase::Moved, {1920, 540});
  std::vector<float> xs;
  for (int i = 0; i < 60; ++i) {
    xs.push_back(CamX());
    world->Step();
  }
  // 0.35 a frame at the very edge, until the screen's right edge has reached the room's end.
  EXPECT_NEAR(xs[2] - xs[1], 0.35f, 1e-4f);
  EXPECT_GE(CamX() + H(), 20.0f);
  EXPECT_LT(CamX() + H(), 20.0f + 0.35f + 1e-4f);
  float stopped = CamX();
  edge->canMove = false;  // let go: no more scrolling
  world->StepFrames(3);
  EXPECT_EQ(CamX(), stopped);

  // A smaller window: the edge zones follow its width, so its new right edge scrolls again.
  ph::Screen::SetSize(1280, 720);
  edge->canMove = true;
  FingerScreen(0, TouchPhase::Moved, {1000, 360});  // inside 1.75 x 640 = 1120: no scrolling
  EXPECT_EQ(edge->CenterX, 640);
  EXPECT_FLOAT_EQ(edge->right, 1120);
  FingerScreen(0, TouchPhase::Moved, {400, 360});
  FingerScreen(0, TouchPhase::Moved, {100, 360});  // the new left zone ends at 160
  EXPECT_LT(CamX(), stopped);
}

TEST_F(Panning, TheCameraFitsTheAuthoredSizeToTheScreen) {
  ph::Screen::SetSize(2048, 1536);
  ph::LogCapture log;
  ph::Node* n = ph::Node::Create("Fitted");
  n->SetActive(false);
  n->AddComponent<ph::Camera>()->orthographicSize = 10;
  n->AddComponent<CameraUtil>();
  n->SetActive(true);
  EXPECT_NEAR(n->GetComponent<ph::Camera>()->orthographicSize, 10 * (0.75f / 0.5625f) * 0.5f, 1e-4f);
  EXPECT_TRUE(log.Contains("aa:10"));
  EXPECT_TRUE(log.Contains("bb:13.33"));
}

}  // namespace
}  // namespace placetest
