// Rides along waypoints, the ride as content restarted by id, and the callback of every play.
#include <gtest/gtest.h>

#include "platform/assets/Content.h"
#include "platform/core/World.h"
#include "platform/tween/PathTween.h"
#include "platform/tween/TweenAnimation.h"

using namespace ph;

TEST(PathTween, MovesAtAnEvenSpeedThroughEveryWaypoint) {
  // an L of lengths 3 and 1: a quarter of the time is at (3, 0) * 1/3 of the first leg... by length
  TweenPath l({{0, 0, 0}, {3, 0, 0}, {3, 1, 0}});
  // At takes a fraction of the total length, not of the waypoint count. Half of 4 is 2 units along
  // the first leg, and 0.875 is 3.5 units, so half a unit up the second.
  EXPECT_NEAR(l.Length(), 4.0f, 1e-4f);
  EXPECT_EQ(l.At(0.5f), Vector3(2, 0, 0));
  EXPECT_EQ(l.At(0.875f), Vector3(3, 0.5f, 0));
  EXPECT_EQ(l.At(2.0f), Vector3(3, 1, 0));  // clamped
  // A path without points answers with the origin, and a path with one point stays on it at any
  // fraction.
  EXPECT_EQ(TweenPath().At(0.5f), Vector3());
  EXPECT_EQ(TweenPath({{1, 2, 3}}).At(0.5f), Vector3(1, 2, 3));

  // the curve passes through its waypoints and stays near the straight line's length
  TweenPath curve({{0, 0, 0}, {2, 2, 0}, {4, 0, 0}}, PathType::CatmullRom);
  // The straight legs add up to about 5.66, so the curve must measure at least about 5.37. By
  // symmetry, half its length falls on the middle waypoint.
  EXPECT_GT(curve.Length(), TweenPath({{0, 0, 0}, {2, 2, 0}, {4, 0, 0}}).Length() * 0.95f);
  EXPECT_NEAR(curve.At(0.5f).x, 2.0f, 0.05f);
  EXPECT_NEAR(curve.At(0.5f).y, 2.0f, 0.05f);

  World w;
  Node* kid = Node::Create("kid");
  // The seat is a child, so the local path runs in the parent's space: half way it is at (2, 2, 0)
  // locally and at (12, 2, 0) in the world.
  Node* seat = Node::Create("seat", kid);
  kid->SetPosition({10, 0, 0});
  Tween t = Tweens::LocalPath(seat, std::make_shared<TweenPath>(std::vector<Vector3>{{0, 4, 0}, {4, 0, 0}}), 1.0f)
                .SetEase(Ease::Linear);
  w.StepFrames(30);
  EXPECT_EQ(seat->LocalPosition(), Vector3(2, 2, 0));
  EXPECT_EQ(seat->Position(), Vector3(12, 2, 0));
  // One frame more than the 30 that remain of the one-second ride, so it is certainly over.
  w.StepFrames(31);
  EXPECT_EQ(seat->LocalPosition(), Vector3(4, 0, 0));
  EXPECT_FALSE(t.IsActive());
  // a path dies with its node
  Tween again = Tweens::Path(seat, std::make_shared<TweenPath>(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}}), 1.0f);
  // The pointer is not used after this; only the tween handle is asked whether it is still active.
  Destroy(seat);
  w.StepFrames(2);
  EXPECT_FALSE(again.IsActive());
}

TEST(PathTween, OnPlayRunsOnTheFirstPlayAndEveryRestartOnStartOnlyOnce) {
  World w;
  Node* pot = Node::Create("pot");
  int plays = 0, starts = 0, completes = 0;
  // The delay is 6 frames and the two moves take 36, so the first play falls between the checks at
  // frames 3 and 8, and the end at frame 42 comes before the one at 48. Auto-kill is off because a
  // killed sequence could not be restarted.
  Sequence s = Tweens::NewSequence()
                   .Append(Tweens::LocalMoveY(pot, -1, 0.3f))
                   .Append(Tweens::LocalMoveY(pot, 0, 0.3f))
                   .SetAutoKill(false)
                   .SetDelay(0.1f)
                   .OnPlay([&] { ++plays; })
                   .OnStart([&] { ++starts; })
                   .OnComplete([&] { ++completes; });
  w.StepFrames(3);
  EXPECT_EQ(plays, 0);  // still in its delay
  w.StepFrames(5);
  EXPECT_EQ(plays, 1);
  w.StepFrames(40);
  EXPECT_EQ(completes, 1);
  for (int i = 0; i < 3; ++i) {
    s.Restart();
    w.StepFrames(10);
  }
  // One first play plus three restarts. Each restart gets 10 frames, more than the 6-frame delay,
  // and the later ones interrupt a run that is still going.
  EXPECT_EQ(plays, 4);
  EXPECT_EQ(starts, 1);
  // a plain lerp on its fast path still reports its restarts
  float v = 0;
  int leafPlays = 0;
  Tween f = Tweens::To(&v, 1.0f, 0.5f).SetAutoKill(false).OnPlay([&] { ++leafPlays; });
  w.StepFrames(10);
  // Restarted a third of the way through its 30 frames, so a restart counts as a play even when
  // the first run never finished.
  f.Restart();
  w.StepFrames(2);
  EXPECT_EQ(leafPlays, 2);
  EXPECT_GT(v, 0.0f);
}

TEST(PathTween, ContentRideRestartsByIdAndRaisesOnPlayEachTime) {
  World w;
  ContentError error;
  // With autoPlay false the ride is only prepared, and nothing plays until it is asked for by id.
  TemplatePtr t = Content::LoadTemplateText(R"({"name": "Slide", "components": [
      {"type": "TweenAnimation", "fields": {"type": "Path", "path": [[0, 3, 0], [2, 1, 0], [4, 0, 0]],
       "pathType": "CatmullRom", "duration": 1, "id": "huati1", "autoPlay": false}}]})",
                                            "slide.template.json", &error);
  ASSERT_TRUE(t) << error.Message();
  Node* slide = Instantiate(t);
  auto* anim = slide->GetComponent<TweenAnimation>();
  int plays = 0;
  anim->onPlay.AddListener([&] { ++plays; });
  w.StepFrames(5);
  EXPECT_EQ(plays, 0);
  EXPECT_EQ(Tweens::RestartById("huati1"), 1);
  w.StepFrames(70);
  EXPECT_EQ(slide->LocalPosition(), Vector3(4, 0, 0));
  // The ride ended 10 frames earlier but is still found by its id, so the component keeps its
  // tween after completion. The returned number is how many tweens matched.
  EXPECT_EQ(Tweens::RestartById("huati1"), 1);
  w.Step();
  EXPECT_LT(slide->LocalPosition().x, 0.5f);
  EXPECT_EQ(plays, 2);
  EXPECT_EQ(Tweens::RewindById("huati1"), 1);
  // No frame is stepped in between: rewinding itself puts the node back on the first waypoint.
  EXPECT_EQ(slide->LocalPosition(), Vector3(0, 3, 0));
}
