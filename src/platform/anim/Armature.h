// Skeletal animation: an armature file (ArmatureData.h) built into nodes, and its animation states.
//
// Building (on Awake, or at SetData once awake): a child node per bone (under its parent bone), a node
// per slot under its bone with a SpriteRenderer whose sorting order is the slot's place in the file. The
// armature's node carries a SortingGroup, so the whole armature sorts as one unit by sortingLayer and
// sortingOrder. Nodes already there with the right names are reused, so a copied tree is not built twice.
// Then the start animation plays (animationName, else the file's default) with its own play count.
//
// Time: states advance in LateUpdate by the scaled frame time times timeScale, after the frame's
// updates, routines and tweens, so a Play made anywhere in a frame shows in that frame's render. A state's
// clock starts when it is played: a state made during a frame first advances in the next one. Negative
// timeScale plays backwards from the end (a state that has not advanced yet starts at its end), 0 freezes
// (a frozen state never completes). Each state also has its own time scale, given when it is played and
// multiplied with the armature's, so one transition played backwards or frozen leaves the next state at
// normal speed. Cross-fades run on the scaled frame time, whatever timeScale says.
// onComplete(name) fires once after the last play of a state, in LateUpdate after the pose is applied;
// listeners may play other animations. A state replaced, stopped or looping for ever does not complete.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/ArmatureData.h"
#include "platform/core/Event.h"
#include "platform/core/Node.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/SpriteRenderer.h"

namespace ph {

class Armature;

// One playing (or stopped, or fading) animation of an armature.
class AnimationState {
 public:
  const std::string& Name() const { return anim_->name; }
  int Layer() const { return layer_; }
  const std::string& Group() const { return group_; }
  // Seconds into the current play (0..duration).
  float Time() const { return static_cast<float>(time_) / 1e6f; }
  float Duration() const { return static_cast<float>(anim_->duration) / 1e6f; }
  // Plays asked for (0: for ever) and the one running now, counted from 0.
  int PlayTimes() const { return playTimes_; }
  int64_t CurrentPlay() const { return loop_; }
  // Blend weight 0..1 (below 1 while fading).
  float Weight() const;
  bool IsPlaying() const { return playing_ && !completed_ && !fadingOut_; }
  bool IsCompleted() const { return completed_; }
  bool IsFadingOut() const { return fadingOut_; }
  // This state's own speed (1 normal, -1 backwards, 0 frozen), times the armature's timeScale.
  float TimeScale() const { return timeScale_; }

 private:
  friend class Armature;
  const AnimationData* anim_ = nullptr;
  int layer_ = 0;
  std::string group_;
  int playTimes_ = 1;
  int64_t time_ = 0;   // microseconds into the current play
  int64_t loop_ = 0;   // plays finished
  bool playing_ = true;
  bool completed_ = false;
  bool advanced_ = false;  // has moved at least once (a fresh one may still start from its end)
  bool fadingOut_ = false;
  int64_t fadeTotal_ = 0, fadeElapsed_ = 0;  // microseconds
  float fadeFrom_ = 1;     // weight when the fade-out began
  float timeScale_ = 1;
  int64_t bornFrame_ = -1;  // frame it was made in, -1 outside a frame
  uint64_t serial_ = 0;
};

// A slot: a node under its bone with a sprite renderer, a list of displays and the one shown.
class ArmatureSlot {
 public:
  const std::string& Name() const { return data_->name; }
  Node* GetNode() const { return node_.Get(); }
  SpriteRenderer* Renderer() const { return renderer_.Get(); }
  int DisplayIndex() const { return displayIndex_; }
  // Shows display `index`; -1 (or an index outside the list) shows nothing.
  void SetDisplayIndex(int index);
  int DisplayCount() const { return static_cast<int>(displays_.size()); }
  // Replaces the picture of display `index` (in the list), e.g. a dressed-up part.
  void SetDisplay(int index, std::shared_ptr<Sprite> sprite);
  const std::shared_ptr<Sprite>& Display(int index) const;
  // Colour and alpha multiplying the picture (colour tracks of animations write it too).
  Color GetColor() const { return color_; }
  void SetColor(Color c);
  // Hidden slots draw nothing whatever their display index.
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

 private:
  friend class Armature;
  void Refresh();
  Armature* owner_ = nullptr;
  const SlotData* data_ = nullptr;
  Ref<Node> node_;
  Ref<SpriteRenderer> renderer_;
  std::vector<std::shared_ptr<Sprite>> displays_;
  int displayIndex_ = -1;
  Color color_ = Color::white();
  bool visible_ = true;
  // What animations last wrote, so a manual change sticks until a track moves on.
  uint64_t displayStateSerial_ = 0;
  int displayFromTrack_ = -2;
  bool colorAnimated_ = false;
};

class Armature : public Component {
 public:
  static constexpr float kDefaultFadeSeconds = 0.2f;

  // Played when the armature is built, with its own play count; empty: the file's default animation.
  std::string animationName;
  // Speed of every state: 1 normal, -1 backwards, 0 frozen.
  float timeScale = 1.0f;
  // Name of the animation whose last play just ended.
  Event<std::string> onComplete;

  ~Armature() override;

  // The armature file. Setting it on an awake component rebuilds (states are dropped).
  const std::shared_ptr<ArmatureData>& Data() const { return data_; }
  void SetData(std::shared_ptr<ArmatureData> data);

  // Stops every state and plays `name` from its start (its end when it runs backwards). playTimes: -1 the
  // animation's own count, 0 for ever, n times. stateTimeScale: this state's own speed. False (with a
  // log warning) for an unknown name.
  bool Play(const std::string& name, int playTimes = -1, float stateTimeScale = 1.0f);
  // Cross-fades to `name` over fadeSeconds (< 0: kDefaultFadeSeconds), fading out the states of the same
  // layer and group; other layers and groups play on, higher layers over lower ones.
  bool FadeIn(const std::string& name, float fadeSeconds = -1, int playTimes = -1, int layer = 0,
              const std::string& group = "", float stateTimeScale = 1.0f);
  // Changes the own speed of the newest state of `name` (false when there is none). A state that has
  // not moved yet and now runs backwards starts from its end.
  bool SetStateTimeScale(const std::string& name, float stateTimeScale);
  // Stops every state and poses `name` at `seconds` (clamped to its length), not playing.
  bool GotoAndStop(const std::string& name, float seconds);
  bool GotoAndStopByFrame(const std::string& name, int frame);
  // Pauses the states of `name` (or every state) where they are; the pose stays.
  void Stop(const std::string& name);
  void StopAll();
  // Whether a state is advancing (not stopped, completed or fading out); with a name, one of that name.
  bool IsPlaying() const;
  bool IsPlaying(const std::string& name) const;
  // Whether the last animation played has completed all its plays.
  bool IsCompleted() const;
  // The animation last given to Play, FadeIn or GotoAndStop (the start animation counts), or "".
  const std::string& LastAnimationName() const { return lastAnimation_; }
  bool HasAnimation(const std::string& name) const;
  std::vector<std::string> AnimationNames() const;
  // The newest state of `name`, or null; valid until the next play, stop or LateUpdate.
  const AnimationState* GetState(const std::string& name) const;
  int StateCount() const { return static_cast<int>(states_.size()); }

  // Built nodes; null for an unknown name (or before building).
  Node* Bone(const std::string& name) const;
  ArmatureSlot* Slot(const std::string& name);
  const std::vector<ArmatureSlot>& Slots() const { return slots_; }
  // Sets a slot's display index by name (false for an unknown slot).
  bool SetSlotDisplayIndex(const std::string& slot, int index);

  // Shows or hides every slot (animations go on while hidden).
  void SetVisible(bool visible);
  bool Visible() const { return visible_; }

  // Sorting of the whole armature (its SortingGroup).
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order);
  int SortingLayer() const { return sortingLayer_; }
  void SetSortingLayer(int layer);

  // Content helpers: one-argument forms for event lists.
  void PlayName(const std::string& name) { Play(name); }
  void FadeInName(const std::string& name) { FadeIn(name); }

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  friend class ArmatureSlot;
  void Build();
  void EnsureBuilt();
  AnimationState* MakeState(const AnimationData& anim, int playTimes, int layer, const std::string& group,
                            float stateTimeScale = 1.0f);
  void Advance(int64_t deltaMicros);
  void StepTime(AnimationState& s, int64_t delta, bool& completedNow) const;
  void ApplyPose();
  SortingGroup* Group();

  // Pose mixing scratch, kept so a frame allocates nothing.
  struct BoneMix {
    Vector2 t;
    float r = 0;
    Vector2 s;  // scale offset from 1
    bool touched = false;
  };
  struct SlotMix {
    Color c{0, 0, 0, 0};  // offset from the rest colour
    bool touched = false;
  };
  std::vector<BoneMix> boneMix_;
  std::vector<SlotMix> slotMix_;
  std::vector<float> boneLeft_, slotLeft_, boneSum_, slotSum_;
  std::vector<int> layers_;

  std::shared_ptr<ArmatureData> data_;
  bool built_ = false;
  bool awake_ = false;
  std::vector<Ref<Node>> bones_;
  std::vector<bool> boneTouched_;
  std::vector<ArmatureSlot> slots_;
  std::vector<std::unique_ptr<AnimationState>> states_;
  std::string lastAnimation_;
  uint64_t nextSerial_ = 0;
  bool visible_ = true;
  int sortingOrder_ = 0;
  int sortingLayer_ = 0;
  Ref<SortingGroup> group_;
};

}  // namespace ph
