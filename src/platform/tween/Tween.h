// Tweens: values that change over time with an ease, driven once per frame by the world.
//
//   Tween t = Tweens::MoveY(node, 2.0f, 0.5f).SetEase(Ease::OutBounce).OnComplete([this] { Land(); });
//   Tweens::Scale(node, 1.2f, 0.1f);
//   Tweens::LocalMoveX(lion, -16.0f, 1.0f).From();              // jumps to -16 now, moves to where it was
//   Tweens::Scale(button, 0.9f, 0.5f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
//   Sequence s = Tweens::NewSequence().Append(Tweens::LocalMoveY(sign, downY, 0.3f))
//                    .Append(Tweens::LocalMoveY(sign, upY, 1.0f).SetEase(Ease::InOutQuad))
//                    .AppendCallback([this] { canClick = true; }).SetAutoKill(false).Pause();
//   Tweens::To([&] { return volume; }, [&](float v) { volume = v; }, 0.0f, 0.5f);
//
// Timing (all in integer microseconds of the world clock):
// - Tweens advance in the frame's Tweens phase by the scaled delta (SetUnscaled: the unscaled one).
//   A tween made before that phase advances in the same frame; one made inside a tween callback first
//   advances in the next frame. Start values are read when the tween starts (its first update after the
//   delay), not when it is made; From() applies its start value at once.
// - A tween of duration 0 completes on its next update, never inside the call that made it.
// - Loops: count (-1 for ever) and type; the delay is waited once, before the first loop.
// - Ease: kDefaultEase (OutQuad) unless set. Sequences run their own timeline Linear unless set.
//
// Lifetime: a Tween is a handle (index + generation). Once the tween is killed, or completed while
// auto-kill is on (the default), every call on the handle does nothing and queries read as inactive.
// Node tweens (Move, Rotate, Scale, Punch*, Shake* on a node) have the node as target; any tween can be
// given a target (SetTarget). A tween whose target is destroyed is killed without completing. The world
// shutting down kills every tween without running callbacks. Tweens run in the current world (one at a
// time); making a tween with no world is refused with a log error.
//
// Callbacks (OnStart, OnPlay, OnUpdate, OnLoop, OnComplete, OnKill, OnRewind) run on the main thread inside the
// tween update or inside the control call that caused them (Complete, Kill, ...). They may make, kill
// and control tweens, including their own. Setting a callback again replaces the previous one. Lambdas
// up to 48 bytes of captures are stored without a heap allocation.
//
// Sequences: Append (after everything so far), Join (with the last added), Insert (at a time), Prepend,
// AppendInterval, PrependInterval, AppendCallback, InsertCallback. A tween put into a sequence is driven by
// it: its own delay and loops count inside the sequence (-1 loops become 1), and it cannot be controlled
// on its own any more (play, pause, kill, ... are refused). A sequence is built before it first updates;
// adding afterwards is refused. A sequence without a target takes the target of the first tween added
// that has one; if any nested tween's target is gone, the whole sequence is killed.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/InlineFunction.h"

namespace ph {

class Node;
class Object;

enum class LoopType : uint8_t {
  Restart,      // each loop starts again from the start value
  Yoyo,         // every other loop runs backwards
  Incremental,  // each loop continues from the end of the previous one (sequences: as Restart)
};

enum class RotateMode : uint8_t {
  Shortest,       // the shortest way to the end rotation (never more than 180 degrees)
  FastBeyond360,  // Euler angles interpolated as given: (0, 0, 720) spins twice
};

// A value of up to four floats: float, Vector2, Vector3 (Euler angles for rotations) or Color.
struct TweenValue {
  float v[4] = {0, 0, 0, 0};
  TweenValue() = default;
  TweenValue(float x) : v{x, 0, 0, 0} {}                    // NOLINT
  TweenValue(Vector2 p) : v{p.x, p.y, 0, 0} {}              // NOLINT
  TweenValue(Vector3 p) : v{p.x, p.y, p.z, 0} {}            // NOLINT
  TweenValue(Color c) : v{c.r, c.g, c.b, c.a} {}            // NOLINT
};

using TweenCallback = InlineFunction<void(), 48>;

namespace detail {
struct TweenRef {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: empty handle
};
enum class TweenEvent : uint8_t { Start, Update, Loop, Complete, Kill, Rewind, Play, Count };
enum class TweenControl : uint8_t { Play, Pause, TogglePause, PlayForward, PlayBackwards, Restart, Rewind, Complete };

// Implementation entry points (Tween.cpp); use the handle methods instead.
void TweenSetEase(TweenRef r, Ease e);
void TweenSetLoops(TweenRef r, int loops, LoopType type);
void TweenSetDelay(TweenRef r, float seconds);
void TweenSetAutoKill(TweenRef r, bool on);
void TweenSetRelative(TweenRef r, bool on);
void TweenSetUnscaled(TweenRef r, bool on);
void TweenSetId(TweenRef r, std::string_view id);
void TweenSetTarget(TweenRef r, const Object* target);
void TweenFrom(TweenRef r, const TweenValue* from, bool relative);
void TweenSetCallback(TweenRef r, TweenEvent ev, TweenCallback fn);
void TweenControlCall(TweenRef r, TweenControl c);
void TweenKill(TweenRef r, bool complete);
void TweenGoto(TweenRef r, float seconds, bool andPlay);
bool TweenIsActive(TweenRef r);
bool TweenIsPlaying(TweenRef r);
bool TweenIsComplete(TweenRef r);
bool TweenIsBackwards(TweenRef r);
float TweenElapsed(TweenRef r, bool includeLoops);
float TweenDuration(TweenRef r, bool includeLoops);
int TweenCompletedLoops(TweenRef r);
void SequenceInsert(TweenRef seq, float atSeconds, TweenRef child, int how);
void SequenceInterval(TweenRef seq, float seconds, bool prepend);
void SequenceCallback(TweenRef seq, float atSeconds, bool append, TweenCallback fn);
}  // namespace detail

// The handle operations shared by Tween and Sequence. Setters return the handle for chaining.
template <class Self>
class TweenHandle {
 public:
  // --- settings (take effect when the tween starts; timing ones are refused once it is in a sequence)
  Self SetEase(Ease e) const { return Do(detail::TweenSetEase, e); }
  // loops: how many times to run (-1 for ever, 0 is taken as 1).
  Self SetLoops(int loops, LoopType type = LoopType::Restart) const { return Do(detail::TweenSetLoops, loops, type); }
  // Seconds to wait before the first loop (waited again on Restart).
  Self SetDelay(float seconds) const { return Do(detail::TweenSetDelay, seconds); }
  // Off: the tween stays alive (paused) when it completes, for Restart / PlayBackwards; kill it yourself.
  Self SetAutoKill(bool on) const { return Do(detail::TweenSetAutoKill, on); }
  // The end value is an offset from the start value (rotations: Euler angles added, beyond 360 allowed).
  Self SetRelative(bool on = true) const { return Do(detail::TweenSetRelative, on); }
  // Advance by real time, ignoring the time scale.
  Self SetUnscaled(bool on = true) const { return Do(detail::TweenSetUnscaled, on); }
  // A name for the *ById functions; several tweens may share one.
  Self SetId(std::string_view id) const { return Do(detail::TweenSetId, id); }
  // Kill the tween (without completing) when `target` is destroyed; KillTarget finds it.
  Self SetTarget(const Object* target) const { return Do(detail::TweenSetTarget, target); }
  // Runs from the given end value to the current one: the target jumps to the end value now.
  Self From() const { return Do(detail::TweenFrom, static_cast<const TweenValue*>(nullptr), false); }
  // Runs from `from` (relative: current + from) to the current value; the target jumps there now.
  Self From(TweenValue from, bool relative = false) const { return Do(detail::TweenFrom, &from, relative); }

  // --- callbacks
  // Once, the first time the tween starts (after its delay); not again on Restart.
  template <class F> Self OnStart(F&& f) const { return On(detail::TweenEvent::Start, std::forward<F>(f)); }
  // Each time the tween plays from its start (after the delay): the first time and after every Restart,
  // so "busy from its start to its completion" holds for a kept tween restarted again and again.
  template <class F> Self OnPlay(F&& f) const { return On(detail::TweenEvent::Play, std::forward<F>(f)); }
  // After every update that changed the value.
  template <class F> Self OnUpdate(F&& f) const { return On(detail::TweenEvent::Update, std::forward<F>(f)); }
  // Each time a loop ends and another begins.
  template <class F> Self OnLoop(F&& f) const { return On(detail::TweenEvent::Loop, std::forward<F>(f)); }
  template <class F> Self OnComplete(F&& f) const { return On(detail::TweenEvent::Complete, std::forward<F>(f)); }
  // When killed: by Kill, by auto-kill after completion, or because the target died (not at shutdown).
  template <class F> Self OnKill(F&& f) const { return On(detail::TweenEvent::Kill, std::forward<F>(f)); }
  // When playing backwards reaches the start.
  template <class F> Self OnRewind(F&& f) const { return On(detail::TweenEvent::Rewind, std::forward<F>(f)); }

  // --- controls
  Self Play() const { return Ctl(detail::TweenControl::Play); }
  Self Pause() const { return Ctl(detail::TweenControl::Pause); }
  Self TogglePause() const { return Ctl(detail::TweenControl::TogglePause); }
  Self PlayForward() const { return Ctl(detail::TweenControl::PlayForward); }
  // Plays towards the start; reaching it pauses the tween (it is not killed).
  Self PlayBackwards() const { return Ctl(detail::TweenControl::PlayBackwards); }
  // Back to the start values, delay included, and plays forward.
  Self Restart() const { return Ctl(detail::TweenControl::Restart); }
  // Back to the start values and paused.
  Self Rewind() const { return Ctl(detail::TweenControl::Rewind); }
  // Jumps to the end (a tween looping for ever ends its current loop), runs OnComplete, auto-kills.
  Self Complete() const { return Ctl(detail::TweenControl::Complete); }
  // Stops the tween; with complete, it first jumps to the end (OnComplete runs). The handle goes inert.
  void Kill(bool complete = false) const { detail::TweenKill(ref_, complete); }
  // Jumps to `seconds` after the delay (loops included).
  Self Goto(float seconds, bool andPlay = false) const { return Do(detail::TweenGoto, seconds, andPlay); }

  // --- queries
  bool IsActive() const { return detail::TweenIsActive(ref_); }
  bool IsPlaying() const { return detail::TweenIsPlaying(ref_); }
  bool IsComplete() const { return detail::TweenIsComplete(ref_); }
  bool IsBackwards() const { return detail::TweenIsBackwards(ref_); }
  // Seconds played after the delay.
  float Elapsed(bool includeLoops = true) const { return detail::TweenElapsed(ref_, includeLoops); }
  // One loop's seconds, or all loops' (infinity when looping for ever); delay excluded.
  float Duration(bool includeLoops = false) const { return detail::TweenDuration(ref_, includeLoops); }
  int CompletedLoops() const { return detail::TweenCompletedLoops(ref_); }
  explicit operator bool() const { return IsActive(); }
  // Forgets the tween (does not kill it).
  void Reset() { ref_ = {}; }

  detail::TweenRef Ref() const { return ref_; }

 protected:
  TweenHandle() = default;
  explicit TweenHandle(detail::TweenRef r) : ref_(r) {}
  template <class Fn, class... A>
  Self Do(Fn fn, A... a) const {
    fn(ref_, a...);
    return Self(ref_);
  }
  Self Ctl(detail::TweenControl c) const { return Do(detail::TweenControlCall, c); }
  template <class F>
  Self On(detail::TweenEvent ev, F&& f) const {
    detail::TweenSetCallback(ref_, ev, TweenCallback(std::forward<F>(f)));
    return Self(ref_);
  }
  detail::TweenRef ref_;
};

class Tween : public TweenHandle<Tween> {
 public:
  Tween() = default;
  explicit Tween(detail::TweenRef r) : TweenHandle(r) {}
  bool operator==(const Tween& o) const { return ref_.index == o.ref_.index && ref_.generation == o.ref_.generation; }
};

class Sequence : public TweenHandle<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(detail::TweenRef r) : TweenHandle(r) {}
  operator Tween() const { return Tween(ref_); }  // NOLINT

  // Adds `t` after everything added so far.
  Sequence Append(Tween t) const { return Add(-1, t, 0); }
  // Adds `t` starting together with the previously added tween.
  Sequence Join(Tween t) const { return Add(-1, t, 1); }
  // Adds `t` at `seconds` from the start of the sequence.
  Sequence Insert(float seconds, Tween t) const { return Add(seconds, t, 2); }
  // Moves everything later by t's length and puts `t` first.
  Sequence Prepend(Tween t) const { return Add(-1, t, 3); }
  Sequence AppendInterval(float seconds) const {
    detail::SequenceInterval(ref_, seconds, false);
    return *this;
  }
  Sequence PrependInterval(float seconds) const {
    detail::SequenceInterval(ref_, seconds, true);
    return *this;
  }
  template <class F>
  Sequence AppendCallback(F&& f) const {
    detail::SequenceCallback(ref_, 0, true, TweenCallback(std::forward<F>(f)));
    return *this;
  }
  template <class F>
  Sequence InsertCallback(float seconds, F&& f) const {
    detail::SequenceCallback(ref_, seconds, false, TweenCallback(std::forward<F>(f)));
    return *this;
  }

 private:
  Sequence Add(float at, Tween t, int how) const {
    detail::SequenceInsert(ref_, at, t.Ref(), how);
    return *this;
  }
};

namespace detail {
using TweenGetter = InlineFunction<void(float*), 32>;
using TweenSetter = InlineFunction<void(const float*), 32>;
enum class AccessKind : uint8_t { Float, Vector2, Vector3, Color, Alpha };
Tween MakeAccessorTween(AccessKind kind, TweenGetter get, TweenSetter set, TweenValue end, float seconds);
Tween MakeAccessorPunch(TweenGetter get, TweenSetter set, Vector3 punch, float seconds, int vibrato, float elasticity);
Tween MakeAccessorShake(TweenGetter get, TweenSetter set, Vector3 strength, float seconds, int vibrato,
                        float randomness, bool fadeOut);

template <class T>
void Unpack(const T& v, float* o) {
  if constexpr (std::is_same_v<T, float>) {
    o[0] = v;
  } else if constexpr (std::is_same_v<T, Vector2>) {
    o[0] = v.x, o[1] = v.y;
  } else if constexpr (std::is_same_v<T, Vector3>) {
    o[0] = v.x, o[1] = v.y, o[2] = v.z;
  } else {
    o[0] = v.r, o[1] = v.g, o[2] = v.b, o[3] = v.a;
  }
}
template <class T>
T Pack(const float* o) {
  if constexpr (std::is_same_v<T, float>) {
    return o[0];
  } else if constexpr (std::is_same_v<T, Vector2>) {
    return {o[0], o[1]};
  } else if constexpr (std::is_same_v<T, Vector3>) {
    return {o[0], o[1], o[2]};
  } else {
    return {o[0], o[1], o[2], o[3]};
  }
}
template <class T, class G>
TweenGetter WrapGet(G&& g) {
  return [g = std::forward<G>(g)](float* o) mutable { Unpack<T>(static_cast<T>(g()), o); };
}
template <class T, class S>
TweenSetter WrapSet(S&& s) {
  return [s = std::forward<S>(s)](const float* o) mutable { s(Pack<T>(o)); };
}
template <class T> constexpr AccessKind KindOf();
template <> constexpr AccessKind KindOf<float>() { return AccessKind::Float; }
template <> constexpr AccessKind KindOf<Vector2>() { return AccessKind::Vector2; }
template <> constexpr AccessKind KindOf<Vector3>() { return AccessKind::Vector3; }
template <> constexpr AccessKind KindOf<Color>() { return AccessKind::Color; }
}  // namespace detail

namespace Tweens {

// ---- node transforms (the node is the target). seconds: duration of one loop, >= 0.
Tween Move(Node* node, Vector3 end, float seconds);  // world position
Tween MoveX(Node* node, float end, float seconds);
Tween MoveY(Node* node, float end, float seconds);
Tween MoveZ(Node* node, float end, float seconds);
Tween LocalMove(Node* node, Vector3 end, float seconds);
Tween LocalMoveX(Node* node, float end, float seconds);
Tween LocalMoveY(Node* node, float end, float seconds);
Tween LocalMoveZ(Node* node, float end, float seconds);
// Euler angles in degrees.
Tween Rotate(Node* node, Vector3 endEuler, float seconds, RotateMode mode = RotateMode::Shortest);
Tween LocalRotate(Node* node, Vector3 endEuler, float seconds, RotateMode mode = RotateMode::Shortest);
Tween Scale(Node* node, Vector3 end, float seconds);  // local scale
Tween Scale(Node* node, float end, float seconds);    // all three axes
Tween ScaleX(Node* node, float end, float seconds);
Tween ScaleY(Node* node, float end, float seconds);
Tween ScaleZ(Node* node, float end, float seconds);

// Punch: shoots towards `punch` (an offset) and springs back to the start, `vibrato` oscillations over
// the duration with a fading swing; elasticity 0..1 is how far it swings past the start (0: not at all).
Tween PunchPosition(Node* node, Vector3 punch, float seconds, int vibrato = 10, float elasticity = 1.0f);  // local
Tween PunchScale(Node* node, Vector3 punch, float seconds, int vibrato = 10, float elasticity = 1.0f);
Tween PunchRotation(Node* node, Vector3 punchEuler, float seconds, int vibrato = 10, float elasticity = 1.0f);
// Shake: jumps between random offsets up to `strength` per axis, `vibrato` shakes per second, and ends
// at the start. randomness 0..180 degrees: 0 goes straight back and forth, 180 anywhere. fadeOut shrinks
// the offsets to nothing by the end. Uses ph::Random (replays are exact).
Tween ShakePosition(Node* node, Vector3 strength, float seconds, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);  // local
Tween ShakeRotation(Node* node, Vector3 strength, float seconds, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween ShakeScale(Node* node, Vector3 strength, float seconds, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);

// ---- any value, through a getter and a setter (read at start, written every update). The callables
// must stay valid while the tween lives: give it a target (SetTarget) that dies with what they touch.
// T is float, Vector2, Vector3 or Color.
template <class G, class S>
Tween To(G&& get, S&& set, float end, float seconds) {
  return detail::MakeAccessorTween(detail::AccessKind::Float, detail::WrapGet<float>(std::forward<G>(get)),
                                   detail::WrapSet<float>(std::forward<S>(set)), end, seconds);
}
template <class G, class S>
Tween To(G&& get, S&& set, Vector2 end, float seconds) {
  return detail::MakeAccessorTween(detail::AccessKind::Vector2, detail::WrapGet<Vector2>(std::forward<G>(get)),
                                   detail::WrapSet<Vector2>(std::forward<S>(set)), end, seconds);
}
template <class G, class S>
Tween To(G&& get, S&& set, Vector3 end, float seconds) {
  return detail::MakeAccessorTween(detail::AccessKind::Vector3, detail::WrapGet<Vector3>(std::forward<G>(get)),
                                   detail::WrapSet<Vector3>(std::forward<S>(set)), end, seconds);
}
template <class G, class S>
Tween To(G&& get, S&& set, Color end, float seconds) {
  return detail::MakeAccessorTween(detail::AccessKind::Color, detail::WrapGet<Color>(std::forward<G>(get)),
                                   detail::WrapSet<Color>(std::forward<S>(set)), end, seconds);
}
// Only the alpha of a colour (the colour is read every update, so a tween of its rgb can run alongside).
template <class G, class S>
Tween Alpha(G&& get, S&& set, float endAlpha, float seconds) {
  return detail::MakeAccessorTween(detail::AccessKind::Alpha, detail::WrapGet<Color>(std::forward<G>(get)),
                                   detail::WrapSet<Color>(std::forward<S>(set)), endAlpha, seconds);
}
// Punch and shake of a Vector3 property (UI offsets and the like), as the node versions.
template <class G, class S>
Tween Punch(G&& get, S&& set, Vector3 punch, float seconds, int vibrato = 10, float elasticity = 1.0f) {
  return detail::MakeAccessorPunch(detail::WrapGet<Vector3>(std::forward<G>(get)),
                                   detail::WrapSet<Vector3>(std::forward<S>(set)), punch, seconds, vibrato, elasticity);
}
template <class G, class S>
Tween Shake(G&& get, S&& set, Vector3 strength, float seconds, int vibrato = 10, float randomness = 90,
            bool fadeOut = true) {
  return detail::MakeAccessorShake(detail::WrapGet<Vector3>(std::forward<G>(get)),
                                   detail::WrapSet<Vector3>(std::forward<S>(set)), strength, seconds, vibrato,
                                   randomness, fadeOut);
}
// A float in place: `value` must outlive the tween (or give the tween a target that dies with it).
Tween To(float* value, float end, float seconds);
// Changes nothing: a timer for OnUpdate / OnComplete.
Tween Wait(float seconds);

// An empty sequence (see the header comment).
Sequence NewSequence();

// ---- lookups. Each returns how many tweens it acted on (tweens inside sequences are not counted).
// Kills every tween whose target is `target` (complete: jump to the end first, OnComplete runs).
int KillTarget(const Object* target, bool complete = false);
int CountTarget(const Object* target);  // live tweens with that target
int KillById(std::string_view id, bool complete = false);
int RestartById(std::string_view id);
int RewindById(std::string_view id);
int PlayBackwardsById(std::string_view id);
int PlayForwardById(std::string_view id);
int PlayById(std::string_view id);
int PauseById(std::string_view id);
int CompleteById(std::string_view id);
int KillAll(bool complete = false);
int ActiveCount();  // live top-level tweens and sequences

}  // namespace Tweens

}  // namespace ph
