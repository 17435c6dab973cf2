/*
 * A mutex-guarded job list: other threads append, and a phase hook swaps the whole list out and
 * runs it with the lock released.
 */
#include "ads/AdsMainThread.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/core/World.h"

namespace {

struct State {
  std::mutex mutex;
  std::vector<std::function<void()>> jobs;
  std::atomic<size_t> count{0};  // lets an empty frame skip the lock
  ph::World* world = nullptr;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

void AdsMainThread::Post(std::function<void()> fn) {
  if (!fn) return;
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.jobs.push_back(std::move(fn));
  s.count.store(s.jobs.size(), std::memory_order_release);
}

void AdsMainThread::Attach() {
  State& s = S();
  ph::World* world = ph::World::Current();
  if (!world || s.world == world) return;
  s.world = world;
  world->AddPhaseHook(ph::Phase::Input, [] { Drain(); });
  world->AddShutdownHook([world] {
    State& st = S();
    // Compared with the captured world, so an old world's shutdown leaves the queue alone once a
    // newer world is attached.
    if (st.world != world) return;
    st.world = nullptr;
    Clear();
  });
}

int AdsMainThread::Drain() {
  State& s = S();
  if (s.count.load(std::memory_order_acquire) == 0) return 0;
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(s.mutex);
    // Swapping keeps the locked stretch short and lets a job call Post without deadlocking on this
    // mutex.
    batch.swap(s.jobs);
    s.count.store(0, std::memory_order_release);
  }
  for (auto& job : batch) job();
  int n = static_cast<int>(batch.size());
  batch.clear();
  return n;
}

size_t AdsMainThread::Pending() { return S().count.load(std::memory_order_acquire); }

void AdsMainThread::Clear() {
  State& s = S();
  // Declared before the lock, so the dropped jobs are destroyed after the unlock and their
  // captures' destructors may Post.
  std::vector<std::function<void()>> dropped;
  std::lock_guard lock(s.mutex);
  dropped.swap(s.jobs);
  s.count.store(0, std::memory_order_release);
}
