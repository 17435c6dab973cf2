/*
 * Runs coroutines as routines owned by components. Start stores the frame in a numbered state and
 * resumes it until it parks in a queue: timed, next frame, end of frame or condition. RunDue and
 * RunEndOfFrame later resume the entries that are still valid. Generations guard handles against
 * reused states, and wait serials guard queues against outdated entries. A running routine is only
 * flagged when stopped; Resume frees it once control is back.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/World.h"

namespace ph {
namespace {
RoutineScheduler* Sched() {
  World* w = World::Current();
  return w ? &w->Routines() : nullptr;
}
// Rounds because floats fall short: 0.7f is about 0.69999999, which truncation would turn into
// 699999 instead of 700000.
int64_t ToMicros(float seconds) { return static_cast<int64_t>(std::llround(static_cast<double>(seconds) * 1e6)); }
}  // namespace

// ---- promise / awaiters ----

Routine detail::RoutinePromise::get_return_object() noexcept {
  return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

std::coroutine_handle<> detail::RoutinePromise::FinalAwaiter::await_suspend(
    std::coroutine_handle<RoutinePromise> h) noexcept {
  auto& p = h.promise();
  // A nested routine hands control straight back to the one awaiting it, which becomes the frame
  // to resume next.
  if (p.continuation) {
    if (auto* s = Sched()) s->SetCurrent(p.stateId, p.continuation);
    return p.continuation;
  }
  // Only marks the state: the frame must outlive this call, so Resume frees it after control
  // returns.
  if (auto* s = Sched(); s && p.stateId) s->MarkFinished(p.stateId);
  return std::noop_coroutine();
}

void detail::ParkScaled(uint32_t id, int64_t d) { if (auto* s = Sched()) s->ParkTimed(id, d, false); }
void detail::ParkReal(uint32_t id, int64_t d) { if (auto* s = Sched()) s->ParkTimed(id, d, true); }
void detail::ParkNextFrame(uint32_t id) { if (auto* s = Sched()) s->ParkNextFrame(id); }
void detail::ParkEndOfFrame(uint32_t id) { if (auto* s = Sched()) s->ParkEndOfFrame(id); }
void detail::ParkUntil(uint32_t id, std::function<bool()> c) { if (auto* s = Sched()) s->ParkUntil(id, std::move(c)); }
void detail::SetCurrent(uint32_t id, std::coroutine_handle<> h) { if (auto* s = Sched()) s->SetCurrent(id, h); }

void WaitForSeconds::Park(uint32_t id) const { detail::ParkScaled(id, ToMicros(seconds)); }
void WaitForSecondsRealtime::Park(uint32_t id) const { detail::ParkReal(id, ToMicros(seconds)); }

bool RoutineHandle::IsRunning() const {
  auto* s = Sched();
  return s && s->IsRunning(id_, generation_);
}

// ---- Component entry points ----

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!routine.Valid()) return {};
  if (!node_ || !node_->ActiveInHierarchy()) {
    Log::Error("Routine couldn't be started because the node '" + (node_ ? node_->Path() : std::string("?")) +
               "' is inactive");
    return {};
  }
  auto* s = Sched();
  if (!s) return {};
  return s->Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& h) {
  if (auto* s = Sched()) s->Stop(h.Id(), h.Generation());
}

void Component::StopAllRoutines() {
  if (auto* s = Sched()) s->StopAllOf(this);
}

// ---- scheduler ----

RoutineScheduler::~RoutineScheduler() {
  for (uint32_t id = 1; id < states_.size(); ++id)
    if (states_[id].alive && states_[id].root) states_[id].root.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  uint32_t id;
  if (!free_.empty()) {
    id = free_.back();
    free_.pop_back();
  } else {
    id = static_cast<uint32_t>(states_.size());
    states_.push_back({});
  }
  // The state table owns the frame from here on, and Free destroys it.
  auto h = routine.Release();
  h.promise().stateId = id;
  {
    State& st = states_[id];
    st.alive = true;
    st.running = false;
    st.stopRequested = false;
    st.finished = false;
    st.root = h;
    st.current = h;
    st.owner = owner;
    st.condition = nullptr;
  }
  // Read before Resume, which may finish the routine and raise the generation; the returned handle
  // then reports not running.
  uint32_t gen = states_[id].generation;
  states_[id].ownerSlot = static_cast<uint32_t>(owner->routines_.size());
  owner->routines_.push_back(id);
  ++running_;
  Resume(id);
  return RoutineHandle(id, gen);
}

bool RoutineScheduler::IsRunning(uint32_t id, uint32_t gen) const {
  return id > 0 && id < states_.size() && states_[id].alive && states_[id].generation == gen &&
         !states_[id].stopRequested && !states_[id].finished;
}

void RoutineScheduler::Stop(uint32_t id, uint32_t gen) {
  if (!IsRunning(id, gen)) return;
  State& st = states_[id];
  if (st.running) {  // stopping itself: takes effect at its next wait
    st.stopRequested = true;
    return;
  }
  Free(id);
}

void RoutineScheduler::StopAllOf(Component* owner) {
  // Moved out first, because Free edits the owner's list and would disturb this loop.
  std::vector<uint32_t> ids = std::move(owner->routines_);
  owner->routines_.clear();
  for (uint32_t id : ids) {
    if (id >= states_.size() || !states_[id].alive) continue;
    if (states_[id].running) {
      states_[id].stopRequested = true;
      states_[id].ownerSlot = static_cast<uint32_t>(owner->routines_.size());
      owner->routines_.push_back(id);  // still on the stack; dropped when it suspends
    } else {
      states_[id].owner.Reset();  // already off the owner's list
      Free(id);
    }
  }
}

void RoutineScheduler::Free(uint32_t id) {
  State& st = states_[id];
  if (!st.alive) return;
  auto root = st.root;
  if (Component* c = st.owner.Get()) {
    auto& v = c->routines_;
    uint32_t slot = st.ownerSlot;
    if (slot < v.size() && v[slot] == id) {
      // Removes by swapping in the last entry: freeing 4 from 4,7,9 leaves 9,7, and the slot
      // stored for 9 becomes 0.
      v[slot] = v.back();
      states_[v[slot]].ownerSlot = slot;
      v.pop_back();
    }
  }
  // All bookkeeping is done before the frame is destroyed, since destructors in it may call back
  // into the scheduler and move states_.
  st.alive = false;
  st.root = {};
  st.current = {};
  st.condition = nullptr;
  st.owner.Reset();
  if (++st.generation == 0) st.generation = 1;
  ++st.waitSerial;  // queued entries go stale
  free_.push_back(id);
  --running_;
  // Destroying the root frame destroys the nested routines it owns.
  if (root) root.destroy();
}

void RoutineScheduler::SetCurrent(uint32_t id, std::coroutine_handle<> h) {
  if (id < states_.size()) states_[id].current = h;
}

void RoutineScheduler::MarkFinished(uint32_t id) {
  if (id < states_.size()) states_[id].finished = true;
}

uint32_t RoutineScheduler::Park(uint32_t id) {
  State& st = states_[id];
  st.parkedFrame = World::Current()->FrameCount();
  // Each new wait gets its own serial, which outdates any queue entry left from an earlier one.
  return ++st.waitSerial;
}

void RoutineScheduler::ParkTimed(uint32_t id, int64_t delay, bool real) {
  // A wait that rounds to zero still gives up the frame, so it cannot come due again inside the
  // same timed loop.
  if (delay <= 0) {
    ParkNextFrame(id);
    return;
  }
  uint32_t serial = Park(id);
  World* w = World::Current();
  int64_t now = real ? w->UnscaledNowMicros() : w->NowMicros();
  (real ? real_ : scaled_).push({now + delay, ++order_, id, serial});
}

void RoutineScheduler::ParkNextFrame(uint32_t id) { nextFrame_.push_back({id, Park(id)}); }
void RoutineScheduler::ParkEndOfFrame(uint32_t id) { endOfFrame_.push_back({id, Park(id)}); }
void RoutineScheduler::ParkUntil(uint32_t id, std::function<bool()> c) {
  uint32_t serial = Park(id);
  states_[id].condition = std::move(c);
  until_.push_back({id, serial});
}

bool RoutineScheduler::Valid(const Parked& p) const {
  return p.id < states_.size() && states_[p.id].alive && states_[p.id].waitSerial == p.serial;
}

void RoutineScheduler::Resume(uint32_t id) {
  // This is the innermost nested routine, not necessarily the root.
  std::coroutine_handle<> h = states_[id].current;
  states_[id].running = true;
  h.resume();
  // states_ may have grown while it ran: index again.
  State& st = states_[id];
  st.running = false;
  // If a stopped routine parked before returning, its queue entry goes stale when Free raises the
  // serial.
  if (st.finished || st.stopRequested) Free(id);
}

void RoutineScheduler::RunDue(int64_t scaledNow, int64_t realNow, int64_t frame) {
  frame_ = frame;
  auto runTimed = [&](auto& heap, int64_t now) {
    while (!heap.empty() && heap.top().due <= now) {
      Timed t = heap.top();
      // Popped before resuming, since the routine may push a new wait onto this heap.
      heap.pop();
      Parked p{t.id, t.serial};
      if (Valid(p)) Resume(t.id);
    }
  };
  runTimed(scaled_, scaledNow);
  runTimed(real_, realNow);

  scratch_.clear();
  // Swapped out so that routines parking again append to nextFrame_ and not to the list being
  // walked.
  std::swap(scratch_, nextFrame_);
  for (const Parked& p : scratch_) {
    if (!Valid(p)) continue;
    // A routine resumed by a timer above in frame 10 and parked again is held here until frame 11.
    if (states_[p.id].parkedFrame >= frame) {  // parked during this frame: wait for the next
      nextFrame_.push_back(p);
      continue;
    }
    Resume(p.id);
  }

  if (!until_.empty()) {
    std::vector<Parked> waiting;
    std::swap(waiting, until_);
    for (const Parked& p : waiting) {
      if (!Valid(p)) continue;
      if (states_[p.id].parkedFrame >= frame) {
        until_.push_back(p);
        continue;
      }
      // Copied because the condition may stop its own routine, and Free would then destroy the
      // function while it runs.
      std::function<bool()> cond = states_[p.id].condition;
      bool ready = !cond || cond();
      if (!Valid(p)) continue;  // the condition stopped it
      if (ready) {
        states_[p.id].condition = nullptr;
        Resume(p.id);
      } else {
        // Still false: the same entry and serial are kept, so it is tested again on the next run.
        until_.push_back(p);
      }
    }
  }
}

void RoutineScheduler::RunEndOfFrame(int64_t frame) {
  frame_ = frame;
  std::vector<Parked> batch;
  // Routines that wait for the end of the frame again land in the emptied queue and run at the
  // next call, not in this loop.
  std::swap(batch, endOfFrame_);
  for (const Parked& p : batch)
    if (Valid(p)) Resume(p.id);
}

}  // namespace ph
