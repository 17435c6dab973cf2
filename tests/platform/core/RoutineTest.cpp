// Routine timing, nesting and death with their node; event lists; the clock; random ranges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

using namespace ph;

namespace {
// Runs routines on a bare component and checks the frame or the order in which they resume,
// through frame numbers and log lines they write to lists owned by the test. Starting a routine
// runs it up to its first wait, and stepping the world resumes it; stopping it, or switching off
// or destroying its node, ends it for good. Separate tests cover event listeners that change
// during a call and the random ranges.
class Host : public Component {};

// The routine keeps its own copy of the pointer but not of the list, so the list has to live as
// long as the routine can still run.
Routine WaitThen(float s, std::vector<int64_t>* frames) {
  co_await WaitForSeconds(s);
  frames->push_back(Time::FrameCount());
}
Routine Inner(std::vector<std::string>* log) {
  log->push_back("inner start");
  co_await NextFrame();
  log->push_back("inner end");
}
Routine Outer(std::vector<std::string>* log) {
  log->push_back("outer start");
  // Awaiting another routine runs it in place. Outer goes on in the same frame in which Inner
  // finishes, with no extra frame between them.
  co_await Inner(log);
  log->push_back("outer after inner");
  co_await WaitForSeconds(1.0f);
  log->push_back("outer end");
}
}  // namespace

TEST(RoutineTest, WaitsResumeOnTheRightFrame) {
  World w;  // 60 Hz
  auto* h = Node::Create("h")->AddComponent<Host>();
  std::vector<int64_t> frames;
  h->StartRoutine(WaitThen(0.0f, &frames));  // next frame, not now
  EXPECT_TRUE(frames.empty());
  // Started before the first step, so the wait counts from time 0 and is due at frame 0.5 × 60 =
  // 30. The steps up to the next check reach only 29.
  h->StartRoutine(WaitThen(0.5f, &frames));
  w.Step();
  EXPECT_EQ(frames, (std::vector<int64_t>{1}));
  w.StepFrames(28);
  EXPECT_EQ(frames.size(), 1u);
  w.Step();  // frame 30 is exactly 0.5 s
  EXPECT_EQ(frames, (std::vector<int64_t>{1, 30}));
  EXPECT_DOUBLE_EQ(Time::TimeSinceStart(), 0.5);
}

TEST(RoutineTest, RunsSynchronouslyToFirstWaitAndNestsAndStops) {
  World w;
  auto* h = Node::Create("h")->AddComponent<Host>();
  std::vector<std::string> log;
  RoutineHandle r = h->StartRoutine(Outer(&log));
  // Both first lines are there before any step: the start runs through Outer into Inner, as far as
  // Inner's wait.
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
  w.Step();
  EXPECT_EQ(log.back(), "outer after inner");
  EXPECT_TRUE(r.IsRunning());
  h->StopRoutine(r);  // stopped while suspended in a wait: never resumes
  EXPECT_FALSE(r.IsRunning());
  w.StepSeconds(2);
  EXPECT_EQ(log.back(), "outer after inner");
}

TEST(RoutineTest, EndsWithItsNodeButNotWithTheComponent) {
  World w;
  Node* n = Node::Create("n");
  auto* h = n->AddComponent<Host>();
  std::vector<std::string> log;
  RoutineHandle a = h->StartRoutine(Outer(&log));
  h->SetEnabled(false);  // only the component: keeps running
  w.Step();
  EXPECT_EQ(log.back(), "outer after inner");
  // Switching the node off ends its routines at once, unlike disabling the component, and
  // switching it on again doesn't bring them back.
  n->SetActive(false);
  EXPECT_FALSE(a.IsRunning());
  n->SetActive(true);
  log.clear();
  RoutineHandle nested = h->StartRoutine(Outer(&log));
  n->SetActive(false);  // stopped while suspended inside the nested routine
  w.StepFrames(3);
  EXPECT_FALSE(nested.IsRunning());
  // Three more frames added nothing: the stop reached the inner routine as well as the outer one
  // that was waiting for it.
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
  n->SetActive(true);
  log.clear();
  RoutineHandle b = h->StartRoutine(Outer(&log));  // suspended inside the nested routine
  w.Step();
  Destroy(n);  // freed at the end of the frame, while waiting in the outer routine
  w.StepSeconds(2);
  EXPECT_FALSE(b.IsRunning());
  EXPECT_EQ(log.back(), "outer after inner");
}

TEST(RoutineTest, StartOnInactiveNodeIsRefusedWithError) {
  World w;
  Node* n = Node::Create("Sleeper");
  auto* h = n->AddComponent<Host>();
  n->SetActive(false);
  LogCapture cap;
  std::vector<int64_t> frames;
  RoutineHandle r = h->StartRoutine(WaitThen(0, &frames));
  EXPECT_FALSE(r.IsRunning());
  // The error has to name the node, so that a refused start can be traced.
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Sleeper"));
}

TEST(RoutineTest, UntilEndOfFrameAndRealtime) {
  World w;
  auto* h = Node::Create("h")->AddComponent<Host>();
  bool flag = false;
  std::vector<std::string> log;
  // A coroutine made from a lambda reads its captures through the lambda object, so each lambda is
  // a named local that outlives its routine and not a temporary.
  auto until = [&]() -> Routine {
    co_await WaitUntil([&] { return flag; });
    log.push_back("until");
  };
  auto eof = [&]() -> Routine {
    co_await EndOfFrame();
    log.push_back("eof " + std::to_string(Time::FrameCount()));
  };
  auto real = [&]() -> Routine {
    co_await WaitForSecondsRealtime(0.1f);
    log.push_back("real " + std::to_string(Time::FrameCount()));
  };
  w.SetTimeScale(0);  // scaled time frozen; real waits go on
  h->StartRoutine(until());
  h->StartRoutine(real());
  w.Step();
  // Started after frame 1, so its end of frame is that of frame 2.
  h->StartRoutine(eof());
  w.StepFrames(5);
  flag = true;
  w.Step();
  // The real-time wait began at frame 0 and 0.1 s is 6 frames, so it ends at frame 6 even with
  // game time frozen. The flag is set after that, and the routine waiting for it resumes on the
  // next step.
  EXPECT_EQ(log, (std::vector<std::string>{"eof 2", "real 6", "until"}));
}

TEST(EventTest, OrderOwnersAndChangesDuringInvoke) {
  World w;
  Event<int> ev;
  std::vector<std::string> calls;
  Node* owner = Node::Create("owner");
  ListenerId first = ev.AddListener([&](int v) { calls.push_back("first " + std::to_string(v)); });
  ev.AddListener([&](int) { calls.push_back("owned"); }, owner);
  ListenerId self = 0;
  // self is captured by reference because the id is known only once AddListener returns; the
  // listener reads it later, during Invoke.
  self = ev.AddListener([&](int) {
    calls.push_back("once");
    ev.RemoveListener(self);
    // A listener added during a call is left out of that call and runs from the next Invoke on.
    ev.AddListener([&](int) { calls.push_back("late"); });
  });
  ev.RemoveListener(9999);  // missing: nothing
  ev.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "owned", "once"}));
  calls.clear();
  Destroy(owner);
  w.Step();
  ev.RemoveListener(first);
  ev.Invoke(2);
  // Only the late one is left: first was removed by id, the owned one went with its node, and the
  // self-removing one took itself out.
  EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
}

TEST(EventTest, MemberListenersRemoveByObjectAndMethod) {
  struct Counter : Component {
    int n = 0;
    void Hit() { ++n; }
  };
  World w;
  auto* c = Node::Create("c")->AddComponent<Counter>();
  Event<> ev;
  ev.AddListener(c, &Counter::Hit);
  ev.Invoke();
  // The object and method together identify the listener, so no id has to be kept.
  ev.RemoveListener(c, &Counter::Hit);
  ev.Invoke();
  EXPECT_EQ(c->n, 1);
}

TEST(RandomTest, RangesKeepTheirBoundsAndSeedsRepeat) {
  Random::InitState(7);
  // Both start outside the range, so the first draw replaces them and the final values come from
  // real draws.
  int lo = 100, hi = -100;
  for (int i = 0; i < 10000; ++i) {
    int v = Random::Range(0, 4);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    float f = Random::Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
  }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 3);  // upper bound excluded
  // An empty range gives back its bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
  // The same seed must give the same first number again, however many draws came before.
  Random::InitState(7);
  uint64_t a = Random::NextU64();
  Random::InitState(7);
  EXPECT_EQ(a, Random::NextU64());
}
