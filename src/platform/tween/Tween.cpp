// The public surface of Tween.h over the slot system.
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/tween/TweenSystem.h"

namespace ph {

using tween::kNone;
using tween::Mode;
using tween::Prop;
using tween::Slot;
using tween::System;

namespace {

System& Sys() { return System::Get(); }
// Turns a handle into its slot, or null when the handle is empty or its tween is gone. The entry
// points below go through this check first, which is why calls on a dead handle do nothing.
Slot* Live(detail::TweenRef r) { return Sys().Resolve(r); }

// Returns true, with a warning, when the tween is driven by a sequence, and the caller must then
// return without acting. Callers test Live first, as this needs a real slot.
bool RefusedNested(const Slot& s, const char* what) {
  if (!(s.flags & tween::kNested)) return false;
  Log::Warning(std::string("Tweens: ") + what + " is refused on a tween inside a sequence");
  return true;
}

// Works on a bare index and checks neither liveness nor nesting. TweenControlCall makes both
// checks beforehand, and the *ById functions pass only indices that ForEachRoot hands them.
void Control(uint32_t i, detail::TweenControl c) {
  Slot& s = Sys().At(i);
  using C = detail::TweenControl;
  // Read once, before any case changes the slot. A complete tween has nothing left to play
  // forwards, so Play and TogglePause resume it only if it is set to run backwards.
  const bool complete = s.flags & tween::kComplete;
  switch (c) {
    case C::Play:
      if (!complete || (s.flags & tween::kBackwards)) s.flags |= tween::kPlaying;
      break;
    case C::Pause: s.flags &= ~tween::kPlaying; break;
    case C::TogglePause:
      if (s.flags & tween::kPlaying) {
        s.flags &= ~tween::kPlaying;
      } else if (!complete || (s.flags & tween::kBackwards)) {
        s.flags |= tween::kPlaying;
      }
      break;
    case C::PlayForward:
      s.flags &= ~tween::kBackwards;
      if (!complete) s.flags |= tween::kPlaying;
      break;
    case C::PlayBackwards:
      s.flags |= tween::kBackwards;
      // At t == 0 the tween is already at its start, so only the direction changes and a paused
      // tween stays paused.
      if (s.t > 0) s.flags |= tween::kPlaying;
      break;
    case C::Restart:
    case C::Rewind: {
      // ResetRoot may end with this slot released or taken by another tween, so the generation is
      // noted first and compared afterwards. Without that, the flags below could land on a
      // stranger. The reference s is used again after the call, so slots must not move in memory
      // meanwhile.
      uint32_t gen = s.generation;
      Sys().ResetRoot(i);
      if (s.generation != gen || s.state != tween::SlotState::Live) return;
      if (c == C::Restart) {
        s.flags |= tween::kPlaying;
        // Arms OnPlay again for the new run, and only when such a callback is set.
        if (s.flags & tween::kHasPlayCb) s.flags |= tween::kPlayPending;
      } else {
        s.flags &= ~tween::kPlaying;
      }
      break;
    }
    case C::Complete: Sys().CompleteRoot(i); break;
  }
}

void KillIndex(uint32_t i, bool complete) {
  if (complete) {
    // Completing can auto-kill the tween, and its OnComplete may make a new one that takes the
    // same index. The changed generation reveals this, where a second kill by index would hit the
    // newcomer. With auto-kill off the generation stays the same and the kill below does the work.
    uint32_t gen = Sys().At(i).generation;
    Sys().CompleteRoot(i);
    if (Sys().At(i).generation != gen) return;  // auto-killed on completion
  }
  Sys().Kill(i, true);
}

// Create reports failure as kNone, which becomes an empty handle here, so a chain of setters on a
// refused tween simply has no effect.
Tween Handle(uint32_t i) { return i == kNone ? Tween() : Tween(Sys().RefOf(i)); }

// Common maker for the node tweens. comps is the number of floats the property uses and has to
// agree with p. Only the end value is stored, as the start value is read later, when the tween
// starts.
Tween NodeTween(Prop p, Mode m, int comps, Node* node, TweenValue end, float seconds) {
  if (!node) {
    Log::Error("Tweens: a node tween was asked for without a node");
    return {};
  }
  uint32_t i = Sys().Create(p, m, comps, seconds, node);
  if (i == kNone) return {};
  Sys().At(i).SetB(end.v);
  return Handle(i);
}

Tween NodePunch(Prop p, Node* node, Vector3 punch, float seconds, int vibrato, float elasticity) {
  Tween t = NodeTween(p, Mode::Punch, 3, node, punch, seconds);
  // The maker may have returned an empty handle, in which case Live gives null and there is
  // nothing to set up.
  if (Slot* s = Live(t.Ref())) {
    s->p0 = static_cast<float>(std::max(1, vibrato));
    s->p1 = std::clamp(elasticity, 0.0f, 1.0f);
  }
  return t;
}

// Only sets kFadeOut and never clears it, so it is meant for a slot that was just made.
void SetShake(Slot& s, float seconds, int vibrato, float randomness, bool fadeOut) {
  // Turns shakes per second into a total for the whole duration, with a minimum of two. With
  // vibrato 10, 0.5 seconds gives 5, while 0.1 seconds gives 1 and is raised to 2. A negative
  // vibrato counts as 0 and also ends up as 2. The literal is 2L because lround returns long and
  // std::max needs both types equal.
  s.p0 = static_cast<float>(std::max(2L, std::lround(static_cast<double>(std::max(0, vibrato)) * seconds)));
  s.p1 = std::clamp(randomness, 0.0f, 180.0f);
  if (fadeOut) s.flags |= tween::kFadeOut;
}

Tween NodeShake(Prop p, Node* node, Vector3 strength, float seconds, int vibrato, float randomness, bool fadeOut) {
  Tween t = NodeTween(p, Mode::Shake, 3, node, strength, seconds);
  if (Slot* s = Live(t.Ref())) SetShake(*s, seconds, vibrato, randomness, fadeOut);
  return t;
}

// Looks the name up once and then compares numbers. The result counts matching roots, even those
// on which fn changed nothing, such as a finished tween asked to play.
template <class Fn>
int ForId(std::string_view id, Fn fn) {
  uint32_t want = Sys().FindId(id);
  // Stops here for a name without a number, since going on would match every root whose id is 0.
  if (want == 0) return 0;
  int n = 0;
  Sys().ForEachRoot([&](uint32_t i, Slot&, tween::Links& l) {
    if (l.id != want) return;
    ++n;
    fn(i);
  });
  return n;
}

// Compares slot index and generation, not addresses, so a new object in a destroyed one's place
// does not match. The flag must be tested too, because clearing a target leaves the old index and
// generation in the slot. target must not be null.
bool SameTarget(const Slot& s, const Object* target) {
  return (s.flags & tween::kHasTarget) && s.targetIndex == target->SlotIndex() &&
         s.targetGen == target->SlotGeneration();
}

}  // namespace

// ---- handle entry points

namespace detail {

void TweenSetEase(TweenRef r, Ease e) {
  if (Slot* s = Live(r)) s->ease = e;
}

void TweenSetLoops(TweenRef r, int loops, LoopType type) {
  Slot* s = Live(r);
  if (!s || RefusedNested(*s, "SetLoops")) return;
  // Any negative count is stored as -1, for ever, and 0 becomes 1. So -5 gives -1 and 3 stays 3.
  s->loops = loops < 0 ? -1 : std::max(1, loops);
  s->loopType = type;
  // Comes after both writes so that it sees the new loop settings.
  System::RefreshSimple(*s);
}

void TweenSetDelay(TweenRef r, float seconds) {
  Slot* s = Live(r);
  if (!s || RefusedNested(*s, "SetDelay")) return;
  if (s->flags & tween::kStarted) {
    Log::Warning("Tweens: SetDelay on a tween that already started");
    return;
  }
  s->delay = tween::ToMicros(seconds);
  // The first loop begins where the delay ends, so both fields have to change together. This holds
  // only before the start, hence the refusal above.
  s->loopBase = s->delay;
}

void TweenSetAutoKill(TweenRef r, bool on) {
  if (Slot* s = Live(r)) s->flags = on ? (s->flags | tween::kAutoKill) : (s->flags & ~tween::kAutoKill);
}

void TweenSetRelative(TweenRef r, bool on) {
  Slot* s = Live(r);
  if (!s) return;
  // A relative end is an offset from the start value, so the choice has to be made before that
  // value is taken.
  if (s->flags & tween::kCaptured) {
    Log::Warning("Tweens: SetRelative after the tween took its start value");
    return;
  }
  s->flags = on ? (s->flags | tween::kRelative) : (s->flags & ~tween::kRelative);
}

void TweenSetUnscaled(TweenRef r, bool on) {
  if (Slot* s = Live(r)) s->flags = on ? (s->flags | tween::kUnscaled) : (s->flags & ~tween::kUnscaled);
}

// The system calls take an index without a generation, so the handle has to be resolved before
// r.index is passed on.
void TweenSetId(TweenRef r, std::string_view id) {
  if (Live(r)) Sys().SetId(r.index, id);
}

void TweenSetTarget(TweenRef r, const Object* target) {
  Slot* s = Live(r);
  if (!s) return;
  if (!target) {
    // Depends on the order of the Prop enum: node properties must come from Pos onwards, and kinds
    // whose target may be cleared must come before it.
    if (tween::Prop::Pos <= s->prop) return;  // a node tween keeps its node
    s->flags &= ~tween::kHasTarget;
    return;
  }
  s->targetIndex = target->SlotIndex();
  s->targetGen = target->SlotGeneration();
  s->flags |= tween::kHasTarget;
}

// A null from means the tween's own end value is used as the start. Otherwise it points at a
// parameter of the handle's From(), so it is valid only during this call and must not be kept.
void TweenFrom(TweenRef r, const TweenValue* from, bool relative) {
  if (Live(r)) Sys().ApplyFrom(r.index, from, relative);
}

void TweenSetCallback(TweenRef r, TweenEvent ev, TweenCallback fn) {
  if (Live(r)) Sys().SetCallback(r.index, ev, std::move(fn));
}

void TweenControlCall(TweenRef r, TweenControl c) {
  Slot* s = Live(r);
  if (!s || RefusedNested(*s, "a control")) return;
  Control(r.index, c);
}

void TweenKill(TweenRef r, bool complete) {
  Slot* s = Live(r);
  if (!s || RefusedNested(*s, "Kill")) return;
  KillIndex(r.index, complete);
}

void TweenGoto(TweenRef r, float seconds, bool andPlay) {
  Slot* s = Live(r);
  if (!s || RefusedNested(*s, "Goto")) return;
  uint32_t gen = s->generation;
  // The slot's clock t includes the delay, so it is added to the requested time. With a delay of 1
  // second, Goto(0.5) goes to 1,500,000 microseconds.
  Sys().GotoRoot(r.index, s->delay + tween::ToMicros(seconds));
  // The jump may have finished and auto-killed the tween, and then s no longer belongs to this
  // handle.
  if (s->generation != gen) return;
  // Without andPlay the tween is left paused even if it was running before, and a jump that
  // completes it pauses it in either case.
  if (andPlay && !(s->flags & tween::kComplete)) {
    s->flags |= tween::kPlaying;
  } else {
    s->flags &= ~tween::kPlaying;
  }
}

bool TweenIsActive(TweenRef r) { return Live(r) != nullptr; }

bool TweenIsPlaying(TweenRef r) {
  if (!Live(r)) return false;
  // A nested tween is driven by its outermost sequence, so that one's flags decide. A child
  // therefore reads as playing while the sequence runs, even before its own turn has come.
  const Slot& root = Sys().At(Sys().RootOf(r.index));
  return (root.flags & tween::kPlaying) && !(root.flags & tween::kComplete);
}

bool TweenIsComplete(TweenRef r) {
  Slot* s = Live(r);
  return s && (s->flags & tween::kComplete);
}

bool TweenIsBackwards(TweenRef r) {
  Slot* s = Live(r);
  return s && (s->flags & tween::kBackwards);
}

float TweenElapsed(TweenRef r, bool includeLoops) {
  Slot* s = Live(r);
  // t also runs during the delay, which counts as zero seconds played.
  if (!s || s->t <= s->delay) return 0;
  int64_t local = s->t - s->delay;
  // Takes off the finished loops. With a delay of 1 second, a duration of 2 and t at 6.5 in loop
  // 2, local is 5.5 and the result 1.5. A complete tween reports one full loop without using the
  // loop counter.
  if (!includeLoops) local = (s->flags & tween::kComplete) ? s->duration : local - s->loop * s->duration;
  return static_cast<float>(static_cast<double>(local) / 1e6);
}

float TweenDuration(TweenRef r, bool includeLoops) {
  Slot* s = Live(r);
  if (!s) return 0;
  // Has to come before the multiplication, where the -1 that stands for endless looping would give
  // a negative length.
  if (includeLoops && s->loops < 0) return std::numeric_limits<float>::infinity();
  double d = static_cast<double>(s->duration) * (includeLoops ? s->loops : 1);
  return static_cast<float>(d / 1e6);
}

int TweenCompletedLoops(TweenRef r) {
  Slot* s = Live(r);
  if (!s) return 0;
  return (s->flags & tween::kComplete) ? s->loops : s->loop;
}

// how is 0 for Append, 1 for Join, 2 for Insert and 3 for Prepend, and atSeconds is a real time
// only with 2. A refusal is logged, not returned, and leaves a live child as a top-level tween of
// its own.
void SequenceInsert(TweenRef seq, float atSeconds, TweenRef child, int how) {
  Slot* s = Live(seq);
  Slot* c = Live(child);
  if (!s) return;
  if (s->prop != Prop::Sequence) {
    Log::Error("Tweens: adding to a tween that is not a sequence");
    return;
  }
  if (!c) {
    Log::Error("Tweens: adding a dead or empty tween to a sequence");
    return;
  }
  if ((s->flags & tween::kCaptured) || s->t > 0 || (s->flags & tween::kNested)) {
    Log::Error("Tweens: a sequence can't change once it started or was nested");
    return;
  }
  // t > 0 is tested besides kStarted because a tween still waiting out its delay has moved its
  // clock without having started.
  if ((c->flags & tween::kNested) || (c->flags & tween::kStarted) || c->t > 0) {
    Log::Error("Tweens: only a fresh top-level tween can be put into a sequence");
    return;
  }
  // Both handles are live here, so equal indices mean the same tween. Adding a sequence to itself
  // is caught on the first step.
  for (uint32_t p = seq.index; p != kNone; p = Sys().L(p).parent)
    if (p == child.index) {
      Log::Error("Tweens: a sequence can't contain itself");
      return;
    }
  Sys().Insert(seq.index, child.index, how, tween::ToMicros(atSeconds));
}

void SequenceInterval(TweenRef seq, float seconds, bool prepend) {
  Slot* s = Live(seq);
  if (!s || s->prop != Prop::Sequence) return;
  if ((s->flags & tween::kCaptured) || s->t > 0 || (s->flags & tween::kNested)) {
    Log::Error("Tweens: a sequence can't change once it started or was nested");
    return;
  }
  Sys().AddInterval(seq.index, tween::ToMicros(seconds), prepend);
}

// The callback becomes a zero-length tween with fn as its Complete event, placed like any other
// child and so under the same checks as Append and Insert.
void SequenceCallback(TweenRef seq, float atSeconds, bool append, TweenCallback fn) {
  Slot* s = Live(seq);
  if (!s || s->prop != Prop::Sequence) return;
  uint32_t i = Sys().Create(Prop::Callback, Mode::Lerp, 0, 0.0f, nullptr);
  if (i == kNone) return;
  Sys().SetCallback(i, TweenEvent::Complete, std::move(fn));
  SequenceInsert(seq, atSeconds, Sys().RefOf(i), append ? 0 : 2);
  // SequenceInsert returns nothing, so the kNested flag tells whether the child was accepted.
  if (!(Sys().At(i).flags & tween::kNested)) Sys().Kill(i, false);  // refused: don't leave it running
}

Tween MakeAccessorTween(AccessKind kind, TweenGetter get, TweenSetter set, TweenValue end, float seconds) {
  // Indexed by AccessKind, so the order must follow that enum. Alpha has one component although
  // its getter and setter handle a whole colour.
  static constexpr int kComps[] = {1, 2, 3, 4, 1};
  if (!get || !set) {
    Log::Error("Tweens: a value tween needs a getter and a setter");
    return {};
  }
  uint32_t i = Sys().Create(Prop::Accessor, Mode::Lerp, kComps[static_cast<int>(kind)], seconds, nullptr);
  if (i == kNone) return {};
  Slot& s = Sys().At(i);
  s.access = kind;
  // The accessor is taken only after Create has succeeded, so a refused tween does not use one up.
  s.accessor = Sys().NewAccessor(std::move(get), std::move(set));
  s.SetB(end.v);
  return Handle(i);
}

// Builds an ordinary Vector3 tween and switches its mode before it can first update. The limits on
// p0 and p1 are the same as in NodePunch and have to stay in step with it.
Tween MakeAccessorPunch(TweenGetter get, TweenSetter set, Vector3 punch, float seconds, int vibrato, float elasticity) {
  Tween t = MakeAccessorTween(AccessKind::Vector3, std::move(get), std::move(set), punch, seconds);
  if (Slot* s = Live(t.Ref())) {
    s->mode = Mode::Punch;
    s->p0 = static_cast<float>(std::max(1, vibrato));
    s->p1 = std::clamp(elasticity, 0.0f, 1.0f);
  }
  return t;
}

Tween MakeAccessorShake(TweenGetter get, TweenSetter set, Vector3 strength, float seconds, int vibrato,
                        float randomness, bool fadeOut) {
  Tween t = MakeAccessorTween(AccessKind::Vector3, std::move(get), std::move(set), strength, seconds);
  if (Slot* s = Live(t.Ref())) {
    s->mode = Mode::Shake;
    SetShake(*s, seconds, vibrato, randomness, fadeOut);
  }
  return t;
}

}  // namespace detail

// ---- makers and lookups

namespace Tweens {

Tween Move(Node* n, Vector3 end, float s) { return NodeTween(Prop::Pos, Mode::Lerp, 3, n, end, s); }
// For a single axis the end value sits in component 0, whichever axis the Prop names.
Tween MoveX(Node* n, float end, float s) { return NodeTween(Prop::PosX, Mode::Lerp, 1, n, end, s); }
Tween MoveY(Node* n, float end, float s) { return NodeTween(Prop::PosY, Mode::Lerp, 1, n, end, s); }
Tween MoveZ(Node* n, float end, float s) { return NodeTween(Prop::PosZ, Mode::Lerp, 1, n, end, s); }
Tween LocalMove(Node* n, Vector3 end, float s) { return NodeTween(Prop::LocalPos, Mode::Lerp, 3, n, end, s); }
Tween LocalMoveX(Node* n, float end, float s) { return NodeTween(Prop::LocalPosX, Mode::Lerp, 1, n, end, s); }
Tween LocalMoveY(Node* n, float end, float s) { return NodeTween(Prop::LocalPosY, Mode::Lerp, 1, n, end, s); }
Tween LocalMoveZ(Node* n, float end, float s) { return NodeTween(Prop::LocalPosZ, Mode::Lerp, 1, n, end, s); }

// The end is stored as Euler angles in both modes, while Prop and Mode decide how it is used. From
// 0 to 270 degrees about one axis, Shortest turns 90 degrees the other way and FastBeyond360 turns
// the full 270.
Tween Rotate(Node* n, Vector3 end, float s, RotateMode mode) {
  return mode == RotateMode::Shortest ? NodeTween(Prop::Rot, Mode::Slerp, 4, n, end, s)
                                      : NodeTween(Prop::Euler, Mode::Lerp, 3, n, end, s);
}
Tween LocalRotate(Node* n, Vector3 end, float s, RotateMode mode) {
  return mode == RotateMode::Shortest ? NodeTween(Prop::LocalRot, Mode::Slerp, 4, n, end, s)
                                      : NodeTween(Prop::LocalEuler, Mode::Lerp, 3, n, end, s);
}

Tween Scale(Node* n, Vector3 end, float s) { return NodeTween(Prop::Scale, Mode::Lerp, 3, n, end, s); }
Tween Scale(Node* n, float end, float s) { return Scale(n, Vector3{end, end, end}, s); }
Tween ScaleX(Node* n, float end, float s) { return NodeTween(Prop::ScaleX, Mode::Lerp, 1, n, end, s); }
Tween ScaleY(Node* n, float end, float s) { return NodeTween(Prop::ScaleY, Mode::Lerp, 1, n, end, s); }
Tween ScaleZ(Node* n, float end, float s) { return NodeTween(Prop::ScaleZ, Mode::Lerp, 1, n, end, s); }

Tween PunchPosition(Node* n, Vector3 punch, float s, int vibrato, float elasticity) {
  return NodePunch(Prop::LocalPos, n, punch, s, vibrato, elasticity);
}
Tween PunchScale(Node* n, Vector3 punch, float s, int vibrato, float elasticity) {
  return NodePunch(Prop::Scale, n, punch, s, vibrato, elasticity);
}
// NodePunch works on three components, so rotation goes through the Euler property and not the
// four-component one. ShakeRotation does the same.
Tween PunchRotation(Node* n, Vector3 punch, float s, int vibrato, float elasticity) {
  return NodePunch(Prop::LocalEuler, n, punch, s, vibrato, elasticity);
}
Tween ShakePosition(Node* n, Vector3 strength, float s, int vibrato, float randomness, bool fadeOut) {
  return NodeShake(Prop::LocalPos, n, strength, s, vibrato, randomness, fadeOut);
}
Tween ShakeRotation(Node* n, Vector3 strength, float s, int vibrato, float randomness, bool fadeOut) {
  return NodeShake(Prop::LocalEuler, n, strength, s, vibrato, randomness, fadeOut);
}
Tween ShakeScale(Node* n, Vector3 strength, float s, int vibrato, float randomness, bool fadeOut) {
  return NodeShake(Prop::Scale, n, strength, s, vibrato, randomness, fadeOut);
}

Tween To(float* value, float end, float seconds) {
  if (!value) {
    Log::Error("Tweens: To() was given no value to tween");
    return {};
  }
  uint32_t i = Sys().Create(Prop::FloatPtr, Mode::Lerp, 1, seconds, nullptr);
  if (i == kNone) return {};
  Slot& s = Sys().At(i);
  // Only the address is kept. The float is not read here, so changes made to it before the tween
  // starts still count.
  s.ptr = value;
  s.B(0) = end;
  return Handle(i);
}

Tween Wait(float seconds) { return Handle(Sys().Create(Prop::None, Mode::Lerp, 0, seconds, nullptr)); }

// Begins with zero length and grows as children and intervals are added. The failure check is
// repeated here because Handle returns a Tween, which does not convert to a Sequence.
Sequence NewSequence() {
  uint32_t i = Sys().Create(Prop::Sequence, Mode::Lerp, 0, 0.0f, nullptr);
  return i == kNone ? Sequence() : Sequence(Sys().RefOf(i));
}

int KillTarget(const Object* target, bool complete) {
  if (!target) return 0;
  int n = 0;
  // KillIndex can run callbacks, so the walk has to cope with tweens being killed and made during
  // it. target is read again for each root and must stay alive until the walk ends.
  Sys().ForEachRoot([&](uint32_t i, Slot& s, tween::Links&) {
    if (!SameTarget(s, target)) return;
    ++n;
    KillIndex(i, complete);
  });
  return n;
}

int CountTarget(const Object* target) {
  if (!target) return 0;
  int n = 0;
  Sys().ForEachRoot([&](uint32_t, Slot& s, tween::Links&) { n += SameTarget(s, target); });
  return n;
}

int KillById(std::string_view id, bool complete) { return ForId(id, [&](uint32_t i) { KillIndex(i, complete); }); }
int RestartById(std::string_view id) { return ForId(id, [](uint32_t i) { Control(i, detail::TweenControl::Restart); }); }
int RewindById(std::string_view id) { return ForId(id, [](uint32_t i) { Control(i, detail::TweenControl::Rewind); }); }
int PlayBackwardsById(std::string_view id) {
  return ForId(id, [](uint32_t i) { Control(i, detail::TweenControl::PlayBackwards); });
}
int PlayForwardById(std::string_view id) {
  return ForId(id, [](uint32_t i) { Control(i, detail::TweenControl::PlayForward); });
}
int PlayById(std::string_view id) { return ForId(id, [](uint32_t i) { Control(i, detail::TweenControl::Play); }); }
int PauseById(std::string_view id) { return ForId(id, [](uint32_t i) { Control(i, detail::TweenControl::Pause); }); }
int CompleteById(std::string_view id) {
  return ForId(id, [](uint32_t i) { Control(i, detail::TweenControl::Complete); });
}

// Visits roots only, so a sequence counts as one however many tweens it holds.
int KillAll(bool complete) {
  int n = 0;
  Sys().ForEachRoot([&](uint32_t i, Slot&, tween::Links&) {
    ++n;
    KillIndex(i, complete);
  });
  return n;
}

// Counts what is alive, not what is moving: paused tweens and completed ones kept with auto-kill
// off are included.
int ActiveCount() {
  int n = 0;
  Sys().ForEachRoot([&](uint32_t, Slot&, tween::Links&) { ++n; });
  return n;
}

}  // namespace Tweens

}  // namespace ph
