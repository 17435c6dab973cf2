// Timed routines: C++20 coroutines run on a component.
//
//   Routine Blink(Node* n) {
//     co_await WaitForSeconds(0.5f);   // scaled game time; 0 or less resumes on the next frame
//     co_await NextFrame();
//     co_await WaitUntil([&] { return ready; });  // tested once per frame
//     co_await OtherRoutine();          // nested: resumes when it ends
//   }
//   component->StartRoutine(Blink(node));
//
// GCC 12: a lambda written inside a co_await expression is destroyed twice, so its captures are released
// twice (`co_await WaitUntil([p = shared] {...})` frees p too early). Name the lambda or the awaiter in
// a variable first, or capture plain pointers.
//
// A routine runs synchronously up to its first wait when started. Scaled waits resume in the routine
// phase of the first frame whose game time reaches the due time.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace ph {

class Routine;

namespace detail {
struct RoutinePromise;
}

// Identifies a running routine; reads as not running once it ended or was stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }
  uint32_t Id() const { return id_; }
  uint32_t Generation() const { return generation_; }

 private:
  friend class RoutineScheduler;
  RoutineHandle(uint32_t id, uint32_t gen) : id_(id), generation_(gen) {}
  uint32_t id_ = 0;
  uint32_t generation_ = 0;
};

namespace detail {

enum class WaitKind : uint8_t { None, Scaled, Real, NextFrame, EndOfFrame, Until, Nested };

struct RoutinePromise {
  std::coroutine_handle<> continuation;  // parent frame, when nested
  uint32_t stateId = 0;                  // scheduler state this chain belongs to (0: not started)
  Routine get_return_object() noexcept;
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { std::terminate(); }
};

// Called by awaiters to park the current chain.
void ParkScaled(uint32_t stateId, int64_t delayMicros);
void ParkReal(uint32_t stateId, int64_t delayMicros);
void ParkNextFrame(uint32_t stateId);
void ParkEndOfFrame(uint32_t stateId);
void ParkUntil(uint32_t stateId, std::function<bool()> condition);
void SetCurrent(uint32_t stateId, std::coroutine_handle<> innermost);

template <class Derived>
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    uint32_t id = h.promise().stateId;
    SetCurrent(id, h);
    static_cast<Derived*>(this)->Park(id);
  }
  void await_resume() const noexcept {}
};

}  // namespace detail

class Routine {
 public:
  using promise_type = detail::RoutinePromise;
  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  bool Valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine from another runs it nested.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
    handle_.promise().continuation = parent;
    handle_.promise().stateId = parent.promise().stateId;
    detail::SetCurrent(handle_.promise().stateId, handle_);
    return handle_;
  }
  void await_resume() const noexcept {}

  std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

 private:
  std::coroutine_handle<promise_type> handle_;
};

// Waits `seconds` of scaled game time.
struct WaitForSeconds : detail::WaitBase<WaitForSeconds> {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  void Park(uint32_t id) const;
};
// Waits `seconds` of real (unscaled) time.
struct WaitForSecondsRealtime : detail::WaitBase<WaitForSecondsRealtime> {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  void Park(uint32_t id) const;
};
struct NextFrame : detail::WaitBase<NextFrame> {
  void Park(uint32_t id) const { detail::ParkNextFrame(id); }
};
// Resumes after rendering, in the frame's end-of-frame phase.
struct EndOfFrame : detail::WaitBase<EndOfFrame> {
  void Park(uint32_t id) const { detail::ParkEndOfFrame(id); }
};
// Resumes in the first frame (from the next one on) in which `condition` returns true.
struct WaitUntil : detail::WaitBase<WaitUntil> {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  void Park(uint32_t id) { detail::ParkUntil(id, std::move(condition)); }
};

}  // namespace ph
