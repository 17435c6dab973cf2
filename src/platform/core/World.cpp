/*
 * Advances an unscaled and a scaled microsecond clock once per step, then takes components,
 * routines and hooks through a fixed order of phases and frees queued objects last. Components sit
 * in flat lists and remember their own slots, so taking one out nulls its entry and the hole is
 * closed after the pass. Objects to destroy wait as Refs, which lets the queue skip those that are
 * already gone. The Time functions read whichever world is current, so one must exist before they
 * are called.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"

namespace ph {

World* World::current_ = nullptr;

namespace {
int64_t SteadyMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

std::vector<Node*> Scene::Roots() const {
  std::vector<Node*> v;
  for (auto& r : roots_) v.push_back(r.get());
  return v;
}

World::World(int fixedHz) : routines_(std::make_unique<RoutineScheduler>()), fixedHz_(fixedHz > 0 ? fixedHz : 60) {
  if (current_) Log::Warning("A second World was made while one exists; the new one becomes current");
  current_ = this;
  startSteady_ = SteadyMicros();
  scenes_.push_back(std::make_unique<Scene>());
  scenes_.back()->name_ = "Untitled";
  active_ = scenes_.back().get();
  scenes_.push_back(std::make_unique<Scene>());
  scenes_.back()->name_ = "DontDestroyOnLoad";
  keep_ = scenes_.back().get();
  scenes_.push_back(std::make_unique<Scene>());
  scenes_.back()->name_ = "Templates";
  // Keeps templates out of LoadedScenes and ForEachNode. DropEmptyScenes has to spare this scene
  // by pointer, because it is unloaded and may well be empty.
  scenes_.back()->loaded_ = false;
  templates_ = scenes_.back().get();
}

World::~World() {
  // Set before the hooks run, so IsShuttingDown() is already true inside them and in the node
  // callbacks that follow.
  shuttingDown_ = true;
  for (auto& fn : shutdownHooks_) fn();
  shutdownHooks_.clear();
  // Tear down with callbacks (OnDisable, OnDestroy), scene by scene, last root first.
  for (auto& s : scenes_) {
    while (!s->roots_.empty()) Lifecycle::DestroyNow(s->roots_.back().get());
  }
  // Anything queued by those callbacks has no frame left to run in.
  pendingDestroy_.clear();
  delayedDestroy_.clear();
  scenes_.clear();
  // Released only after the nodes, because Routines() dereferences this pointer and a teardown
  // callback may use it. current_ stays set until then too, so those callbacks can still read
  // Time.
  routines_.reset();
  // A newer world may have become current in the meantime and must stay so.
  if (current_ == this) current_ = nullptr;
}

World* World::Current() { return current_; }

// Measures real elapsed time, however far the stepped clocks have moved: 60 quick fixed steps at
// 60 Hz add a second to UnscaledTime but only their actual duration here.
double World::RealtimeSinceStartup() const { return static_cast<double>(SteadyMicros() - startSteady_) / 1e6; }

void World::SetFixedHz(int hz) {
  fixedHz_ = hz > 0 ? hz : 60;
  // Counting restarts from the present clock. Otherwise, after 60 frames at 60 Hz, a change to 30
  // Hz would reinterpret the old count and jump from 1000000 to 2033333 in one step.
  fixedFrames_ = 0;
  fixedBase_ = unscaledNow_;
}

void World::Step(int64_t deltaMicros) {
  int64_t newUnscaled;
  if (deltaMicros < 0) {
    ++fixedFrames_;
    // Derived from the frame count instead of adding a truncated step, so no remainder is lost: at
    // 60 Hz the clock reads 16666, 33333, 50000.
    newUnscaled = fixedBase_ + fixedFrames_ * 1000000 / fixedHz_;
  } else {
    newUnscaled = unscaledNow_ + deltaMicros;
    // An explicit delta moves the base, so a later fixed step continues from this point.
    fixedBase_ = newUnscaled;
    fixedFrames_ = 0;
  }
  unscaledDelta_ = newUnscaled - unscaledNow_;
  unscaledNow_ = newUnscaled;
  // At scale 1 the delta is copied unchanged, which keeps both clocks exact; otherwise it is
  // rounded to the nearest microsecond, so 16667 at 0.5 gives 8334. A scale of 0 freezes the
  // scaled clock.
  scaledDelta_ = timeScale_ == 1.0f ? unscaledDelta_
                                    : static_cast<int64_t>(static_cast<double>(unscaledDelta_) * timeScale_ + 0.5);
  scaledNow_ += scaledDelta_;
  ++frameCount_;

  inFrame_ = true;
  RunPhase(Phase::Input);
  phase_ = Phase::Start;
  RunStart();
  phase_ = Phase::Update;
  RunUpdate(false);
  phase_ = Phase::Routines;
  routines_->RunDue(scaledNow_, unscaledNow_, frameCount_);
  RunPhase(Phase::Routines);
  RunPhase(Phase::Tweens);
  phase_ = Phase::LateUpdate;
  RunUpdate(true);
  RunPhase(Phase::Render);
  phase_ = Phase::EndOfFrame;
  routines_->RunEndOfFrame(frameCount_);
  RunPhase(Phase::EndOfFrame);
  phase_ = Phase::Destroy;
  RunDestroys();
  RunPhase(Phase::Destroy);
  inFrame_ = false;
}

void World::StepFrames(int frames) {
  for (int i = 0; i < frames; ++i) Step();
}

void World::StepSeconds(double seconds) {
  // The target is rounded once and may be overshot by part of a frame: from clock 0 at 60 Hz, 0.01
  // s sets 10000 and a single step ends at 16666.
  int64_t until = unscaledNow_ + static_cast<int64_t>(seconds * 1e6 + 0.5);
  while (unscaledNow_ < until) Step();
}

void World::RunPhase(Phase p) {
  phase_ = p;
  // Uses an index and the live size because a hook may append and reallocate the vector. A hook
  // added for the running phase is therefore still reached in this pass.
  for (size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].phase != p || !hooks_[i].fn) continue;
    auto fn = hooks_[i].fn;  // hooks may add or remove hooks
    fn();
  }
}

World::HookId World::AddPhaseHook(Phase phase, std::function<void()> fn) {
  hooks_.push_back({++nextHook_, phase, std::move(fn)});
  return nextHook_;
}

void World::RemovePhaseHook(HookId id) {
  for (auto& h : hooks_)
    if (h.id == id) h.fn = nullptr;
  // Erasing during a frame would shift entries under the index in RunPhase, so there the hook is
  // only emptied and gets swept by a later removal made between frames.
  if (!inFrame_) std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
}

void World::AddShutdownHook(std::function<void()> fn) { shutdownHooks_.push_back(std::move(fn)); }

// ---- per-frame lists ----

void World::List(Component* c) {
  // A slot below 0 means not listed, so listing a component twice adds no second entry.
  if (!c->started_ && c->startSlot_ < 0) {
    c->startSlot_ = static_cast<int32_t>(starting_.size());
    starting_.push_back(c);
  }
  if (!c->noUpdate_ && c->updateSlot_ < 0) {
    c->updateSlot_ = static_cast<int32_t>(updating_.size());
    updating_.push_back(c);
  }
  if (!c->noLateUpdate_ && c->lateUpdateSlot_ < 0) {
    c->lateUpdateSlot_ = static_cast<int32_t>(lateUpdating_.size());
    lateUpdating_.push_back(c);
  }
}

// Nulls entries instead of erasing them, so the other components' slots stay right and a running
// pass can continue. Dropping the update part also cancels a Start still waiting in the list; that
// list needs no hole count, as RunStart empties it whole.
void World::Unlist(Component* c, bool update, bool late) {
  if (update) {
    if (c->updateSlot_ >= 0) {
      updating_[static_cast<size_t>(c->updateSlot_)] = nullptr;
      c->updateSlot_ = -1;
      ++updateHoles_;
    }
    if (c->startSlot_ >= 0) {
      starting_[static_cast<size_t>(c->startSlot_)] = nullptr;
      c->startSlot_ = -1;
    }
  }
  if (late && c->lateUpdateSlot_ >= 0) {
    lateUpdating_[static_cast<size_t>(c->lateUpdateSlot_)] = nullptr;
    c->lateUpdateSlot_ = -1;
    ++lateHoles_;
  }
}

void World::RunStart() {
  // Start may enable more components; they start in this same phase.
  while (!starting_.empty()) {
    std::vector<Component*> batch;
    batch.swap(starting_);
    // The slots pointed into the list just swapped out. They are cleared before the first Start,
    // or an Unlist from a callback would use a stale index on the new list.
    for (Component* c : batch)
      if (c) c->startSlot_ = -1;
    for (Component* c : batch) {
      // Unlist can no longer reach this batch, so a component disabled by an earlier Start is
      // caught here.
      if (!c || c->started_ || !c->enabledCalled_) continue;
      // Set before the call, so being listed again from within Start does not queue a second one.
      c->started_ = true;
      c->Start();
    }
  }
}

void World::RunUpdate(bool late) {
  auto& list = late ? lateUpdating_ : updating_;
  size_t count = list.size();  // enabled during this phase: first updated next frame
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    // A component enabled during Update is in the late list before the late pass begins; this
    // check keeps LateUpdate from running ahead of its Start.
    if (!c || !c->started_) continue;
    if (late) c->LateUpdate();
    else c->Update();
  }
  int& holes = late ? lateHoles_ : updateHoles_;
  // Closes the holes after the pass, keeping the order and rewriting slots: [A, null, B] becomes
  // [A, B], and B's slot goes from 2 to 1.
  if (holes > 0) {
    size_t w = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (!list[i]) continue;
      list[w] = list[i];
      (late ? list[w]->lateUpdateSlot_ : list[w]->updateSlot_) = static_cast<int32_t>(w);
      ++w;
    }
    list.resize(w);
    holes = 0;
  }
}

// ---- destroy ----

void World::QueueDestroy(Object* o) {
  o->destroyPending_ = true;
  pendingDestroy_.emplace_back(o);
}

void World::QueueDestroyAfter(Object* o, float seconds) {
  if (!o || o->IsDestroyPending()) return;
  // Written as a negation so that NaN also goes straight to the queue, like zero and negative
  // delays.
  if (!(seconds > 0)) {
    QueueDestroy(o);
    return;
  }
  // The cap of 1e9 seconds keeps the microsecond value well within int64. With the clock at
  // 1000000, a delay of 2.5 s falls due at 3500000.
  delayedDestroy_.push_back({Ref<Object>(o), scaledNow_ + static_cast<int64_t>(std::min(static_cast<double>(seconds), 1e9) * 1e6 + 0.5)});
}

void World::RunDestroys() {
  if (!delayedDestroy_.empty()) {
    // Due ones join the queue; the ones freed meanwhile are dropped.
    std::erase_if(delayedDestroy_, [&](const Delayed& d) {
      Object* o = d.object.Get();
      if (!o || o->IsDestroyPending()) return true;
      if (d.dueMicros > scaledNow_) return false;
      QueueDestroy(o);
      return true;
    });
  }
  // Destroy callbacks may queue more objects. Each round works on a swapped-out batch, and the
  // loop goes on until nothing is left, so those are freed in this frame too.
  while (!pendingDestroy_.empty()) {
    std::vector<Ref<Object>> batch;
    batch.swap(pendingDestroy_);
    for (auto& ref : batch) {
      Object* o = ref.Get();
      if (!o) continue;
      if (auto* n = dynamic_cast<Node*>(o)) Lifecycle::DestroyNow(n);
      else if (auto* c = dynamic_cast<Component*>(o)) Lifecycle::DestroyNow(c);
    }
  }
  DropEmptyScenes();
}

void World::DropEmptyScenes() {
  // A replaced scene stays here until its last root is gone.
  std::erase_if(scenes_, [&](auto& sc) { return !sc->loaded_ && sc->roots_.empty() && sc.get() != active_ && sc.get() != templates_;
  });
}

// ---- scenes ----

Scene* World::ReplaceActiveScene(const std::string& name) {
  Scene* old = active_;
  scenes_.push_back(std::make_unique<Scene>());
  Scene* s = scenes_.back().get();
  s->name_ = name;
  active_ = s;
  if (old) {
    // Takes the old scene out of LoadedScenes and ForEachNode at once, even while its nodes wait
    // for the end of the frame.
    old->loaded_ = false;
    std::vector<Node*> roots = old->Roots();
    if (inFrame_) {
      // Switched off at once, so nothing of the old scene (its camera, its hubs) answers while the new
      // one wakes; freed at the end of the frame.
      std::vector<Ref<Node>> refs(roots.begin(), roots.end());
      for (auto& r : refs)
        if (Node* n = r.Get()) Lifecycle::Refresh(n);
      for (auto& r : refs)
        if (Node* n = r.Get()) QueueDestroy(n);
    } else {
      for (Node* r : roots)
        if (Ref<Node>(r)) Lifecycle::DestroyNow(r);
    }
  }
  DropEmptyScenes();
  return s;
}

void World::KeepAcrossLoads(Node* node) {
  if (!node) return;
  // The whole tree moves, even when a child was passed in.
  Node* root = node->Root();
  if (root->scene_ == keep_) return;
  auto& from = root->scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](auto& u) { return u.get() == root; });
  if (it == from.end()) return;
  // Ownership is taken out first; erasing the entry while it still held the root would delete it.
  std::unique_ptr<Node> owned = std::move(*it);
  from.erase(it);
  keep_->roots_.push_back(std::move(owned));
  struct Walk {
    static void Do(Node* n, Scene* s) {
      n->scene_ = s;
      for (int i = 0; i < n->ChildCount(); ++i) Do(n->GetChild(i), s);
    }
  };
  Walk::Do(root, keep_);
}

std::vector<Scene*> World::LoadedScenes() const {
  std::vector<Scene*> v;
  for (auto& s : scenes_)
    if (s->loaded_) v.push_back(s.get());
  return v;
}

void World::ForEachNode(const std::function<bool(Node*)>& fn, bool includeInactive) const {
  struct Walk {
    static bool Do(Node* n, const std::function<bool(Node*)>& fn, bool inc) {
      // Skips this subtree but returns true, so the siblings are still visited; false ends the
      // entire walk.
      if (!inc && !n->ActiveInHierarchy()) return true;
      if (!fn(n)) return false;
      for (int i = 0; i < n->ChildCount(); ++i)
        if (!Do(n->GetChild(i), fn, inc)) return false;
      return true;
    }
  };
  for (auto& s : scenes_) {
    if (!s->loaded_) continue;
    for (size_t i = 0; i < s->roots_.size(); ++i)
      if (!Walk::Do(s->roots_[i].get(), fn, includeInactive)) return;
  }
}

namespace {
// Handles to every component, switched-off ones included: a callback may destroy others.
std::vector<Ref<Component>> AllComponents(const World& world) {
  std::vector<Ref<Component>> all;
  world.ForEachNode(
      [&](Node* n) {
        for (int i = 0; i < n->ComponentCount(); ++i) all.emplace_back(n->GetComponentAt(i));
        return true;
      },
      true);
  return all;
}
}  // namespace

void World::NotifyQuit() {
  // The list is complete before the first callback, so components added by one are not notified,
  // and those destroyed meanwhile read as null.
  for (auto& r : AllComponents(*this))
    if (Component* c = r.Get()) c->OnApplicationQuit();
}

void World::NotifyFocus(bool hasFocus) {
  if (hasFocus == hasFocus_) return;
  // Stored before the callbacks, so HasFocus() already agrees with the argument they receive.
  hasFocus_ = hasFocus;
  if (!hasFocus) ++focusLosses_;
  for (auto& r : AllComponents(*this))
    if (Component* c = r.Get()) c->OnApplicationFocus(hasFocus);
}

// ---- Time facade ----

float Time::DeltaTime() { return static_cast<float>(World::Current()->DeltaMicros()) / 1e6f; }
float Time::UnscaledDeltaTime() { return static_cast<float>(World::Current()->UnscaledDeltaMicros()) / 1e6f; }
// Running clocks are returned as double, since a float near 3600 seconds can only move in steps of
// about 0.00024.
double Time::TimeSinceStart() { return static_cast<double>(World::Current()->NowMicros()) / 1e6; }
double Time::UnscaledTime() { return static_cast<double>(World::Current()->UnscaledNowMicros()) / 1e6; }
double Time::RealtimeSinceStartup() { return World::Current()->RealtimeSinceStartup(); }
int64_t Time::FrameCount() { return World::Current()->FrameCount(); }
float Time::TimeScale() { return World::Current()->TimeScale(); }
void Time::SetTimeScale(float s) { World::Current()->SetTimeScale(s); }
int64_t Time::DeltaMicros() { return World::Current()->DeltaMicros(); }
int64_t Time::UnscaledDeltaMicros() { return World::Current()->UnscaledDeltaMicros(); }
int64_t Time::NowMicros() { return World::Current()->NowMicros(); }
int64_t Time::UnscaledNowMicros() { return World::Current()->UnscaledNowMicros(); }

}  // namespace ph
