/*
 * Puts callbacks in a queue guarded by a mutex and drains it from a hook in the world's input
 * phase. The hooks go in when a world first takes over the queue, and its shutdown empties it.
 */
#include "platform/sdk/StandInFrame.h"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/sdk/Ads.h"
#include "platform/sdk/Dialog.h"

namespace ph::standin {

namespace {

struct Job {
  std::function<void()> fn;
  int64_t frame;  // queued during this frame: runs in a later one
};

struct State {
  std::mutex mutex;
  std::vector<Job> jobs;
  World* world = nullptr;  // the world whose input phase runs the jobs
};

State& S() {
  static State s;
  return s;
}

void RunDue() {
  State& s = S();
  std::vector<Job> due;
  {
    std::lock_guard lock(s.mutex);
    int64_t now = Time::FrameCount();
    for (auto it = s.jobs.begin(); it != s.jobs.end();) {
      // Strictly less: a job queued in frame 10 waits for frame 11, even if this hook still runs
      // in frame 10.
      if (it->frame < now) {
        due.push_back(std::move(*it));
        it = s.jobs.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Called with the lock released, since a job may call RunNextFrame, which takes the same mutex.
  for (Job& j : due) j.fn();
}

}  // namespace

void RunNextFrame(std::function<void()> fn) {
  State& s = S();
  World* world = World::Current();
  if (!world) {
    fn();
    return;
  }
  {
    std::lock_guard lock(s.mutex);
    s.jobs.push_back({std::move(fn), world->FrameCount()});
    if (s.world == world) return;
    s.world = world;
  }
  world->AddPhaseHook(Phase::Input, RunDue);
  world->AddShutdownHook([world] {
    State& st = S();
    std::lock_guard lock(st.mutex);
    // If another world has taken over the queue, its jobs must survive this shutdown.
    if (st.world != world) return;
    st.world = nullptr;
    st.jobs.clear();
  });
}

bool ModalOpen() { return Dialogs::IsOpen() || ads::AdsStandIn::Showing() != nullptr; }

}  // namespace ph::standin
