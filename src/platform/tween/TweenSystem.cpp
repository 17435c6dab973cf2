/*
 * Runs tweens as records in pools addressed by index, stepped once a frame through a hook on the
 * current world. Once a tween's delay is over its start value is captured; from then on Tick
 * either applies the value directly or goes through Advance and Goto, which also fire events and
 * drive the children of sequences. Killing only marks a slot and changes its generation, so old
 * handles stop resolving, and Flush frees it outside the walk. Callbacks may kill or restart the
 * tween being stepped, so Goto checks its Ctx after each one before going on.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

namespace ph::tween {

namespace {

bool IsNodeProp(Prop p) { return p >= Prop::Pos; }

// Depends on its arguments alone, so a shake needs to store only its seed: an offset comes out the
// same whenever it is computed again, also when the tween runs backwards.
uint32_t Hash(uint32_t seed, uint32_t k, uint32_t c) {
  uint64_t x = (static_cast<uint64_t>(seed) << 32) ^ (static_cast<uint64_t>(k) * 0x9E3779B97F4A7C15ull) ^
               (static_cast<uint64_t>(c) * 0xC2B2AE3D27D4EB4Full);
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return static_cast<uint32_t>(x);
}

// Shake offset number k of n (0 and n are the rest position).
float ShakeOffset(const Slot& s, int k, int n, int c) {
  if (k <= 0 || k >= n) return 0.0f;
  // With fade out, offset 4 of 10 gets amplitude 0.6 and offset 9 gets 0.1; without it they keep
  // full strength.
  float amp = (s.flags & kFadeOut) ? static_cast<float>(n - k) / static_cast<float>(n) : 1.0f;
  float r = static_cast<float>(Hash(s.seed, static_cast<uint32_t>(k), static_cast<uint32_t>(c)) >> 8) *
                (2.0f / 16777216.0f) - 1.0f;  // [-1, 1)
  // p1 is an angle in degrees: at 0 the cosine is 1 and the shake flips between full strength on
  // either side, at 90 a swing lands between 0 and full. Odd offsets are negated, so neighbours go
  // to opposite sides.
  float swing = std::cos(r * s.p1 * kDeg2Rad);
  return s.B(c) * amp * ((k & 1) ? -swing : swing);
}

// The default ease and Linear inline; the rest through the table of curves.
inline float FastEase(Ease e, float t) {
  if (e == Ease::Unset || e == Ease::OutQuad) return t * (2.0f - t);
  if (e == Ease::Linear) return t;
  return EaseValue(e, t);
}

}  // namespace

System& System::Get() {
  static System sys;
  return sys;
}

// Ties the system to the current world, adding the hooks once for each world it moves to. False
// means no tween may be made now, which Create passes on as kNone.
bool System::Ready() {
  World* w = World::Current();
  if (!w) {
    Log::Error("Tweens: there is no world to run tweens in");
    return false;
  }
  if (w == world_) return true;
  if (w == closing_) {
    // Our shutdown hook already ran for a world at this address. If its clock has not moved, this is
    // that world's teardown (components' OnDisable / OnDestroy): nothing made now could ever run.
    // A fresh world at the same address has a clock at zero and is told apart unless the old one never
    // stepped either.
    if (w->FrameCount() == closingFrame_ && w->UnscaledNowMicros() == closingNow_ && closingFrame_ != 0) {
      Log::Warning("Tweens: a tween was asked for while the world shuts down; ignored");
      return false;
    }
  }
  if (world_) ShutdownAll();  // the previous world went away without its shutdown hook
  closing_ = nullptr;
  world_ = w;
  w->AddPhaseHook(Phase::Tweens, [this] { Tick(world_->DeltaMicros(), world_->UnscaledDeltaMicros()); });
  // Frame count and clock are noted before world_ is cleared, because the address alone cannot
  // tell this world from a later one at the same spot.
  w->AddShutdownHook([this] {
    ShutdownAll();
    closing_ = world_;
    closingFrame_ = world_->FrameCount();
    closingNow_ = world_->UnscaledNowMicros();
    world_ = nullptr;
  });
  return true;
}

// Reuses a freed slot or grows slots_ and links_ together, which keeps one index valid for both. A
// reused slot still holds its last tween's values, so they are set again here; only the generation
// carries on, so that handles to the earlier tween do not match.
uint32_t System::NewSlot() {
  uint32_t i;
  if (!freeSlots_.empty()) {
    i = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    i = slots_.Grow();
    links_.Grow();
  }
  // Field by field: a whole-record assignment compiles to a rep stos, slow at this size.
  Links& l = links_[i];
  l.id = 0;
  l.parent = l.prev = l.next = l.firstChild = l.lastChild = kNone;
  l.childStart = l.lastStart = 0;
  l.seqPos = -1;
  Slot& s = slots_[i];
  uint32_t gen = s.generation + 1;
  // Resolve reads generation 0 as no tween, so the counter skips it when it wraps.
  if (gen == 0) gen = 1;
  s.prop = Prop::None;
  s.mode = Mode::Lerp;
  s.ease = Ease::Unset;
  s.loopType = LoopType::Restart;
  s.comps = 1;
  s.access = detail::AccessKind::Float;
  s.loop = 0;
  s.t = s.loopBase = s.duration = 0;
  s.ptr = nullptr;
  s.callbacks = kNone;
  s.invDuration = 0;
  for (float& x : s.ab) x = 0;
  s.targetIndex = s.targetGen = 0;
  s.delay = 0;
  s.loops = 1;
  s.version = 0;
  s.p0 = s.p1 = 0;
  s.seed = 0;
  s.generation = gen;
  s.state = SlotState::Live;
  s.flags = kPlaying | kAutoKill;
  order_.push_back(i);
  return i;
}

// Returns kNone when there is no usable world or the target is being destroyed. Otherwise the
// caller gets a live slot and still has to fill in the end values. No property is read yet: that
// waits for Capture or ApplyFrom.
uint32_t System::Create(Prop prop, Mode mode, int comps, float seconds, const Object* target) {
  if (!Ready()) return kNone;
  if (target && target->IsDestroyPending()) {
    Log::Warning("Tweens: a tween was asked for on an object that is being destroyed; ignored");
    return kNone;
  }
  uint32_t i = NewSlot();
  Slot& s = slots_[i];
  s.prop = prop;
  s.mode = mode;
  s.comps = static_cast<uint8_t>(comps);
  s.duration = ToMicros(seconds);
  s.invDuration = s.duration > 0 ? static_cast<float>(1.0 / static_cast<double>(s.duration)) : 0.0f;
  s.loopBase = 0;
  if (target) {
    s.targetIndex = target->SlotIndex();
    s.targetGen = target->SlotGeneration();
    s.flags |= kHasTarget;
  }
  return i;
}

// Index and generation must both match a live slot, so a handle kept after its tween was killed
// yields null even when the slot now serves another tween.
Slot* System::Resolve(detail::TweenRef r) {
  if (r.generation == 0 || r.index >= slots_.Size()) return nullptr;
  Slot& s = slots_[r.index];
  return (s.generation == r.generation && s.state == SlotState::Live) ? &s : nullptr;
}

uint32_t System::NewAccessor(detail::TweenGetter get, detail::TweenSetter set) {
  uint32_t i;
  if (!freeAccessors_.empty()) {
    i = freeAccessors_.back();
    freeAccessors_.pop_back();
  } else {
    i = accessors_.Grow();
  }
  accessors_[i].get = std::move(get);
  accessors_[i].set = std::move(set);
  return i;
}

Object* System::Target(const Slot& s) {
  if (!(s.flags & kHasTarget)) return nullptr;
  Object* o = ObjectTable::Resolve(s.targetIndex, s.targetGen);
  return (o && !o->IsDestroyPending()) ? o : nullptr;
}

uint32_t System::RootOf(uint32_t idx) {
  while (links_[idx].parent != kNone) idx = links_[idx].parent;
  return idx;
}

// Leaves at most one live callback per event; an empty fn only removes. The old closure is not
// released here, because it could be the one making this call; FreeTree does that together with
// the tween.
void System::SetCallback(uint32_t idx, detail::TweenEvent ev, TweenCallback fn) {
  Slot& s = slots_[idx];
  for (uint32_t n = s.callbacks; n != kNone; n = callbacks_[n].next)
    if (!callbacks_[n].dead && callbacks_[n].event == ev) callbacks_[n].dead = true;  // may be running now
  if (!fn) return;
  uint32_t n;
  if (!freeCallbacks_.empty()) {
    n = freeCallbacks_.back();
    freeCallbacks_.pop_back();
  } else {
    n = callbacks_.Grow();
  }
  CallbackNode& cb = callbacks_[n];
  cb.fn = std::move(fn);
  cb.event = ev;
  cb.dead = false;
  cb.next = s.callbacks;
  s.callbacks = n;
  if (ev == detail::TweenEvent::Update) s.flags |= kHasUpdateCb;
  if (ev == detail::TweenEvent::Play) {
    s.flags |= kHasPlayCb;
    if (!(s.flags & kStarted)) s.flags |= kPlayPending;
  }
}

void System::SetId(uint32_t idx, std::string_view id) {
  if (id.empty()) {
    links_[idx].id = 0;
    return;
  }
  // Entry 0 of ids_ stands for no id, so the search begins at 1 and 0 also means not found.
  uint32_t found = FindId(id);
  if (found == 0) {
    ids_.emplace_back(id);
    found = static_cast<uint32_t>(ids_.size() - 1);
  }
  links_[idx].id = found;
}

uint32_t System::FindId(std::string_view id) const {
  for (size_t i = 1; i < ids_.size(); ++i)
    if (ids_[i] == id) return static_cast<uint32_t>(i);
  return 0;
}

void System::FireRaw(uint32_t idx, detail::TweenEvent ev) {
  for (uint32_t n = slots_[idx].callbacks; n != kNone; n = callbacks_[n].next) {
    CallbackNode& cb = callbacks_[n];
    if (!cb.dead && cb.event == ev) {
      cb.fn();
      return;
    }
  }
}

// Callers return at once on false, since the callback may have killed or restarted the root they
// are stepping.
bool System::Fire(const Ctx& c, uint32_t idx, detail::TweenEvent ev) {
  if (slots_[idx].callbacks != kNone) FireRaw(idx, ev);
  return Alive(c);
}

// ---- lifetime

void System::Kill(uint32_t idx, bool fireOnKill) {
  if (slots_[idx].state != SlotState::Live) return;
  // Retired before OnKill runs, so the callback already finds its handles dead and a second Kill
  // does nothing. The slot is not freed yet, which keeps the callback list readable below.
  Retire(idx);
  dead_.push_back(idx);
  orderDirty_ = true;
  if (fireOnKill) FireRaw(idx, detail::TweenEvent::Kill);
}

// Makes a tween and everything nested in it inert at once (no callbacks of the nested ones run).
void System::Retire(uint32_t idx) {
  Slot& s = slots_[idx];
  s.state = SlotState::Dead;
  // Tick's first branch tests the flags and not the state, so a dead tween must lose kPlaying.
  s.flags &= ~kPlaying;
  ++s.version;
  if (++s.generation == 0) s.generation = 1;
  for (uint32_t ch = links_[idx].firstChild; ch != kNone; ch = links_[ch].next) Retire(ch);
}

// Closures are released here and not at the moment of the kill, so what they captured lives until
// then. Call it only for retired trees and outside the walk, because the indices can be handed out
// again at once.
void System::FreeTree(uint32_t idx) {
  Slot& s = slots_[idx];
  for (uint32_t ch = links_[idx].firstChild; ch != kNone;) {
    uint32_t next = links_[ch].next;
    FreeTree(ch);
    ch = next;
  }
  for (uint32_t n = s.callbacks; n != kNone;) {
    uint32_t next = callbacks_[n].next;
    callbacks_[n].fn.Reset();
    freeCallbacks_.push_back(n);
    n = next;
  }
  if (s.prop == Prop::Accessor && s.accessor != kNone) {
    accessors_[s.accessor].get.Reset();
    accessors_[s.accessor].set.Reset();
    freeAccessors_.push_back(s.accessor);
  }
  s.callbacks = kNone;
  s.ptr = nullptr;
  links_[idx].firstChild = links_[idx].lastChild = kNone;
  s.state = SlotState::Free;
  freeSlots_.push_back(idx);
}

// Freeing and compacting belong together: a freed slot left in order_ would be listed twice once
// NewSlot reuses it, and its tween would step twice a frame.
void System::Flush() {
  if (!dead_.empty()) {
    // a slot killed twice is only listed once (Kill ignores non-live slots)
    for (uint32_t idx : dead_) FreeTree(idx);
    dead_.clear();
  }
  if (!orderDirty_) return;
  orderDirty_ = false;
  // drop dead, freed and nested entries from the update order, keeping it in creation order
  size_t w = 0;
  for (size_t r = 0; r < order_.size(); ++r) {
    const Slot& s = slots_[order_[r]];
    if (s.state == SlotState::Live && !(s.flags & kNested)) order_[w++] = order_[r];
  }
  order_.resize(w);
}

// Empties the pools without firing OnKill. Live generations move on so that handles still held
// stop resolving; dead slots had theirs moved by Retire.
void System::ShutdownAll() {
  for (uint32_t i = 0; i < slots_.Size(); ++i) {
    Slot& s = slots_[i];
    if (s.state == SlotState::Live && ++s.generation == 0) s.generation = 1;
    s.state = SlotState::Free;
    s.flags = 0;
    s.callbacks = kNone;
    s.ptr = nullptr;
  }
  for (uint32_t n = 0; n < callbacks_.Size(); ++n) callbacks_[n].fn.Reset();
  for (uint32_t n = 0; n < accessors_.Size(); ++n) {
    accessors_[n].get.Reset();
    accessors_[n].set.Reset();
  }
  freeSlots_.clear();
  for (uint32_t i = slots_.Size(); i-- > 0;) freeSlots_.push_back(i);
  freeCallbacks_.clear();
  for (uint32_t i = callbacks_.Size(); i-- > 0;) freeCallbacks_.push_back(i);
  freeAccessors_.clear();
  for (uint32_t i = accessors_.Size(); i-- > 0;) freeAccessors_.push_back(i);
  order_.clear();
  dead_.clear();
  orderDirty_ = false;
  walking_ = false;
}

// ---- the frame

void System::Tick(int64_t scaled, int64_t unscaled) {
  Flush();
  walking_ = true;
  const size_t n = order_.size();  // tweens made during the walk wait for the next frame
  constexpr size_t kAhead = 16;  // slots are reached through the order: fetch their first line early
  // order_ is read by index, because a callback that makes a tween can cause the vector to
  // reallocate.
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(&slots_[order_[i + kAhead]], 1);
    uint32_t idx = order_[i];
    Slot& s = slots_[idx];
    // A running plain lerp with no target, inside its loop: the bulk of a busy frame. (Playing implies
    // live and top-level: killing, nesting and shutting down clear it.)
    constexpr uint32_t kMask =
        kPlaying | kStarted | kBackwards | kComplete | kHasTarget | kUnscaled | kSimple | kPlayPending;
    const uint32_t f = s.flags;
    if ((f & kMask) == (kPlaying | kStarted | kSimple)) {
      // With a delay of 0.5 s and a length of 1 s, loopBase is 500000. Stepping from 900000 by
      // 16000 gives 916000, a fraction of 0.416 and, with the default ease, 0.659 of the way. A
      // step that reaches 1500000 falls through, since loop ends and completion need Goto.
      const int64_t nt = s.t + scaled;
      if (nt < s.loopBase + s.duration) {
        s.t = nt;
        const float e = FastEase(s.ease, static_cast<float>(nt - s.loopBase) * s.invDuration), g = 1.0f - e;
        if (s.prop == Prop::FloatPtr) {
          *s.ptr = s.ab[0] * g + s.ab[1] * e;
        } else if (s.comps == 1) {
          const float v = s.ab[0] * g + s.ab[1] * e;
          accessors_[s.accessor].set(&v);
        } else {
          float v[4];
          for (int c = 0; c < s.comps; ++c) v[c] = s.A(c) * g + s.B(c) * e;
          accessors_[s.accessor].set(v);
        }
        if (f & kHasUpdateCb) FireRaw(idx, detail::TweenEvent::Update);
        continue;
      }
    }
    if (s.state != SlotState::Live || (s.flags & kNested)) continue;
    Object* target = nullptr;
    if (s.flags & kHasTarget) {
      // Tested ahead of kPlaying, so a paused tween also dies with its target.
      target = Target(s);
      if (!target) {
        Kill(idx, true);
        continue;
      }
    }
    if (!(s.flags & kPlaying)) continue;
    int64_t dt = (s.flags & kUnscaled) ? unscaled : scaled;
    // The common case: a running leaf tween staying inside its current loop (or starting into it with
    // no OnStart to run). Everything else takes the general path.
    if (s.prop > Prop::Callback && !(s.flags & (kBackwards | kComplete | kPlayPending))) {
      const int64_t nt = s.t + dt;
      bool fast = true;
      if (!(s.flags & kStarted)) {
        if (nt < s.delay) {  // still waiting
          s.t = nt;
          continue;
        }
        // A first step with a callback attached, or one that jumps past the whole first loop, is
        // left to Goto. s.t is still unchanged then, so Advance adds dt only once.
        fast = s.callbacks == kNone && nt < s.delay + s.duration;
        if (fast) {
          if (!(s.flags & kCaptured)) Capture(s, target);
          s.flags |= kStarted;
          s.loop = 0;
          s.loopBase = s.delay;
        }
      }
      if (fast && nt < s.loopBase + s.duration) {
        s.t = nt;
        Apply(s, s.loop, static_cast<float>(nt - s.loopBase) * s.invDuration, target);
        if (s.flags & kHasUpdateCb) FireRaw(idx, detail::TweenEvent::Update);
        continue;
      }
    }
    Advance(idx, dt);
  }
  walking_ = false;
  Flush();
}

// Limits the step to the range 0 to Span, so a long frame lands exactly on the last value, or on 0
// when going backwards.
void System::Advance(uint32_t idx, int64_t dt) {
  Slot& s = slots_[idx];
  int64_t nt = (s.flags & kBackwards) ? std::max<int64_t>(0, s.t - dt) : std::min(Span(s), s.t + dt);
  Goto({idx, s.generation, s.version}, idx, nt);
}

// Moves tween `idx` (the root of `c` or one nested in it) to time `nt` and runs what that crosses.
// Returns false once the root is dead or was controlled by a callback (the walk stops there).
bool System::Goto(const Ctx& c, uint32_t idx, int64_t nt) {
  // This reference is used again after callbacks that may create tweens, which holds only while
  // growing the pool leaves existing slots in place.
  Slot& s = slots_[idx];
  const bool root = idx == c.root;
  const int64_t ot = s.t;
  s.t = nt;
  const bool forward = nt >= ot;

  if (nt < s.delay) {  // in the delay, or (nested) not reached yet
    // Going back over the start puts the captured start value back, and a sequence sends its
    // children to -1. Without a capture there is nothing to restore.
    if (ot >= s.delay && (s.flags & kCaptured)) {
      if (s.prop == Prop::Sequence) {
        if (!Drive(c, idx, -1)) return false;
      } else if (s.prop != Prop::Callback) {
        Object* target = Target(s);
        if ((s.flags & kHasTarget) && !target) {
          Kill(c.root, true);
          return false;
        }
        Apply(s, 0, 0.0f, target);
      }
    }
    s.flags &= ~kComplete;
    s.loop = 0;
    s.loopBase = s.delay;
    if (root && (s.flags & kBackwards) && nt == 0) {
      s.flags &= ~kPlaying;
      return Fire(c, idx, detail::TweenEvent::Rewind);
    }
    return true;
  }

  Object* target = nullptr;
  if (s.flags & kHasTarget) {
    target = Target(s);
    if (!target) {
      Kill(c.root, true);
      return false;
    }
  }
  // The start value is read only now, when the delay has passed. In a sequence this lets a second
  // move of the same node begin where the first one left it.
  if (!(s.flags & kCaptured) && !Capture(s, target)) {
    Kill(c.root, true);
    return false;
  }
  if (!(s.flags & kStarted)) {
    s.flags |= kStarted;
    if (!Fire(c, idx, detail::TweenEvent::Start)) return false;
  }
  if (s.flags & kPlayPending) {
    s.flags &= ~kPlayPending;
    if (!Fire(c, idx, detail::TweenEvent::Play)) return false;
  }

  const int64_t span = Span(s);
  bool atEnd;
  int32_t k;
  int64_t pos;
  // Landing on the end counts as the last loop: three loops of 1 s at 3000000 give k 2 and pos
  // 1000000, not k 3 and pos 0, while 2500000 gives k 2 and pos 500000 below. A zero length must
  // come here even when looping for ever, or the code below would divide by zero.
  if (s.duration == 0 || (s.loops >= 0 && nt >= span)) {
    atEnd = forward || s.duration > 0;
    k = std::max(0, s.loops - 1);
    pos = s.duration;
    if (s.duration == 0 && !forward) k = 0;  // a zero-length tween going back sits at its start
  } else {
    atEnd = false;
    int64_t local = nt - s.delay;
    k = static_cast<int32_t>(local / s.duration);
    pos = local - static_cast<int64_t>(k) * s.duration;
  }
  const int32_t oldLoop = s.loop;
  s.loop = k;
  s.loopBase = s.delay + static_cast<int64_t>(k) * s.duration;

  if (s.prop == Prop::Sequence) {
    if (!DriveSequence(c, idx, oldLoop, k, pos)) return false;
  } else if (s.prop != Prop::Callback) {
    float progress = s.duration > 0 ? static_cast<float>(pos) / static_cast<float>(s.duration) : (atEnd ? 1.0f : 0.0f);
    Apply(s, k, progress, target);
  }
  if ((s.flags & kHasUpdateCb) && !Fire(c, idx, detail::TweenEvent::Update)) return false;
  for (int32_t n = std::min(std::abs(k - oldLoop), 1000); n > 0; --n)
    if (!Fire(c, idx, detail::TweenEvent::Loop)) return false;

  if (atEnd) {
    if (!(s.flags & kComplete)) {
      s.flags |= kComplete;
      // Cleared before the callback, so a callback that starts the tween again is not undone.
      // Nested tweens skip this and the auto-kill, because their sequence needs them for rewinding
      // and further loops.
      if (root) s.flags &= ~kPlaying;
      if (!Fire(c, idx, detail::TweenEvent::Complete)) return false;
      if (root && (s.flags & kAutoKill)) {
        Kill(idx, true);
        return false;
      }
    }
    return true;
  }
  s.flags &= ~kComplete;
  if (root && (s.flags & kBackwards) && nt == 0) {
    s.flags &= ~kPlaying;
    return Fire(c, idx, detail::TweenEvent::Rewind);
  }
  return true;
}

// Turns a change of loop into timeline positions for Drive. The old loop is run to its end first,
// so its remaining children finish, and then the later loops are played; going backwards mirrors
// this. Only Yoyo is singled out, so Incremental acts like Restart here.
bool System::DriveSequence(const Ctx& c, uint32_t idx, int32_t oldLoop, int32_t k, int64_t pos) {
  Slot& s = slots_[idx];
  const int64_t d = s.duration;
  const bool yoyo = s.loopType == LoopType::Yoyo;
  auto phys = [&](int32_t loop, int64_t p) {
    int64_t w = p;
    // Unset means linear for a sequence, while FastEase takes it as OutQuad. With d 1000000 and
    // OutQuad, p 500000 becomes 750000, or 250000 on an odd Yoyo loop. The clamp holds back curves
    // that overshoot the timeline.
    if (s.ease != Ease::Unset && s.ease != Ease::Linear && d > 0) {
      float e = EaseValue(s.ease, static_cast<float>(p) / static_cast<float>(d));
      w = std::clamp<int64_t>(std::llround(static_cast<double>(e) * static_cast<double>(d)), 0, d);
    }
    return (yoyo && (loop & 1)) ? d - w : w;
  };
  if (k == oldLoop) return Drive(c, idx, phys(k, pos));
  if (k > oldLoop) {
    if (!Drive(c, idx, phys(oldLoop, d))) return false;
    for (int32_t loop = std::max(oldLoop + 1, k - 64); loop <= k; ++loop) {  // a short timeline skips old loops
      // Going to -1 makes the children take their start values again. A Yoyo loop begins where the
      // previous one ended and needs no jump.
      if (!yoyo && !Drive(c, idx, -1)) return false;
      if (!Drive(c, idx, phys(loop, loop == k ? pos : d))) return false;
    }
    return true;
  }
  if (!Drive(c, idx, phys(oldLoop, 0))) return false;
  for (int32_t loop = std::min(oldLoop - 1, k + 64); loop >= k; --loop) {
    if (!yoyo && !Drive(c, idx, d)) return false;
    if (!Drive(c, idx, phys(loop, loop == k ? pos : 0))) return false;
  }
  return true;
}

// Puts every child of sequence `idx` where timeline position p wants it: forwards in start order,
// backwards in reverse, so that of several tweens on one property the right one has the last word.
bool System::Drive(const Ctx& c, uint32_t idx, int64_t p) {
  Links& l = links_[idx];
  const bool forward = p >= l.seqPos;
  l.seqPos = p;
  for (uint32_t ch = forward ? l.firstChild : l.lastChild; ch != kNone;) {
    Slot& cs = slots_[ch];
    const Links& cl = links_[ch];
    int64_t local = p - cl.childStart;
    int64_t span = Span(cs);
    // A child starting at 500000 with a span of 1000000 gets -1 for p 200000, 300000 for p 800000
    // and 1000000 for p 2000000. One whose time stays the same is skipped, so a finished child
    // does not fire again.
    if (local < 0) local = -1;
    if (local > span) local = span;
    if (local != cs.t && !Goto(c, ch, local)) return false;
    ch = forward ? cl.next : cl.prev;
  }
  return true;
}

// ---- values

void System::Read(Slot& s, float* out, Object* target) {
  // Only node properties have a node as target (an accessor tween's target may be any object).
  auto node = [target] { return static_cast<Node*>(target); };
  Vector3 v;
  switch (s.prop) {
    case Prop::None: case Prop::Sequence: case Prop::Callback: return;
    case Prop::FloatPtr: out[0] = *s.ptr; return;
    case Prop::Accessor: {
      float c[4] = {0, 0, 0, 0};
      accessors_[s.accessor].get(c);
      if (s.access == detail::AccessKind::Alpha) {
        out[0] = c[3];
      } else {
        std::copy(c, c + 4, out);
      }
      return;
    }
    case Prop::Pos: case Prop::PosX: case Prop::PosY: case Prop::PosZ: v = node()->Position(); break;
    case Prop::LocalPos: case Prop::LocalPosX: case Prop::LocalPosY: case Prop::LocalPosZ: v = node()->LocalPosition(); break;
    case Prop::Scale: case Prop::ScaleX: case Prop::ScaleY: case Prop::ScaleZ: v = node()->LocalScale(); break;
    case Prop::Rot: case Prop::LocalRot: {
      Quaternion q = s.prop == Prop::Rot ? node()->Rotation() : node()->LocalRotation();
      out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
      return;
    }
    case Prop::Euler: v = node()->EulerAngles(); break;
    case Prop::LocalEuler: v = node()->LocalEulerAngles(); break;
  }
  switch (s.prop) {
    case Prop::PosX: case Prop::LocalPosX: case Prop::ScaleX: out[0] = v.x; break;
    case Prop::PosY: case Prop::LocalPosY: case Prop::ScaleY: out[0] = v.y; break;
    case Prop::PosZ: case Prop::LocalPosZ: case Prop::ScaleZ: out[0] = v.z; break;
    default: out[0] = v.x, out[1] = v.y, out[2] = v.z; break;
  }
}

void System::Write(Slot& s, const float* v, Object* target) {
  // Only node properties have a node as target (an accessor tween's target may be any object).
  auto node = [target] { return static_cast<Node*>(target); };
  switch (s.prop) {
    case Prop::None: case Prop::Sequence: case Prop::Callback: return;
    case Prop::FloatPtr: *s.ptr = v[0]; return;
    case Prop::Accessor: {
      Accessor& acc = accessors_[s.accessor];
      if (s.access == detail::AccessKind::Alpha) {
        // The other three channels are read fresh and written back, so a colour change made
        // elsewhere survives a fade.
        float c[4] = {0, 0, 0, 0};
        acc.get(c);
        c[3] = v[0];
        acc.set(c);
      } else {
        acc.set(v);
      }
      return;
    }
    case Prop::Pos: node()->SetPosition({v[0], v[1], v[2]}); return;
    case Prop::LocalPos: node()->SetLocalPosition({v[0], v[1], v[2]}); return;
    case Prop::Scale: node()->SetLocalScale({v[0], v[1], v[2]}); return;
    case Prop::PosX: case Prop::PosY: case Prop::PosZ: {
      // Only one axis belongs to this tween. Reading the others each time lets separate tweens on
      // x and y run on the same node.
      Vector3 p = node()->Position();
      (s.prop == Prop::PosX ? p.x : s.prop == Prop::PosY ? p.y : p.z) = v[0];
      node()->SetPosition(p);
      return;
    }
    case Prop::LocalPosX: case Prop::LocalPosY: case Prop::LocalPosZ: {
      Vector3 p = node()->LocalPosition();
      (s.prop == Prop::LocalPosX ? p.x : s.prop == Prop::LocalPosY ? p.y : p.z) = v[0];
      node()->SetLocalPosition(p);
      return;
    }
    case Prop::ScaleX: case Prop::ScaleY: case Prop::ScaleZ: {
      Vector3 p = node()->LocalScale();
      (s.prop == Prop::ScaleX ? p.x : s.prop == Prop::ScaleY ? p.y : p.z) = v[0];
      node()->SetLocalScale(p);
      return;
    }
    case Prop::Rot: node()->SetRotation({v[0], v[1], v[2], v[3]}); return;
    case Prop::LocalRot: node()->SetLocalRotation({v[0], v[1], v[2], v[3]}); return;
    case Prop::Euler: node()->SetEulerAngles({v[0], v[1], v[2]}); return;
    case Prop::LocalEuler: node()->SetLocalEulerAngles({v[0], v[1], v[2]}); return;
  }
}

// A relative rotation adds Euler angles (so it can turn beyond 360) instead of slerping.
static void RelativeRotationAsEuler(Slot& s) {
  // Has to run before Read, because prop decides what Read returns. B still holds Euler angles, so
  // a relative turn of 720 stays 720, where a quaternion would show no turn.
  if (s.mode != Mode::Slerp || !(s.flags & kRelative)) return;
  s.prop = s.prop == Prop::Rot ? Prop::Euler : Prop::LocalEuler;
  s.mode = Mode::Lerp;
  s.comps = 3;
}

// Fixes the start value, and an end value that depends on it, from what the target shows now.
// Returns false only for a node property without a node; Goto then kills the root.
bool System::Capture(Slot& s, Object* target) {
  if (s.prop == Prop::None || s.prop == Prop::Sequence || s.prop == Prop::Callback) {
    s.flags |= kCaptured;
    return true;
  }
  if (IsNodeProp(s.prop) && !target) return false;
  float cur[4] = {0, 0, 0, 0};
  RelativeRotationAsEuler(s);
  Read(s, cur, target);
  switch (s.mode) {
    case Mode::Lerp:
      for (int i = 0; i < s.comps; ++i) {
        // From 2, a relative 3 gives A 2 and B 5.
        if (s.flags & kRelative) s.B(i) += cur[i];
        s.A(i) = cur[i];
      }
      break;
    case Mode::Slerp: {
      Quaternion q = Quaternion::Euler(s.B(0), s.B(1), s.B(2));
      float d = cur[0] * q.x + cur[1] * q.y + cur[2] * q.z + cur[3] * q.w;
      // q and -q are the same rotation; the one with a non-negative dot product makes the slerp go
      // the short way round.
      if (d < 0) q = {-q.x, -q.y, -q.z, -q.w};
      s.SetA(cur);
      s.B(0) = q.x, s.B(1) = q.y, s.B(2) = q.z, s.B(3) = q.w;
      break;
    }
    case Mode::Punch:
      s.SetA(cur);
      break;
    case Mode::Shake:
      s.SetA(cur);
      s.seed = static_cast<uint32_t>(Random::NextU64() >> 16);
      break;
  }
  s.flags |= kCaptured;
  RefreshSimple(s);
  return true;
}

// Decides whether Tick's first branch may handle the tween; that branch does not turn Yoyo round,
// add Incremental steps or preserve the other channels for Alpha. The result goes stale if mode,
// loopType, prop or access changes later.
void System::RefreshSimple(Slot& s) {
  bool simple = s.mode == Mode::Lerp && s.loopType == LoopType::Restart &&
                (s.prop == Prop::FloatPtr || (s.prop == Prop::Accessor && s.access != detail::AccessKind::Alpha));
  s.flags = simple ? (s.flags | kSimple) : (s.flags & ~kSimple);
}

bool System::Apply(Slot& s, int32_t loop, float progress, Object* target) {
  // The turn comes before the ease, so the way back retraces the way out: OutQuad at 0.25 of an
  // odd loop gives the ease of 0.75, which is 0.9375.
  if (s.loopType == LoopType::Yoyo && (loop & 1)) progress = 1.0f - progress;
  float e = FastEase(s.ease, progress);
  float v[4];
  switch (s.mode) {
    case Mode::Lerp: {
      // Each finished loop adds the full distance from A to B: with A 0 and B 10, loop 2 at an
      // eased 0.5 gives e 2.5 and the value 25.
      if (s.loopType == LoopType::Incremental) e += static_cast<float>(loop);
      const float f = 1.0f - e;
      for (int i = 0; i < s.comps; ++i) v[i] = s.A(i) * f + s.B(i) * e;  // exact at both ends
      break;
    }
    case Mode::Slerp: {
      if (s.loopType == LoopType::Incremental) e += static_cast<float>(loop);
      if (e == 0.0f) {
        s.GetA(v);
        break;
      }
      if (e == 1.0f) {
        s.GetB(v);
        break;
      }
      float d = s.A(0) * s.B(0) + s.A(1) * s.B(1) + s.A(2) * s.B(2) + s.A(3) * s.B(3);
      float wa, wb;
      // Close to parallel, sn nears 0 and the division below would lose its precision, so plain
      // weights are used; normalising afterwards restores unit length.
      if (d > 0.9995f) {
        wa = 1.0f - e, wb = e;
      } else {
        float th = std::acos(std::min(d, 1.0f));
        float sn = std::sin(th);
        wa = std::sin((1.0f - e) * th) / sn;
        wb = std::sin(e * th) / sn;
      }
      float len = 0;
      for (int i = 0; i < 4; ++i) {
        v[i] = s.A(i) * wa + s.B(i) * wb;
        len += v[i] * v[i];
      }
      len = std::sqrt(len);
      for (float& x : v) x /= len;
      break;
    }
    case Mode::Punch: {
      // With p0 1, e 0.25 gives osc 1 and k 0.75, while e 0.75 gives osc -1 and k -0.25 times p1,
      // so p1 0 removes the swing to the far side. At e 1 the value is back on A; the clamp keeps
      // overshooting eases from passing that point.
      e = std::clamp(e, 0.0f, 1.0f);
      float osc = std::sin(2.0f * kPi * s.p0 * e);
      if (osc < 0) osc *= s.p1;
      float k = (1.0f - e) * osc;
      for (int i = 0; i < 3; ++i) v[i] = s.A(i) + s.B(i) * k;
      break;
    }
    case Mode::Shake: {
      e = std::clamp(e, 0.0f, 1.0f);
      // With 10 segments, e 0.42 gives x 4.2: 80 % of offset 4 and 20 % of offset 5. At e 1 the
      // cap picks segment 9 with f 1, which is offset 10, the rest position.
      int n = static_cast<int>(s.p0);
      float x = e * static_cast<float>(n);
      int seg = std::min(n - 1, static_cast<int>(x));
      float f = x - static_cast<float>(seg);
      for (int i = 0; i < 3; ++i)
        v[i] = s.A(i) + ShakeOffset(s, seg, n, i) * (1.0f - f) + ShakeOffset(s, seg + 1, n, i) * f;
      break;
    }
  }
  Write(s, v, target);
  return true;
}

// ---- controls

void System::CompleteRoot(uint32_t idx) {
  Slot& s = slots_[idx];
  ++s.version;
  // In loop 4 of an endless tween, counted from 0, loops becomes 5 and stays so.
  if (s.loops < 0) s.loops = s.loop + 1;  // ends its current loop
  s.flags &= ~kBackwards;
  if (s.flags & kComplete) {
    if (s.flags & kAutoKill) Kill(idx, true);
    return;
  }
  Goto({idx, s.generation, s.version}, idx, Span(s));
}

// Puts the start values back without firing Rewind. Whether the tween is playing is left alone,
// and so are the captured values, which makes a later run begin from the same start.
void System::ResetRoot(uint32_t idx) {
  Slot& s = slots_[idx];
  ++s.version;
  Ctx c{idx, s.generation, s.version};
  if (s.flags & kCaptured) {
    if (s.prop == Prop::Sequence) {
      if (!Drive(c, idx, -1)) return;
    } else if (s.prop != Prop::Callback) {
      Object* target = Target(s);
      if ((s.flags & kHasTarget) && !target) {
        Kill(idx, true);
        return;
      }
      Apply(s, 0, 0.0f, target);
    }
  }
  if (!Alive(c)) return;
  s.t = 0;
  s.loop = 0;
  s.loopBase = s.delay;
  s.flags &= ~(kComplete | kBackwards);
}

// Unlike ResetRoot this goes through Goto, so the events it crosses do fire.
void System::GotoRoot(uint32_t idx, int64_t t) {
  Slot& s = slots_[idx];
  ++s.version;
  Goto({idx, s.generation, s.version}, idx, std::clamp<int64_t>(t, 0, Span(s)));
}

// Runs the tween from the given value, or from the end value set at creation, to where the target
// is now. With the target at 5, a value of 2 runs from 2 to 5, and a relative 2 from 7 to 5.
void System::ApplyFrom(uint32_t idx, const TweenValue* from, bool relative) {
  Slot& s = slots_[idx];
  if (s.mode == Mode::Punch || s.mode == Mode::Shake || s.prop <= Prop::None) {
    Log::Warning("Tweens: From() does not apply to this kind of tween");
    return;
  }
  if (s.flags & (kCaptured | kStarted)) {
    Log::Warning("Tweens: From() on a tween that already started");
    return;
  }
  Object* target = Target(s);
  if (IsNodeProp(s.prop) && !target) return;
  float cur[4] = {0, 0, 0, 0};
  RelativeRotationAsEuler(s);
  Read(s, cur, target);
  float f[4];
  if (s.mode == Mode::Slerp) {
    // start: the given Euler angles (or the end given at creation); end: the rotation now
    Vector3 e = from ? Vector3{from->v[0], from->v[1], from->v[2]} : Vector3{s.B(0), s.B(1), s.B(2)};
    Quaternion now{cur[0], cur[1], cur[2], cur[3]};
    if (relative) e += now.EulerAngles();
    Quaternion q = Quaternion::Euler(e);
    float d = q.x * now.x + q.y * now.y + q.z * now.z + q.w * now.w;
    if (d < 0) now = {-now.x, -now.y, -now.z, -now.w};
    s.A(0) = q.x, s.A(1) = q.y, s.A(2) = q.z, s.A(3) = q.w;
    s.B(0) = now.x, s.B(1) = now.y, s.B(2) = now.z, s.B(3) = now.w;
    s.GetA(f);
  } else {
    for (int i = 0; i < s.comps; ++i) {
      float start = from ? from->v[i] : s.B(i);
      if (from ? relative : (s.flags & kRelative) != 0) start += cur[i];
      s.A(i) = start;
      s.B(i) = cur[i];
      f[i] = start;
    }
  }
  // Both ends are absolute by now, and kCaptured keeps a later step from reading the start again
  // and overwriting them.
  s.flags &= ~kRelative;
  s.flags |= kCaptured;
  RefreshSimple(s);
  // Written at once, so the target shows the start value during the delay too.
  Write(s, f, target);
}

// ---- sequences

void System::Insert(uint32_t seq, uint32_t child, int how, int64_t at) {
  Slot& s = slots_[seq];
  Slot& c = slots_[child];
  Links& sl = links_[seq];
  Links& cl = links_[child];
  if (c.loops < 0) {
    Log::Warning("Tweens: a tween looping for ever was put into a sequence; it runs once there");
    c.loops = 1;
  }
  const int64_t span = Span(c);
  int64_t start = 0;
  // On a 2 s sequence, appending a 1 s tween starts it at 2 s and makes the length 3 s; joining a
  // 3 s tween then starts that at 2 s as well and makes the length 5 s.
  switch (how) {
    case 0: start = s.duration; break;    // append
    case 1: start = sl.lastStart; break;  // join
    case 2: start = at; break;            // insert
    case 3:                               // prepend
      for (uint32_t ch = sl.firstChild; ch != kNone; ch = links_[ch].next) links_[ch].childStart += span;
      s.duration += span;
      start = 0;
      break;
  }
  c.flags |= kNested;
  // From here on the sequence moves the child. Its time of -1 means not reached, and the next
  // Flush drops it from order_.
  c.flags &= ~kPlaying;
  c.t = -1;
  orderDirty_ = true;
  cl.parent = seq;
  cl.childStart = start;
  // keep children sorted by start; equal starts stay in the order added (prepend goes first)
  uint32_t after = kNone;
  // With a zero span the old first child also starts at 0, and the search would put a prepended
  // one behind it.
  if (how != 3)
    for (uint32_t ch = sl.lastChild; ch != kNone; ch = links_[ch].prev)
      if (links_[ch].childStart <= start) {
        after = ch;
        break;
      }
  cl.prev = after;
  cl.next = after == kNone ? sl.firstChild : links_[after].next;
  if (cl.next != kNone) links_[cl.next].prev = child; else sl.lastChild = child;
  if (after != kNone) links_[after].next = child; else sl.firstChild = child;
  sl.lastStart = start;
  s.duration = std::max(s.duration, start + span);
  // A sequence without a target takes over the first one a child brings, so Tick also kills it
  // when that object goes, even while paused.
  if (!(s.flags & kHasTarget) && (c.flags & kHasTarget)) {
    s.targetIndex = c.targetIndex;
    s.targetGen = c.targetGen;
    s.flags |= kHasTarget;
  }
}

// Appending needs only a longer duration, since the next append starts there. Prepending moves the
// children, and lastStart with them, so that a later join still lines up with the same child.
void System::AddInterval(uint32_t seq, int64_t micros, bool prepend) {
  Links& sl = links_[seq];
  if (prepend) {
    for (uint32_t ch = sl.firstChild; ch != kNone; ch = links_[ch].next) links_[ch].childStart += micros;
    sl.lastStart += micros;
  }
  slots_[seq].duration += micros;
}

// The pool sizes include freed records; live alone counts current tweens, nested ones too, by
// scanning the whole pool.
System::Stats System::GetStats() const {
  Stats st{slots_.Size(), 0, callbacks_.Size(), accessors_.Size()};
  for (uint32_t i = 0; i < slots_.Size(); ++i)
    if (slots_[i].state == SlotState::Live) ++st.live;
  return st;
}

}  // namespace ph::tween
