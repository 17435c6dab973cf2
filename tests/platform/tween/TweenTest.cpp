// Tween timing, end values, loops and controls on a real world stepped at 60 Hz.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"

using namespace ph;

namespace {

class TweenTest : public ::testing::Test {
 protected:
  World w;
  Node* node = Node::Create("n");
  std::vector<std::string> log;
  // Records the callbacks of `t` into log as "<tag>.<event>".
  Tween Probe(Tween t, const std::string& tag) {
    return t.OnStart([this, tag] { log.push_back(tag + ".start"); })
        .OnLoop([this, tag] { log.push_back(tag + ".loop"); })
        .OnComplete([this, tag] { log.push_back(tag + ".complete"); })
        .OnKill([this, tag] { log.push_back(tag + ".kill"); })
        .OnRewind([this, tag] { log.push_back(tag + ".rewind"); });
  }
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(TweenTest, CompletesOnTheFrameItsDurationIsReachedWithTheExactEndValue) {
  // 0.5 s at 60 Hz: 30 updates; made before the tween phase, it advances in the same frame.
  node->SetPosition({1, 2, 3});
  Tween t = Probe(Tweens::Move(node, {4, -2, 3}, 0.5f), "m");
  for (int i = 0; i < 29; ++i) w.Step();
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_NE(node->Position(), Vector3(4, -2, 3));
  EXPECT_NEAR(t.Elapsed(), 29 / 60.0f, 1e-5);
  w.Step();
  EXPECT_EQ(node->Position().x, 4.0f);
  EXPECT_EQ(node->Position().y, -2.0f);
  EXPECT_EQ(log, (Log{"m.start", "m.complete", "m.kill"}));
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, EachAxisTweenChangesOnlyItsAxisSoTwoCanRunTogether) {
  node->SetPosition({0, 5, 1});
  Tweens::MoveX(node, 3.0f, 0.3f);
  Tweens::MoveY(node, 0.0f, 0.5f).SetEase(Ease::OutBounce);
  w.StepFrames(18);
  EXPECT_EQ(node->Position().x, 3.0f);
  EXPECT_GT(node->Position().y, 0.0f);
  w.StepFrames(12);
  EXPECT_EQ(node->Position(), Vector3(3, 0, 1));

  Node* child = Node::Create("c", node);
  child->SetLocalPosition({1, 1, 1});
  Tweens::LocalMoveZ(child, 4.0f, 0.1f);
  Tweens::ScaleY(child, 2.0f, 0.1f);
  Tweens::LocalMove(node, {10, 0, 0}, 0.1f);
  w.StepFrames(6);
  EXPECT_EQ(child->LocalPosition(), Vector3(1, 1, 4));
  EXPECT_EQ(child->LocalScale(), Vector3(1, 2, 1));
  EXPECT_EQ(child->Position(), Vector3(11, 1, 4));
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheNextUpdateNotAtOnce) {
  float v = 0;
  bool done = false;
  Tween t = Tweens::To(&v, 5.0f, 0.0f).OnComplete([&] { done = true; });
  EXPECT_EQ(v, 0.0f);
  EXPECT_FALSE(done);
  EXPECT_TRUE(t.IsActive());
  w.Step();
  EXPECT_EQ(v, 5.0f);
  EXPECT_TRUE(done);
  EXPECT_FALSE(t.IsActive());

  // also with the clock frozen
  w.SetTimeScale(0);
  v = 0;
  Tweens::To(&v, 2.0f, 0.0f);
  w.Step();
  EXPECT_EQ(v, 2.0f);
}

TEST_F(TweenTest, DelayIsWaitedOnceThenTheStartValueIsReadWhenTheTweenStarts) {
  node->SetPosition({0, 0, 0});
  Tween t = Probe(Tweens::MoveX(node, 10.0f, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear).SetLoops(2), "d");
  w.StepFrames(10);
  node->SetPosition({4, 0, 0});  // moved during the delay: the tween starts from here
  w.StepFrames(5);               // 0.25 s: starts now, at its first moment
  EXPECT_EQ(log, Log{"d.start"});
  EXPECT_FLOAT_EQ(node->Position().x, 4.0f);
  w.StepFrames(15);
  EXPECT_NEAR(node->Position().x, 7.0f, 1e-4);
  w.StepFrames(15);  // second loop begins without waiting the delay again
  EXPECT_NEAR(node->Position().x, 4.0f, 1e-4);
  EXPECT_EQ(t.CompletedLoops(), 1);
  w.StepFrames(30);
  EXPECT_EQ(node->Position().x, 10.0f);
  EXPECT_EQ(log, (Log{"d.start", "d.loop", "d.complete", "d.kill"}));
}

TEST_F(TweenTest, LoopTypesRestartYoyoAndIncremental) {
  struct Case {
    LoopType type;
    float afterOneAndAHalf;  // value after 1.5 loops of 0 -> 10 (Linear)
    float atEnd;             // after the 3 loops
  };
  for (Case c : {Case{LoopType::Restart, 5, 10}, Case{LoopType::Yoyo, 5, 10}, Case{LoopType::Incremental, 15, 30}}) {
    float v = 0;
    Tween t = Tweens::To(&v, 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3, c.type);
    w.StepFrames(90);
    EXPECT_NEAR(v, c.afterOneAndAHalf, 1e-4) << static_cast<int>(c.type);
    w.StepFrames(90);
    EXPECT_EQ(v, c.atEnd) << static_cast<int>(c.type);
    EXPECT_FALSE(t.IsActive());
  }
  // yoyo going back runs the ease mirrored: at a quarter of the way back it is where a quarter from the
  // end would be going forward
  float v = 0;
  Tweens::To(&v, 1.0f, 1.0f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
  w.StepFrames(75);
  EXPECT_NEAR(v, EaseValue(Ease::InQuad, 0.75f), 1e-5);
  w.StepFrames(45);
  EXPECT_EQ(v, 0.0f);
}

TEST_F(TweenTest, InfiniteLoopsRunUntilKilledAndCompleteEndsTheCurrentLoop) {
  node->SetLocalScale({1, 1, 1});
  int loops = 0;
  Tween pulse = Tweens::Scale(node, 0.9f, 0.5f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo).OnLoop([&] {
    ++loops;
  });
  EXPECT_TRUE(std::isinf(pulse.Duration(true)));
  w.StepSeconds(10.25);
  EXPECT_EQ(loops, 20);
  EXPECT_TRUE(pulse.IsPlaying());
  EXPECT_NEAR(node->LocalScale().x, 0.95f, 1e-4);  // half way down the 21st loop (even: going down)
  pulse.Complete();
  EXPECT_EQ(node->LocalScale().x, 0.9f);
  EXPECT_FALSE(pulse.IsActive());
}

TEST_F(TweenTest, KillStopsWithoutCompletingUnlessAskedAndLeavesTheHandleInert) {
  float a = 0, b = 0;
  Tween ta = Probe(Tweens::To(&a, 1.0f, 1.0f), "a");
  Tween tb = Probe(Tweens::To(&b, 1.0f, 1.0f), "b");
  w.StepFrames(10);
  float aAtKill = a;
  ta.Kill();
  tb.Kill(true);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(log, (Log{"a.start", "b.start", "a.kill", "b.complete", "b.kill"}));
  w.StepFrames(60);
  EXPECT_EQ(a, aAtKill);

  // every call on a dead handle does nothing, including ones that would bring it back
  for (Tween t : {ta, tb}) {
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_FALSE(t.IsComplete());
    t.Restart().PlayBackwards().Play().Complete().Goto(0.5f, true).SetLoops(3).OnComplete([&] { a = -1; });
    t.Kill(true);
    EXPECT_EQ(t.Elapsed(), 0.0f);
    EXPECT_EQ(t.Duration(), 0.0f);
  }
  w.StepFrames(60);
  EXPECT_EQ(a, aAtKill);
  EXPECT_EQ(log.size(), 5u);

  // a slot reused by a new tween is not reachable through the old handle
  float c = 0;
  Tween tc = Tweens::To(&c, 1.0f, 1.0f);
  w.Step();
  ta.Kill();
  tb.Pause();
  EXPECT_TRUE(tc.IsPlaying());
  EXPECT_FALSE(Tween().IsActive());
}

TEST_F(TweenTest, AutoKillOffKeepsACompletedTweenForRestartAndBackwards) {
  float v = 0;
  Tween t = Probe(Tweens::To(&v, 10.0f, 0.5f).SetEase(Ease::Linear).SetAutoKill(false), "t");
  w.StepFrames(30);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_EQ(v, 10.0f);

  t.PlayBackwards();
  w.StepFrames(15);
  EXPECT_NEAR(v, 5.0f, 1e-4);
  EXPECT_TRUE(t.IsBackwards());
  w.StepFrames(15);
  EXPECT_EQ(v, 0.0f);
  EXPECT_FALSE(t.IsPlaying());  // reaching the start pauses; the tween stays
  EXPECT_TRUE(t.IsActive());

  t.PlayForward();
  w.StepFrames(6);
  EXPECT_NEAR(v, 2.0f, 1e-4);
  t.Pause();
  w.StepFrames(6);
  EXPECT_NEAR(v, 2.0f, 1e-4);
  t.Restart();
  EXPECT_EQ(v, 0.0f);
  w.StepFrames(30);
  EXPECT_EQ(v, 10.0f);
  t.Rewind();
  EXPECT_EQ(v, 0.0f);
  w.StepFrames(5);
  EXPECT_EQ(v, 0.0f);
  t.Goto(0.25f);
  EXPECT_NEAR(v, 5.0f, 1e-4);
  EXPECT_EQ(log, (Log{"t.start", "t.complete", "t.rewind", "t.complete"}));
  t.Kill();
}

TEST_F(TweenTest, FromJumpsToTheGivenValueAtOnceAndEndsWhereTheNodeWas) {
  Node* lion = Node::Create("lion");
  lion->SetLocalPosition({2, 1, 0});
  Tweens::LocalMoveX(lion, -16.0f, 1.0f).From();
  EXPECT_EQ(lion->LocalPosition().x, -16.0f);  // before any frame: no flash at the authored place

  Node* sign = Node::Create("sign");
  sign->SetPosition({0, 3, 0});
  Tweens::MoveY(sign, 9.0f, 1.0f).SetEase(Ease::OutBounce).From();

  Node* button = Node::Create("button");
  Tweens::Scale(button, 0.0f, 0.5f).From();
  EXPECT_EQ(button->LocalScale(), Vector3(0, 0, 0));

  Node* rel = Node::Create("rel");
  rel->SetPosition({5, 0, 0});
  Tweens::Move(rel, {0, 0, 0}, 1.0f).From(Vector3{-2, 0, 0}, true);  // from 3, relative to where it is
  EXPECT_EQ(rel->Position().x, 3.0f);

  w.StepFrames(60);
  EXPECT_EQ(lion->LocalPosition(), Vector3(2, 1, 0));
  EXPECT_EQ(sign->Position().y, 3.0f);
  EXPECT_EQ(button->LocalScale(), Vector3(1, 1, 1));
  EXPECT_EQ(rel->Position().x, 5.0f);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStartValue) {
  node->SetLocalPosition({1, 2, 0});
  node->SetLocalEulerAngles({0, 0, 10});
  Tweens::LocalMoveY(node, 0.3f, 0.3f).SetRelative();
  Tweens::LocalRotate(node, {0, 0, 720}, 0.3f).SetRelative().SetEase(Ease::Linear);
  w.StepFrames(9);
  EXPECT_NEAR(node->LocalEulerAngles().z, 10.0f, 1e-2);  // half of two full turns
  w.StepFrames(9);
  EXPECT_NEAR(node->LocalPosition().y, 2.3f, 1e-6);
  EXPECT_NEAR(node->LocalEulerAngles().z, 10.0f, 1e-2);
}

TEST_F(TweenTest, RotateGoesTheShortestWayUnlessAskedToSpin) {
  struct Case {
    float from, to;
    float halfway;  // z at the half time (Linear), read in [0, 360)
  };
  for (Case c : {Case{10, 350, 0}, Case{350, 10, 0}, Case{0, 90, 45}, Case{270, 0, 315}, Case{30, 200, 115}}) {
    node->SetEulerAngles({0, 0, c.from});
    Tweens::Rotate(node, {0, 0, c.to}, 1.0f).SetEase(Ease::Linear);
    w.StepFrames(30);
    float z = node->EulerAngles().z;
    EXPECT_NEAR(std::min(std::fabs(z - c.halfway), 360 - std::fabs(z - c.halfway)), 0, 1e-2) << c.from << "->" << c.to;
    w.StepFrames(30);
    EXPECT_EQ(node->Rotation(), Quaternion::Euler(0, 0, c.to));
  }
  // spinning: (0, 0, 720) from 0 turns twice; at a quarter of the time it has done half a turn
  node->SetEulerAngles({0, 0, 0});
  Tweens::Rotate(node, {0, 0, 720}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  w.StepFrames(15);
  EXPECT_NEAR(node->EulerAngles().z, 180.0f, 1e-2);
  w.StepFrames(45);
  EXPECT_EQ(node->Rotation(), Quaternion::identity());
  // a local rotation under a rotated parent ends at the local angles asked for
  Node* arm = Node::Create("arm", node);
  node->SetEulerAngles({0, 0, 40});
  Tweens::LocalRotate(arm, {0, 0, -20}, 0.2f);
  w.StepFrames(12);
  EXPECT_NEAR(arm->LocalEulerAngles().z, 340.0f, 1e-3);
  EXPECT_NEAR(arm->EulerAngles().z, 20.0f, 1e-3);
}

TEST_F(TweenTest, TweensOfADestroyedNodeDieWithoutCompleting) {
  Node* parent = Node::Create("p");
  Node* child = Node::Create("c", parent);
  Tween a = Probe(Tweens::Move(child, {5, 5, 5}, 1.0f), "a");
  Tween b = Probe(Tweens::Scale(parent, 2.0f, 1.0f).SetAutoKill(false).Pause(), "b");  // paused ones too
  float v = 0;
  Tween owned = Tweens::To(&v, 1.0f, 1.0f).SetTarget(child);
  w.StepFrames(5);
  Destroy(parent);
  w.Step();  // destroyed at the end of this frame (after the tween phase)
  w.Step();
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_FALSE(owned.IsActive());
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (Log{"a.kill", "a.start", "b.kill"}));
  float vAtDeath = v;
  w.StepFrames(10);
  EXPECT_EQ(v, vAtDeath);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillTargetAndIdsReachEveryTweenOfTheirKind) {
  Node* other = Node::Create("o");
  Tweens::MoveX(node, 1.0f, 1.0f);
  Tweens::Scale(node, 2.0f, 1.0f).SetId("pulse");
  Tweens::Scale(other, 2.0f, 1.0f).SetId("pulse");
  float v = 0;
  Tweens::To(&v, 1.0f, 1.0f).SetTarget(node);
  EXPECT_EQ(Tweens::CountTarget(node), 3);
  w.StepFrames(3);
  EXPECT_EQ(Tweens::KillTarget(node), 3);
  EXPECT_EQ(Tweens::CountTarget(node), 0);
  EXPECT_EQ(Tweens::PauseById("pulse"), 1);
  EXPECT_EQ(Tweens::PlayById("pulse"), 1);
  EXPECT_EQ(Tweens::KillById("pulse", true), 1);
  EXPECT_EQ(other->LocalScale(), Vector3(2, 2, 2));
  EXPECT_EQ(Tweens::KillById("nothing"), 0);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, CallbacksMayMakeAndKillTweensDuringTheUpdate) {
  float a = 0, b = 0, c = 0;
  Tween tb, tc;
  Tween ta = Tweens::To(&a, 1.0f, 0.1f).OnComplete([&] {
    tc.Kill();                                         // a later tween of the same walk
    tb = Tweens::To(&b, 1.0f, 0.0f);                   // made now: first runs next frame
    Tweens::To(&a, 5.0f, 0.1f).SetEase(Ease::Linear);  // chains on the same value
  });
  tc = Tweens::To(&c, 1.0f, 1.0f);
  w.StepFrames(6);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FALSE(tc.IsActive());
  float cAtKill = c;
  EXPECT_TRUE(tb.IsActive());
  EXPECT_EQ(b, 0.0f);
  w.Step();
  EXPECT_EQ(b, 1.0f);
  EXPECT_NEAR(a, 1.0f + 4.0f / 6.0f, 1e-4);
  w.StepFrames(5);
  EXPECT_EQ(a, 5.0f);
  EXPECT_EQ(c, cAtKill);

  // a tween killing, restarting and completing itself from its own callbacks
  float d = 0;
  int updates = 0;
  Tween self;
  self = Tweens::To(&d, 1.0f, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
    if (++updates == 3) self.Restart();
    if (updates == 6) self.Complete();
  });
  bool killedSelf = false;
  Tween k;
  k = Tweens::Wait(1.0f).OnStart([&] {
    k.Kill();
    killedSelf = !k.IsActive();
  });
  w.StepFrames(10);
  EXPECT_EQ(d, 1.0f);
  EXPECT_EQ(updates, 7);  // the seventh is the update run by Complete
  EXPECT_FALSE(self.IsActive());
  EXPECT_TRUE(killedSelf);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
  float scaled = 0, real = 0;
  Tweens::To(&scaled, 1.0f, 1.0f).SetEase(Ease::Linear);
  Tweens::To(&real, 1.0f, 1.0f).SetEase(Ease::Linear).SetUnscaled();
  w.SetTimeScale(0.5f);
  w.StepFrames(30);
  EXPECT_NEAR(scaled, 0.25f, 1e-4);
  EXPECT_NEAR(real, 0.5f, 1e-4);
}

TEST_F(TweenTest, GetterSetterTweensOfEveryValueType) {
  float f = 0;
  Vector2 v2{0, 0};
  Vector3 v3{1, 1, 1};
  Color col = Color::white();
  Tweens::To([&] { return f; }, [&](float x) { f = x; }, 3.0f, 0.5f);
  Tweens::To([&] { return v2; }, [&](Vector2 x) { v2 = x; }, Vector2{4, -4}, 0.5f);
  Tweens::To([&] { return v3; }, [&](Vector3 x) { v3 = x; }, Vector3{0, 2, 3}, 0.5f);
  Tweens::To([&] { return col; }, [&](Color x) { col = x; }, Color(1, 0, 0, 1), 0.5f);
  Tweens::Alpha([&] { return col; }, [&](Color x) { col = x; }, 0.0f, 0.25f).SetDelay(0.25f);
  w.StepFrames(30);
  EXPECT_EQ(f, 3.0f);
  EXPECT_EQ(v2, Vector2(4, -4));
  EXPECT_EQ(v3, Vector3(0, 2, 3));
  EXPECT_EQ(col, Color(1, 0, 0, 0));  // rgb from one tween, alpha from the other
}

TEST_F(TweenTest, PunchSpringsBackToTheStartAndShakeEndsThereToo) {
  node->SetLocalPosition({1, 1, 0});
  node->SetLocalEulerAngles({0, 0, 0});
  float peak = 0, lowest = 0;
  Tweens::PunchRotation(node, {0, 0, 30}, 1.0f, 5, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
    float z = Mathf::DeltaAngle(0, node->LocalEulerAngles().z);
    peak = std::max(peak, z);
    lowest = std::min(lowest, z);
  });
  w.StepFrames(60);
  EXPECT_NEAR(node->LocalEulerAngles().z, 0.0f, 1e-4);
  EXPECT_GT(peak, 25.0f);
  EXPECT_LE(peak, 30.0f);
  EXPECT_LT(lowest, -10.0f);  // elasticity 1 swings past the start

  lowest = 0;
  Tweens::PunchScale(node, {0.5f, 0.5f, 0}, 1.0f, 5, 0.0f).SetEase(Ease::Linear).OnUpdate([&] {
    lowest = std::min(lowest, node->LocalScale().x - 1.0f);
  });
  w.StepFrames(60);
  EXPECT_EQ(node->LocalScale(), Vector3(1, 1, 1));
  EXPECT_GE(lowest, 0.0f);  // elasticity 0 never goes below the start

  // shake only along x, within its strength, back at the start when done; same seed, same shake
  auto shake = [&](uint64_t seed) {
    Random::InitState(seed);
    std::vector<float> xs;
    node->SetLocalPosition({1, 1, 0});
    Tweens::ShakePosition(node, {20, 0, 0}, 1.0f, 8, 80, true).OnUpdate([&] {
      xs.push_back(node->LocalPosition().x);
      EXPECT_EQ(node->LocalPosition().y, 1.0f);
      EXPECT_LE(std::fabs(node->LocalPosition().x - 1.0f), 20.0f);
    });
    w.StepFrames(60);
    EXPECT_EQ(node->LocalPosition(), Vector3(1, 1, 0));
    return xs;
  };
  std::vector<float> first = shake(7), again = shake(7), other = shake(8);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  float maxOff = 0;
  for (float x : first) maxOff = std::max(maxOff, std::fabs(x - 1.0f));
  EXPECT_GT(maxOff, 5.0f);
}

TEST_F(TweenTest, WorldShutdownKillsEverythingWithoutCallbacks) {
  int calls = 0;
  Tween t;
  {
    World inner;  // the newest world is the current one
    Node* n = Node::Create("x");
    t = Tweens::Move(n, {1, 1, 1}, 1.0f).OnKill([&] { ++calls; }).OnComplete([&] { ++calls; });
    inner.StepFrames(3);
  }
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(calls, 0);
  World again;  // a fresh world starts with no tweens and runs new ones
  float v = 0;
  Tweens::To(&v, 1.0f, 0.1f);
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  again.StepFrames(6);
  EXPECT_EQ(v, 1.0f);
}

// A getter/setter tween may have any object as its target (a component here), and dies with it.
TEST_F(TweenTest, AccessorTweenTargetsAComponent) {
  struct Volume : Component {
    float value = 1;
  };
  auto* vol = node->AddComponent<Volume>();
  Tweens::To([vol] { return vol->value; }, [vol](float v) { vol->value = v; }, 0.0f, 0.5f)
      .SetEase(Ease::Linear)
      .SetTarget(vol);
  w.StepFrames(15);
  EXPECT_NEAR(vol->value, 0.5f, 1e-3f);
  Destroy(vol);
  w.StepFrames(30);  // killed with its target: the setter never runs on the freed component
}
