// Internal: the scheduler behind Component::StartRoutine. Queued waits refer to a routine by id and a
// wait serial, so stopping a routine (or a chain suspended deep in nested routines) only bumps its
// generation: stale queue entries are skipped, never resumed.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace ph {

class Component;

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();

  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(uint32_t id, uint32_t generation);
  void StopAllOf(Component* owner);
  bool IsRunning(uint32_t id, uint32_t generation) const;
  // Routine phase: due scaled and real waits, next-frame waits, wait-until conditions.
  void RunDue(int64_t scaledNow, int64_t realNow, int64_t frame);
  void RunEndOfFrame(int64_t frame);
  size_t RunningCount() const { return running_; }

  // Called by the awaiters (through detail::Park*).
  void SetCurrent(uint32_t id, std::coroutine_handle<> h);
  void ParkTimed(uint32_t id, int64_t delayMicros, bool real);
  void ParkNextFrame(uint32_t id);
  void ParkEndOfFrame(uint32_t id);
  void ParkUntil(uint32_t id, std::function<bool()> condition);
  void MarkFinished(uint32_t id);

 private:
  struct State {
    uint32_t generation = 1;
    bool alive = false;
    bool running = false;  // inside resume()
    bool stopRequested = false;
    bool finished = false;
    uint32_t waitSerial = 0;
    int64_t parkedFrame = 0;
    std::coroutine_handle<> root;
    std::coroutine_handle<> current;
    Ref<Component> owner;
    uint32_t ownerSlot = 0;  // index in the owner's list, for O(1) removal
    std::function<bool()> condition;
  };
  struct Timed {
    int64_t due;
    uint64_t order;
    uint32_t id, serial;
    bool operator>(const Timed& o) const { return due != o.due ? due > o.due : order > o.order; }
  };
  struct Parked {
    uint32_t id, serial;
  };
  uint32_t Park(uint32_t id);
  bool Valid(const Parked& p) const;
  void Resume(uint32_t id);
  void Free(uint32_t id);

  std::vector<State> states_{State{}};  // id 0 unused
  std::vector<uint32_t> free_;
  std::priority_queue<Timed, std::vector<Timed>, std::greater<>> scaled_, real_;
  std::vector<Parked> nextFrame_, endOfFrame_, until_, scratch_;
  uint64_t order_ = 0;
  size_t running_ = 0;
  int64_t frame_ = 0;
};

}  // namespace ph
