// Sequences: placement of tweens and callbacks on the timeline, loops, restarts, nesting, refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/tween/Tween.h"

using namespace ph;

namespace {

// Gives each test its own world, whose frame counter starts at zero, and a log that callbacks
// write to. At 60 frames a second, a time on a timeline becomes a frame number in the checks.
class SequenceTest : public ::testing::Test {
 protected:
  World w;
  std::vector<std::string> log;
  // Returns a callback that logs its label with the frame in which it runs. The label is copied,
  // but the fixture is captured by pointer, so the frame is read when the callback fires, not when
  // it is made.
  auto Mark(std::string what) {
    return [this, what] { log.push_back(what + "@" + std::to_string(w.FrameCount())); };
  }
  // Linear, so the expected value at any frame is simple proportion.
  Tween Lin(float* v, float end, float s) { return Tweens::To(v, end, s).SetEase(Ease::Linear); }
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(SequenceTest, AppendJoinInsertIntervalsAndCallbacksLandWhereTheySay) {
  float a = 0, b = 0, c = 0;
  // Each call builds on the timeline so far. Before the prepend, "ins" is at 0.25 s and "end" at
  // 1.0 s; prepending half a second moves everything later, to 0.75 s and 1.5 s, which are frames
  // 45 and 90.
  Sequence s = Tweens::NewSequence()
                   .Append(Lin(&a, 1, 0.5f))  // [0.5, 1.0] once the prepended interval moves it
                   .Join(Lin(&b, 1, 0.25f))   // [0.5, 0.75]
                   .AppendInterval(0.25f)
                   .Append(Lin(&c, 1, 0.25f))  // [1.25, 1.5]
                   .InsertCallback(0.25f, Mark("ins"))
                   .AppendCallback(Mark("end"))
                   .PrependInterval(0.5f)
                   .OnComplete(Mark("done"));
  EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
  w.StepFrames(30);
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(b, 0.0f);
  // Frame 45 is 0.75 s: a is 0.25 s into its 0.5 s, and b, which started with it, has just
  // finished.
  w.StepFrames(15);
  EXPECT_NEAR(a, 0.5f, 1e-5);
  EXPECT_EQ(b, 1.0f);
  w.StepFrames(15);
  EXPECT_EQ(a, 1.0f);
  w.StepFrames(15);
  EXPECT_EQ(c, 0.0f);
  w.StepFrames(15);
  EXPECT_EQ(c, 1.0f);
  // The last callback and the completion share frame 90, and the timeline's own callback runs
  // first.
  EXPECT_EQ(log, (Log{"ins@45", "end@90", "done@90"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, PrependPutsATweenFirstAndMovesTheRestLater) {
  float a = 0, b = 0;
  Sequence s = Tweens::NewSequence().Append(Lin(&a, 1, 0.5f)).Prepend(Lin(&b, 1, 0.25f));
  EXPECT_FLOAT_EQ(s.Duration(), 0.75f);
  w.StepFrames(15);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(a, 0.0f);
  w.StepFrames(30);
  EXPECT_EQ(a, 1.0f);
}

TEST_F(SequenceTest, ConsecutiveTweensOfOnePropertyChainAndRewindToTheFirstStart) {
  // a telescope: to 20, then to -15, then back to 0, each starting where the previous one ended
  Node* part = Node::Create("part");
  part->SetLocalEulerAngles({0, 0, 5});
  // The second and third tweens take their start value when their turn comes, not when they are
  // created. Had they read it at creation, they would begin at 5 instead of at 20 and -15.
  Sequence s = Tweens::NewSequence()
                   .Append(Tweens::LocalRotate(part, {0, 0, 20}, 0.6f))
                   .Append(Tweens::LocalRotate(part, {0, 0, -15}, 1.3f).SetEase(Ease::InOutQuad))
                   .Append(Tweens::LocalRotate(part, {0, 0, 0}, 0.6f).SetEase(Ease::InOutQuad))
                   .SetAutoKill(false);
  w.StepFrames(36);
  EXPECT_NEAR(part->LocalEulerAngles().z, 20.0f, 1e-3);
  w.StepFrames(39);  // half of the second: InOutQuad is half way at half time
  // Half way from 20 to -15 is 2.5. DeltaAngle is used because an angle below zero may be read
  // back as its equivalent near 360.
  EXPECT_NEAR(Mathf::DeltaAngle(0, part->LocalEulerAngles().z), 2.5f, 1e-3);
  w.StepFrames(39 + 36);
  EXPECT_NEAR(Mathf::DeltaAngle(0, part->LocalEulerAngles().z), 0.0f, 1e-3);
  EXPECT_TRUE(s.IsComplete());
  // Goes back through all three tweens to the angle before the first, not just to the start of the
  // last one.
  s.Rewind();
  EXPECT_NEAR(part->LocalEulerAngles().z, 5.0f, 1e-3);
  s.PlayForward();
  // 36 frames for the first tween and 78 for the 1.3 s second one, which ends at -15. The replay
  // follows the same start values as the first run.
  w.StepFrames(36 + 78);
  EXPECT_NEAR(Mathf::DeltaAngle(0, part->LocalEulerAngles().z), -15.0f, 1e-3);
}

TEST_F(SequenceTest, PausedKeptSequenceRestartsFromTheBeginningOnEveryTouch) {
  // a neon sign: down, up, back; not clickable while it plays; every touch restarts it
  Node* sign = Node::Create("sign");
  sign->SetLocalPosition({0, 1, 0});
  bool canClick = true;
  int completes = 0;
  Sequence s = Tweens::NewSequence()
                   .Append(Tweens::LocalMoveY(sign, 0.5f, 0.3f))
                   .Append(Tweens::LocalMoveY(sign, 2.0f, 1.0f).SetEase(Ease::InOutQuad))
                   .Append(Tweens::LocalMoveY(sign, 1.0f, 0.7f).SetEase(Ease::InOutQuad))
                   .OnStart([&] { canClick = false; })
                   .OnComplete([&] {
                     canClick = true;
                     ++completes;
                   })
                   .SetAutoKill(false)
                   .Pause();
  // Half a second passes while paused: the sign stays put and OnStart does not run, so it is still
  // clickable.
  w.StepFrames(30);
  EXPECT_EQ(sign->LocalPosition().y, 1.0f);
  EXPECT_TRUE(canClick);

  s.Restart();
  w.StepFrames(18);
  EXPECT_FALSE(canClick);
  EXPECT_FLOAT_EQ(sign->LocalPosition().y, 0.5f);
  // Frame 48 of the run is 0.5 s into the one-second rise from 0.5 to 2.0, so InOutQuad is at the
  // midpoint, 1.25.
  w.StepFrames(30);
  EXPECT_NEAR(sign->LocalPosition().y, 1.25f, 1e-4);
  s.Restart();  // mid-way: back to the first start value at once
  EXPECT_FLOAT_EQ(sign->LocalPosition().y, 1.0f);
  // 120 frames are exactly the 0.3 + 1.0 + 0.7 s of the sequence.
  w.StepFrames(120);
  EXPECT_FLOAT_EQ(sign->LocalPosition().y, 1.0f);
  // The run cut short by the second restart raised no completion; only the one that reached the
  // end did.
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(canClick);
  EXPECT_TRUE(s.IsActive());
  s.Restart();
  w.StepFrames(120);
  EXPECT_EQ(completes, 2);
}

TEST_F(SequenceTest, LoopsReplayCallbacksEveryLoopAndYoyoRunsTheTimelineBack) {
  float v = 0;
  int hits = 0;
  // Each loop starts v again from 0 and runs the inserted callback once, so three loops give three
  // hits.
  Tweens::NewSequence()
      .Append(Lin(&v, 1, 0.5f))
      .Append(Lin(&v, 3, 0.5f))
      .InsertCallback(0.5f, [&] { ++hits; })
      .SetLoops(3, LoopType::Restart);
  w.StepFrames(75);  // 1.25 s: loop 2, a quarter in
  EXPECT_NEAR(v, 0.5f, 1e-4);
  EXPECT_EQ(hits, 1);
  w.StepFrames(105);
  EXPECT_EQ(v, 3.0f);
  EXPECT_EQ(hits, 3);

  float y = 0;
  // The second loop plays the timeline from its end. At 1.25 s it is at 0.75 s of the timeline,
  // half way through the tween from 1 to 3, hence 2; at the end it is back at 0.
  Sequence yo = Tweens::NewSequence().Append(Lin(&y, 1, 0.5f)).Append(Lin(&y, 3, 0.5f)).SetLoops(2, LoopType::Yoyo);
  w.StepFrames(75);  // 0.25 s into the loop that runs back: at 0.75 of the timeline
  EXPECT_NEAR(y, 2.0f, 1e-4);
  w.StepFrames(45);
  EXPECT_EQ(y, 0.0f);
  EXPECT_FALSE(yo.IsActive());
}

TEST_F(SequenceTest, OneLongFrameRunsEveryCallbackInOrderAndEndsAtTheEnd) {
  float v = 0;
  Tweens::NewSequence()
      .AppendCallback(Mark("a"))
      .Append(Lin(&v, 1, 0.2f).OnComplete(Mark("t1")))
      .AppendCallback(Mark("b"))
      .Append(Lin(&v, 2, 0.2f).OnComplete(Mark("t2")))
      .AppendCallback(Mark("c"))
      .SetLoops(2)
      .OnLoop(Mark("loop"))
      .OnComplete(Mark("done"));
  // One frame of two seconds, given in microseconds, for a timeline of two 0.4 s loops. Nothing
  // may be skipped: every callback runs in timeline order, all in frame 1, with the loop and
  // completion callbacks last.
  w.Step(2000000);
  EXPECT_EQ(v, 2.0f);
  EXPECT_EQ(log, (Log{"a@1", "t1@1", "b@1", "t2@1", "c@1", "a@1", "t1@1", "b@1", "t2@1", "c@1", "loop@1",
                      "done@1"}));
}

TEST_F(SequenceTest, NestedSequencesAndDelaysCountInsideTheParent) {
  float a = 0, b = 0;
  // The delay counts as length inside a sequence: 0.25 + (0.25 + 0.25) = 0.75 s, and with the
  // outer interval 1.0 s.
  Sequence inner = Tweens::NewSequence().Append(Lin(&a, 1, 0.25f)).Append(Lin(&b, 1, 0.25f).SetDelay(0.25f));
  Sequence outer = Tweens::NewSequence().AppendInterval(0.25f).Append(inner).AppendCallback(Mark("end"));
  EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
  // At 0.5 s the tween of a has just ended, while b is still waiting out its delay, until 0.75 s.
  w.StepFrames(30);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 0.0f);
  w.StepFrames(30);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(log, Log{"end@60"});
  EXPECT_FALSE(inner.IsActive());  // dies with the outer one
}

TEST_F(SequenceTest, ZeroLengthSequenceCompletesOnTheNextUpdate) {
  bool called = false;
  // With no length there is nothing to wait for, yet building the sequence must not run the
  // callback; that happens in the first step.
  Sequence s = Tweens::NewSequence().AppendCallback([&] { called = true; });
  EXPECT_FALSE(called);
  w.Step();
  EXPECT_TRUE(called);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ADestroyedNodeInsideKillsTheWholeSequenceEvenWhenPaused) {
  Node* n = Node::Create("n");
  Node* m = Node::Create("m");
  float v = 0;
  bool killed = false;
  Sequence s = Tweens::NewSequence()
                   .Append(Lin(&v, 1, 0.5f))
                   .Append(Tweens::MoveX(n, 3.0f, 0.5f))
                   .OnKill([&] { killed = true; });
  w.StepFrames(10);
  // At frame 10 only the first tween is running and the node's own tween has yet to start, but
  // losing the node still ends the whole sequence.
  Destroy(n);
  w.StepFrames(2);
  EXPECT_TRUE(killed);
  EXPECT_FALSE(s.IsActive());

  // kept and paused: it took the target of its first node tween and dies with it
  Sequence kept = Tweens::NewSequence().Append(Tweens::MoveY(m, 1.0f, 0.5f)).SetAutoKill(false).Pause();
  // The sequence is counted under the node although it was never given a target itself.
  EXPECT_EQ(Tweens::CountTarget(m), 1);
  Destroy(m);
  w.StepFrames(2);
  EXPECT_FALSE(kept.IsActive());
}

TEST_F(SequenceTest, NestedTweensAndStartedSequencesRefuseChanges) {
  float a = 0, b = 0;
  Tween t = Lin(&a, 1, 0.5f);
  Sequence s = Tweens::NewSequence().Append(t);
  // Once appended, a tween belongs to its sequence and ignores control through its own handle. The
  // refusals here leave things unchanged instead of failing, so the test checks durations and
  // states.
  t.Pause().Kill();  // refused: the sequence drives it
  EXPECT_TRUE(t.IsActive());
  s.Append(s);  // itself
  Sequence parent = Tweens::NewSequence().Append(s);
  s.Append(parent);  // a cycle
  EXPECT_FLOAT_EQ(parent.Duration(), 0.5f);
  w.Step();
  Tween late = Lin(&b, 1, 0.5f);
  // The sequence has played one frame, so its timeline is fixed and the duration stays at 0.5 s.
  parent.Append(late);  // already started
  EXPECT_FLOAT_EQ(parent.Duration(), 0.5f);
  Tween started = Lin(&b, 1, 0.5f);
  w.Step();
  // The refused tween is not taken over or stopped; it goes on playing on its own.
  Tweens::NewSequence().Append(started);  // only fresh tweens go in
  EXPECT_TRUE(started.IsPlaying());
  w.StepFrames(30);
  EXPECT_EQ(a, 1.0f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(SequenceTest, RestartRewindAndBackwardsById) {
  // a slide ride placed in the scene: restarted by id, rewound by id when it is over
  Node* rider = Node::Create("rider");
  rider->SetPosition({0, 4, 0});
  // The handle is dropped, so the id is the only way to reach the sequence afterwards. Auto-kill
  // is off so that it can still be found after it has finished.
  Tweens::NewSequence()
      .Append(Tweens::Move(rider, {3, 1, 0}, 0.5f).SetEase(Ease::Linear))
      .Append(Tweens::MoveX(rider, 5.0f, 0.5f).SetEase(Ease::Linear))
      .SetId("huati1")
      .SetAutoKill(false)
      .Pause();
  EXPECT_EQ(Tweens::RestartById("huati1"), 1);
  w.StepFrames(60);
  EXPECT_EQ(rider->Position(), Vector3(5, 1, 0));
  // Runs from the end: 30 frames undo the second move, back to the point where the first one
  // ended.
  EXPECT_EQ(Tweens::PlayBackwardsById("huati1"), 1);
  w.StepFrames(30);
  EXPECT_EQ(rider->Position(), Vector3(3, 1, 0));
  EXPECT_EQ(Tweens::RewindById("huati1"), 1);
  EXPECT_EQ(rider->Position(), Vector3(0, 4, 0));
  // Rewinding also leaves it stopped, so the rider stays at the start until the next restart.
  w.StepFrames(10);
  EXPECT_EQ(rider->Position(), Vector3(0, 4, 0));
  EXPECT_EQ(Tweens::RestartById("huati1"), 1);
  w.StepFrames(30);
  EXPECT_EQ(rider->Position(), Vector3(3, 1, 0));
}
