// Scene-placed tween animations: autoplay, control by id and by method, makers from other modules.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/TweenAnimation.h"

using namespace ph;

namespace {

// Each test fills in the animation's fields on an inactive node, activates it, then steps the
// world and checks the node's value. Frames stand for time: 30 of them make half a second, so a
// 0.5 s ride ends exactly on the last one. Playback is driven through the component or the id, and
// the tween handle shows whether the tween is still alive. Place leaves the node inactive, so the
// caller must activate it after setting the remaining fields.
TweenAnimation* Place(Node* n, TweenAnimation::Type type, Vector3 end, float seconds) {
  // filled in before the node activates, as the content loader does
  n->SetActive(false);
  auto* a = n->AddComponent<TweenAnimation>();
  a->type = type;
  a->endValue = end;
  a->duration = seconds;
  a->ease = Ease::Linear;
  return a;
}

}  // namespace

TEST(TweenAnimation, ARideControlledByIdRestartsRewindsAndPlaysBackwards) {
  World w;
  Node* slide = Node::Create("slide");
  slide->SetLocalPosition({0, 3, 0});
  TweenAnimation* a = Place(slide, TweenAnimation::Type::LocalMove, {4, 0, 0}, 0.5f);
  a->id = "huati1";
  a->autoPlay = false;
  int completes = 0;
  a->onComplete.AddListener([&] { ++completes; });
  slide->SetActive(true);
  w.StepFrames(10);
  EXPECT_EQ(slide->LocalPosition(), Vector3(0, 3, 0));  // waits to be started

  EXPECT_EQ(Tweens::RestartById("huati1"), 1);
  w.StepFrames(30);
  EXPECT_EQ(slide->LocalPosition(), Vector3(4, 0, 0));
  EXPECT_EQ(completes, 1);
  // Rewinding puts the start value back at once, with no step in between, and leaves the
  // completion count alone.
  EXPECT_EQ(Tweens::RewindById("huati1"), 1);
  EXPECT_EQ(slide->LocalPosition(), Vector3(0, 3, 0));
  EXPECT_EQ(Tweens::RestartById("huati1"), 1);
  w.StepFrames(30);
  EXPECT_EQ(completes, 2);

  // a kettle's tilt: restarted on touch-down, played backwards on touch-up
  a->Restart();
  // Half of the 30 frames brings the slide to (2, 1.5, 0); the same 15 frames backwards return it
  // to the start.
  w.StepFrames(15);
  a->PlayBackwards();
  w.StepFrames(15);
  EXPECT_EQ(slide->LocalPosition(), Vector3(0, 3, 0));
  EXPECT_TRUE(a->GetTween().IsActive());

  // The handle is copied out first because the component can't be asked for it once destroyed. The
  // step lets the destruction take effect.
  Tween ride = a->GetTween();
  Destroy(a);
  w.Step();
  EXPECT_FALSE(ride.IsActive());
  EXPECT_EQ(Tweens::RestartById("huati1"), 0);
}

TEST(TweenAnimation, AutoPlayFromLoopsAndRebuildAfterAutoKill) {
  World w;
  Node* n = Node::Create("n");
  n->SetLocalScale({1, 1, 1});
  TweenAnimation* a = Place(n, TweenAnimation::Type::Scale, {0, 0, 0}, 0.25f);
  a->isFrom = true;
  a->autoKill = true;
  a->loops = 2;
  n->SetActive(true);
  EXPECT_EQ(n->LocalScale(), Vector3(0, 0, 0));  // from: at the start value at once
  // Two loops of 15 frames each, ending at the scale the node had before activation.
  w.StepFrames(30);
  EXPECT_EQ(n->LocalScale(), Vector3(1, 1, 1));
  EXPECT_FALSE(a->GetTween().IsActive());
  // These fields are read when the tween is made again, so it now runs from 1 to 2.
  a->isFrom = false;
  a->endValue = {2, 2, 2};
  a->Restart();  // the auto-killed tween is made again
  w.StepFrames(30);
  EXPECT_EQ(n->LocalScale(), Vector3(2, 2, 2));
}

TEST(TweenAnimation, KindsOfOtherModulesNeedTheirMaker) {
  World w;
  Node* n = Node::Create("img");
  TweenAnimation* a = Place(n, TweenAnimation::Type::Fade, {0.25f, 0, 0}, 0.1f);
  {
    LogCapture cap;
    Log::SetLevel(LogLevel::Error);
    n->SetActive(true);
    Log::SetLevel(LogLevel::Off);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "no maker for Fade")) ;
  }
  EXPECT_FALSE(a->GetTween().IsActive());

  // Static, so the accessors reach it without a capture.
  static float alpha = 1;
  TweenAnimation::SetFactory(TweenAnimation::Type::Fade, [](TweenAnimation& t) {
    return Tweens::To([] { return alpha; }, [](float v) { alpha = v; }, t.endValue.x, t.duration);
  });
  a->Restart();
  w.StepFrames(6);
  EXPECT_EQ(alpha, 0.25f);
  // Makers are registered per type, not per component, so this one is removed before other tests
  // run.
  TweenAnimation::SetFactory(TweenAnimation::Type::Fade, nullptr);

  TweenAnimation::Type t{};
  EXPECT_TRUE(TweenAnimation::ParseType("ShakeRotation", t));
  EXPECT_EQ(t, TweenAnimation::Type::ShakeRotation);
  EXPECT_STREQ(TweenAnimation::TypeName(TweenAnimation::Type::AnchorPos), "AnchorPos");
  EXPECT_FALSE(TweenAnimation::ParseType("Spin", t));
}
