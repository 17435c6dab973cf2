// Inside of the tween module: pooled slots, the per-frame walk, sequence timelines.
// Game code includes Tween.h; only the module's own files (and its tests and benchmarks) include this.
//
// Storage: slots live in fixed-size chunks that never move (a callback may make tweens while the walk
// holds a reference to its own slot), recycled through a free list; callbacks and getter/setter pairs live
// in pools of their own. Once the pools have grown to the peak number of tweens, making, running and
// killing tweens allocates nothing.
//
// Changes made during the walk: a killed tween is inert at once (its generation moves on) but its slot,
// callbacks and place in the update order are released at the next flush (start and end of the tween
// phase); tweens made during the walk are appended to the order and first advance in the next frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/tween/Tween.h"

namespace ph {
class World;
class Object;
}  // namespace ph

namespace ph::tween {

constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr int64_t kForever = INT64_MAX / 4;

// Seconds to whole microseconds; negative and NaN give 0.
inline int64_t ToMicros(float seconds) {
  if (!(seconds > 0.0f)) return 0;
  double us = static_cast<double>(seconds) * 1e6;
  return us > 1e15 ? static_cast<int64_t>(1e15) : static_cast<int64_t>(us + 0.5);
}

// Elements never move once made; the pool grows by whole chunks.
template <class T, int ChunkBits = 10>
class StablePool {
 public:
  static constexpr uint32_t kChunk = 1u << ChunkBits;
  T& operator[](uint32_t i) { return chunks_[i >> ChunkBits][i & (kChunk - 1)]; }
  const T& operator[](uint32_t i) const { return chunks_[i >> ChunkBits][i & (kChunk - 1)]; }
  uint32_t Size() const { return size_; }
  uint32_t Grow() {
    if (size_ == chunks_.size() * kChunk) chunks_.push_back(std::make_unique<T[]>(kChunk));
    return size_++;
  }

 private:
  std::vector<std::unique_ptr<T[]>> chunks_;
  uint32_t size_ = 0;
};

enum class Prop : uint8_t {
  Sequence,
  Callback,   // a sequence's callback item
  None,       // a timer (Wait)
  FloatPtr,
  Accessor,   // getter / setter pair
  Pos, PosX, PosY, PosZ,
  LocalPos, LocalPosX, LocalPosY, LocalPosZ,
  Scale, ScaleX, ScaleY, ScaleZ,
  Rot, LocalRot,        // quaternions (shortest way)
  Euler, LocalEuler,    // Euler angles (beyond 360, relative rotations, punch and shake of rotation)
};

enum class Mode : uint8_t { Lerp, Slerp, Punch, Shake };
enum class SlotState : uint8_t { Free, Live, Dead };

enum SlotFlags : uint32_t {
  kPlaying = 1u << 0,
  kBackwards = 1u << 1,
  kCaptured = 1u << 2,   // start and end values are known
  kStarted = 1u << 3,    // OnStart ran
  kComplete = 1u << 4,
  kAutoKill = 1u << 5,
  kRelative = 1u << 6,
  kUnscaled = 1u << 7,
  kNested = 1u << 8,
  kHasTarget = 1u << 9,
  kHasUpdateCb = 1u << 10,
  kFadeOut = 1u << 11,
  kSimple = 1u << 12,
  kHasPlayCb = 1u << 13,
  kPlayPending = 1u << 14,  // OnPlay runs at the next start of the (first) loop  // a plain float / vector lerp written in place or through a setter (see RefreshSimple)
};

// Laid out so that a running float tween reads one cache line (the first); a node tween two.
struct alignas(64) Slot {
  // line 0
  uint32_t flags = 0;
  SlotState state = SlotState::Free;
  Prop prop = Prop::None;
  Mode mode = Mode::Lerp;
  Ease ease = Ease::Unset;
  LoopType loopType = LoopType::Restart;
  uint8_t comps = 1;  // floats in the start / end values
  detail::AccessKind access = detail::AccessKind::Float;
  int32_t loop = 0;         // current loop index
  int64_t t = 0;            // micros since the start, delay included; -1 in a sequence: not reached yet
  int64_t loopBase = 0;     // t at the start of the current loop
  int64_t duration = 0;     // one loop, micros
  union {
    float* ptr = nullptr;  // FloatPtr
    uint32_t accessor;     // Accessor: index into the accessor pool
  };
  uint32_t callbacks = kNone;
  float invDuration = 0;  // 1 / duration (leaves)
  // start and end values, interleaved so that the first of each sits in line 0: a0 b0 a1 b1 ...
  // start: a quaternion for Rot, the base value for punch / shake; end: the punch / shake strength.
  float ab[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  // line 1
  uint32_t targetIndex = 0, targetGen = 0;
  int64_t delay = 0;
  int32_t loops = 1;  // -1: for ever
  uint32_t generation = 0;
  uint32_t version = 0;  // bumped by controls so a walk notices that a callback moved the tween
  float p0 = 0, p1 = 0;  // punch: vibrato, elasticity; shake: segments, randomness
  uint32_t seed = 0;

  float& A(int i) { return ab[2 * i]; }
  float& B(int i) { return ab[2 * i + 1]; }
  float A(int i) const { return ab[2 * i]; }
  float B(int i) const { return ab[2 * i + 1]; }
  void SetA(const float* v) { for (int i = 0; i < 4; ++i) ab[2 * i] = v[i]; }
  void SetB(const float* v) { for (int i = 0; i < 4; ++i) ab[2 * i + 1] = v[i]; }
  void GetA(float* v) const { for (int i = 0; i < 4; ++i) v[i] = ab[2 * i]; }
  void GetB(float* v) const { for (int i = 0; i < 4; ++i) v[i] = ab[2 * i + 1]; }
};
static_assert(sizeof(Slot) == 128);

// Ids and the sequence tree, apart from the slots (the frame's walk never reads them). Same index.
struct Links {
  uint32_t id = 0;  // interned id, 0: none
  uint32_t parent = kNone, prev = kNone, next = kNone, firstChild = kNone, lastChild = kNone;
  int64_t childStart = 0;  // start within the parent sequence
  int64_t lastStart = 0;   // start of the last added child (Join)
  int64_t seqPos = -1;     // timeline position the children were last driven to
};

struct CallbackNode {
  TweenCallback fn;
  uint32_t next = kNone;
  detail::TweenEvent event = detail::TweenEvent::Start;
  bool dead = false;  // replaced; freed with the slot (it may be running right now)
};

struct Accessor {
  detail::TweenSetter set;  // first: the update only calls this one (one cache line)
  detail::TweenGetter get;
};

// Identifies the walk of one top-level tween: it stops as soon as that tween is killed or controlled.
struct Ctx {
  uint32_t root;
  uint32_t generation;
  uint32_t version;
};

class System {
 public:
  static System& Get();

  // Attaches to the current world (phase and shutdown hooks) when needed; false when there is none.
  bool Ready();

  // A fresh top-level slot, or kNone without a world.
  uint32_t Create(Prop prop, Mode mode, int comps, float seconds, const Object* target);
  Slot* Resolve(detail::TweenRef r);
  Slot& At(uint32_t i) { return slots_[i]; }
  Links& L(uint32_t i) { return links_[i]; }
  detail::TweenRef RefOf(uint32_t i) { return {i, slots_[i].generation}; }
  uint32_t NewAccessor(detail::TweenGetter get, detail::TweenSetter set);

  void SetCallback(uint32_t idx, detail::TweenEvent ev, TweenCallback fn);
  void SetId(uint32_t idx, std::string_view id);
  uint32_t FindId(std::string_view id) const;  // 0 when no tween ever had it

  void Tick(int64_t scaledMicros, int64_t unscaledMicros);

  // Controls on a top-level tween.
  void Kill(uint32_t idx, bool fireOnKill);
  void CompleteRoot(uint32_t idx);
  void ResetRoot(uint32_t idx);  // back to the start values (Restart / Rewind do the play state)
  void GotoRoot(uint32_t idx, int64_t t);
  void ApplyFrom(uint32_t idx, const TweenValue* from, bool relative);

  // Sequences
  void Insert(uint32_t seq, uint32_t child, int how, int64_t at);
  void AddInterval(uint32_t seq, int64_t micros, bool prepend);

  // Sets kSimple from the tween's kind; call after anything that changes prop, mode or loop type.
  static void RefreshSimple(Slot& s);
  // Delay plus all loops, micros; kForever when looping for ever (or too long to count).
  static int64_t Span(const Slot& s) {
    if (s.loops < 0) return kForever;
    if (s.duration > 0 && s.loops > (kForever - s.delay) / s.duration) return kForever;
    return s.delay + s.duration * static_cast<int64_t>(s.loops);
  }
  Object* Target(const Slot& s);  // the live target, or null (also when destroy is pending)
  uint32_t RootOf(uint32_t idx);

  // For each live top-level tween, in update order: fn(index, slot, links); fn may kill or make tweens.
  template <class Fn>
  void ForEachRoot(Fn fn) {
    size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
      uint32_t idx = order_[i];
      Slot& s = slots_[idx];
      if (s.state == SlotState::Live && !(s.flags & kNested)) fn(idx, s, links_[idx]);
    }
  }

  struct Stats {
    uint32_t slots, live, callbackNodes, accessors;
  };
  Stats GetStats() const;

 private:
  uint32_t NewSlot();
  void Flush();
  void FreeTree(uint32_t idx);
  void Retire(uint32_t idx);
  void ShutdownAll();
  bool Alive(const Ctx& c) const {
    const Slot& r = slots_[c.root];
    return r.state == SlotState::Live && r.generation == c.generation && r.version == c.version;
  }
  bool Fire(const Ctx& c, uint32_t idx, detail::TweenEvent ev);
  void FireRaw(uint32_t idx, detail::TweenEvent ev);
  void Advance(uint32_t idx, int64_t dt);
  bool Goto(const Ctx& c, uint32_t idx, int64_t t);
  bool DriveSequence(const Ctx& c, uint32_t idx, int32_t oldLoop, int32_t loop, int64_t pos);
  bool Drive(const Ctx& c, uint32_t idx, int64_t p);
  bool Capture(Slot& s, Object* target);
  bool Apply(Slot& s, int32_t loop, float progress, Object* target);
  void Read(Slot& s, float* out, Object* target);
  void Write(Slot& s, const float* v, Object* target);

  StablePool<Slot> slots_;
  StablePool<Links> links_;
  std::vector<uint32_t> freeSlots_;
  StablePool<CallbackNode> callbacks_;
  std::vector<uint32_t> freeCallbacks_;
  StablePool<Accessor, 8> accessors_;
  std::vector<uint32_t> freeAccessors_;
  std::vector<uint32_t> order_;  // top-level tweens in the order made (dead / nested ones until the flush)
  std::vector<uint32_t> dead_;   // killed, released at the next flush
  std::vector<std::string> ids_{std::string()};
  World* world_ = nullptr;
  World* closing_ = nullptr;  // the world whose shutdown hook ran last (see Ready)
  int64_t closingFrame_ = 0, closingNow_ = 0;
  bool walking_ = false;
  bool orderDirty_ = false;  // the order holds dead or nested entries
};

}  // namespace ph::tween
