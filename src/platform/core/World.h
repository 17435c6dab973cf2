// The world: engine scenes, the frame loop and its phases.
//
// Frame order (the contract; World::Step is the only place that runs it):
//   1. Input        (phase hooks: input module)
//   2. Start        components enabled since the last start phase get Start
//   3. Update
//   4. Routines     scaled/real waits that are due, next-frame waits, wait-until conditions
//   5. Tweens       (phase hooks: tween module)
//   6. LateUpdate
//   7. Render       (phase hooks: render module)
//   8. EndOfFrame   end-of-frame routine waits
//   9. Destroy      delayed destroys that are due join the queue; deferred destroys: OnDisable then
//                   OnDestroy, children first freed with their parent
// Time advances before phase 1. Changes made to the tree during a phase take effect at once for the
// tree, but components enabled during a frame are first updated in the next frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Node.h"

namespace ph {

class RoutineScheduler;

// An engine scene: a named set of root nodes.
class Scene {
 public:
  const std::string& Name() const { return name_; }
  int RootCount() const { return static_cast<int>(roots_.size()); }
  Node* GetRoot(int i) const { return roots_[static_cast<size_t>(i)].get(); }
  std::vector<Node*> Roots() const;
  bool IsLoaded() const { return loaded_; }

 private:
  friend class World;
  friend class Node;
  friend class Lifecycle;
  std::string name_;
  std::vector<std::unique_ptr<Node>> roots_;
  bool loaded_ = true;
};

enum class Phase { Input, Start, Update, Routines, Tweens, LateUpdate, Render, EndOfFrame, Destroy, Count };

class World {
 public:
  // Makes this world the current one (one at a time). Fixed-step by default: every Step() advances
  // the clock by exactly 1/fixedHz seconds (integer microseconds, no drift).
  explicit World(int fixedHz = 60);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();

  // Runs one frame. deltaMicros < 0 means the fixed step.
  void Step(int64_t deltaMicros = -1);
  // Steps whole frames until at least `seconds` of unscaled time went by.
  void StepSeconds(double seconds);
  void StepFrames(int frames);
  void SetFixedHz(int hz);

  // Scenes. The active scene receives new root nodes; the keep scene holds nodes kept across loads.
  Scene* ActiveScene() const { return active_; }
  Scene* KeepScene() const { return keep_; }
  // A scene that is never loaded: its nodes are never active, found or updated (object templates).
  Scene* TemplateScene() const { return templates_; }
  // Makes a new empty scene the active one, destroying every root of the previous active scene
  // (nodes kept across loads survive).
  Scene* ReplaceActiveScene(const std::string& name);
  void KeepAcrossLoads(Node* root);
  std::vector<Scene*> LoadedScenes() const;

  // The first active and enabled component of type T in the loaded scenes, depth-first.
  template <class T>
  T* FindFirst() const;
  // Visits every node of the loaded scenes depth-first; return false from fn to stop.
  void ForEachNode(const std::function<bool(Node*)>& fn, bool includeInactive) const;

  // Hooks that other engine modules run in a phase (input, tweens, render). Called in the order added.
  using HookId = uint64_t;
  HookId AddPhaseHook(Phase phase, std::function<void()> fn);
  void RemovePhaseHook(HookId id);

  // Called once when the world is torn down, before nodes are destroyed (modules free their state).
  void AddShutdownHook(std::function<void()> fn);

  RoutineScheduler& Routines() { return *routines_; }
  // True while the world is being torn down (its destructor runs): modules refuse new work then.
  bool IsShuttingDown() const { return shuttingDown_; }
  bool InFrame() const { return inFrame_; }
  Phase CurrentPhase() const { return phase_; }

  // Clock
  int64_t NowMicros() const { return scaledNow_; }
  int64_t UnscaledNowMicros() const { return unscaledNow_; }
  int64_t DeltaMicros() const { return scaledDelta_; }
  int64_t UnscaledDeltaMicros() const { return unscaledDelta_; }
  int64_t FrameCount() const { return frameCount_; }
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  double RealtimeSinceStartup() const;

  // Sends OnApplicationQuit to every component (the program calls it before tearing down).
  void NotifyQuit();
  // Sends OnApplicationFocus to every component when the focus changes; the same state again is ignored.
  void NotifyFocus(bool hasFocus);
  bool HasFocus() const { return hasFocus_; }
  // How often the focus was lost so far (each trip to the background).
  int64_t FocusLosses() const { return focusLosses_; }

  // Internal (lifecycle bookkeeping): per-frame lists and the deferred destroy queue.
  void List(Component* c);
  void Unlist(Component* c, bool update = true, bool late = true);
  void QueueDestroy(Object* o);
  // Queues o once `seconds` of game time have gone by, whoever asked: the caller may be gone by then.
  void QueueDestroyAfter(Object* o, float seconds);
  // Objects waiting for their delayed destroy (for leak checks).
  size_t DelayedDestroyCount() const { return delayedDestroy_.size(); }

 private:
  friend class Node;
  friend class Component;
  friend class Lifecycle;
  void RunPhase(Phase p);
  void RunStart();
  void RunUpdate(bool late);
  void RunDestroys();
  void DropEmptyScenes();

  static World* current_;
  std::unique_ptr<RoutineScheduler> routines_;
  Scene* active_ = nullptr;
  Scene* keep_ = nullptr;
  Scene* templates_ = nullptr;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<Component*> starting_;
  std::vector<Component*> updating_;
  std::vector<Component*> lateUpdating_;
  int updateHoles_ = 0, lateHoles_ = 0;
  std::vector<Ref<Object>> pendingDestroy_;
  struct Delayed {
    Ref<Object> object;
    int64_t dueMicros;  // on the scaled clock
  };
  std::vector<Delayed> delayedDestroy_;
  struct Hook {
    HookId id;
    Phase phase;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks_;
  std::vector<std::function<void()>> shutdownHooks_;
  HookId nextHook_ = 0;
  bool inFrame_ = false;
  bool shuttingDown_ = false;
  Phase phase_ = Phase::Input;
  int fixedHz_ = 60;
  int64_t fixedFrames_ = 0;  // frames stepped at the fixed rate since the last rate change
  int64_t fixedBase_ = 0;    // unscaled clock when the rate was set
  int64_t scaledNow_ = 0, unscaledNow_ = 0, scaledDelta_ = 0, unscaledDelta_ = 0;
  int64_t frameCount_ = 0;
  bool hasFocus_ = true;
  int64_t focusLosses_ = 0;
  float timeScale_ = 1.0f;
  int64_t startSteady_ = 0;
};

template <class T>
T* World::FindFirst() const {
  T* found = nullptr;
  ForEachNode(
      [&](Node* n) {
        for (T* t : n->GetComponents<T>())
          if (t->Enabled()) {
            found = t;
            return false;
          }
        return true;
      },
      false);
  return found;
}

}  // namespace ph
