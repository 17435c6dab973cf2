/*
 * Plays skeletal animations by blending weighted states into one pose on bone nodes and slot
 * sprites. Build turns the data into nodes kept in the data's bone and slot order. Play, FadeIn
 * and GotoAndStop add states; LateUpdate moves them on through Advance and StepTime, and ApplyPose
 * writes the result. Times are whole microseconds, and each bone or slot has a total weight of 1
 * to share out from the highest layer down. States point into the ArmatureData, so replacing the
 * data has to drop them. Completion listeners run after the pose is written.
 */
#include "platform/anim/Armature.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/SpriteRenderer.h"

namespace ph {
namespace {

// Returns -1 outside a frame, which Advance reads as "not born in this frame", so such a state is
// stepped without a skipped frame.
int64_t CurrentFrame() {
  World* w = World::Current();
  return w && w->InFrame() ? w->FrameCount() : -1;
}

// Searches direct children only and returns the first match. Build uses it to adopt nodes that
// already exist instead of creating duplicates.
Node* ChildNamed(Node* parent, const std::string& name) {
  for (int i = 0; i < parent->ChildCount(); ++i)
    if (parent->GetChild(i)->Name() == name) return parent->GetChild(i);
  return nullptr;
}

void SetLocal(Node* n, Vector2 pos, float rotation, Vector2 scale) {
  Vector3 p = n->LocalPosition();
  // The local z is kept, so a depth set elsewhere survives each pose.
  n->SetLocalPosition({pos.x, pos.y, p.z});
  n->SetLocalRotation(Quaternion::Euler(0, 0, rotation));
  n->SetLocalScale({scale.x, scale.y, 1});
}

}  // namespace

// ---- states ----

float AnimationState::Weight() const {
  // A zero-length fade takes effect at once and never reaches the division below.
  if (fadeTotal_ <= 0) return fadingOut_ ? 0.0f : 1.0f;
  float f = std::min(1.0f, static_cast<float>(fadeElapsed_) / static_cast<float>(fadeTotal_));
  // A fade-out starts from the weight the state had reached. One interrupted at 0.5 is at 0.375
  // after a quarter of the new fade, so the pose does not jump.
  return fadingOut_ ? fadeFrom_ * (1.0f - f) : f;
}

// ---- slots ----

void ArmatureSlot::SetDisplayIndex(int index) {
  // Any index out of range becomes -1, for which Display returns no sprite, so the slot draws
  // nothing.
  if (index < -1 || index >= DisplayCount()) index = -1;
  displayIndex_ = index;
  Refresh();
}

void ArmatureSlot::SetDisplay(int index, std::shared_ptr<Sprite> sprite) {
  if (index < 0 || index >= DisplayCount()) {
    Log::Warning("anim: slot " + Name() + " has no display " + std::to_string(index));
    return;
  }
  // Only this slot's own list changes; the shared SlotData keeps its sprites, and a later Build
  // restores them.
  displays_[static_cast<size_t>(index)] = std::move(sprite);
  Refresh();
}

const std::shared_ptr<Sprite>& ArmatureSlot::Display(int index) const {
  // The empty pointer is static because the function returns a reference, which must outlive the
  // call.
  static const std::shared_ptr<Sprite> none;
  return index >= 0 && index < DisplayCount() ? displays_[static_cast<size_t>(index)] : none;
}

void ArmatureSlot::SetColor(Color c) {
  color_ = c;
  Refresh();
}

void ArmatureSlot::SetVisible(bool visible) {
  visible_ = visible;
  Refresh();
}

void ArmatureSlot::Refresh() {
  SpriteRenderer* r = renderer_.Get();
  if (!r) return;
  r->sprite = Display(displayIndex_);
  r->color = color_;
  // A slot shows only when both it and its whole armature are visible.
  bool show = visible_ && owner_->visible_;
  if (r->Enabled() != show) r->SetEnabled(show);
}

// ---- armature ----

Armature::~Armature() = default;

void Armature::SetData(std::shared_ptr<ArmatureData> data) {
  data_ = std::move(data);
  // States hold pointers to animations inside the old data, so they must go before anything
  // advances or poses again. Before Awake only the data is stored, and building waits for Awake or
  // the first call that needs it.
  states_.clear();
  built_ = false;
  if (awake_) {
    Build();
    std::string start = !animationName.empty() ? animationName : (data_ ? data_->defaultAnimation : "");
    if (!start.empty()) Play(start);
  }
}

void Armature::Awake() {
  awake_ = true;
  EnsureBuilt();
  // A Play made before the node was first active stands; otherwise the start animation plays.
  std::string start = !animationName.empty() ? animationName : (data_ ? data_->defaultAnimation : "");
  if (states_.empty() && !start.empty()) Play(start);
}

void Armature::EnsureBuilt() {
  if (!built_) Build();
}

SortingGroup* Armature::Group() {
  // The group is looked up or added on first use and then cached; a lost one is found or added
  // again.
  SortingGroup* g = group_.Get();
  if (!g) {
    g = GetComponent<SortingGroup>();
    if (!g) g = GetNode()->AddComponent<SortingGroup>();
    group_ = g;
  }
  return g;
}

void Armature::Build() {
  built_ = true;
  bones_.clear();
  boneTouched_.clear();
  slots_.clear();
  if (!data_) return;
  Node* root = GetNode();
  SortingGroup* g = Group();
  g->sortingOrder = sortingOrder_;
  g->sortingLayer = sortingLayer_;

  for (const BoneData& b : data_->bones) {
    // Bones must be listed with parents before their children, since the parent is taken from the
    // entries already built. A negative parent index means the armature's own node.
    Node* parent = b.parent < 0 ? root : bones_[static_cast<size_t>(b.parent)].Get();
    if (!parent) parent = root;
    Node* n = ChildNamed(parent, b.name);
    if (!n) n = Node::Create(b.name, parent);
    SetLocal(n, b.position, b.rotation, b.scale);
    bones_.emplace_back(n);
  }
  boneTouched_.assign(bones_.size(), false);

  slots_.resize(data_->slots.size());
  for (size_t i = 0; i < data_->slots.size(); ++i) {
    const SlotData& sd = data_->slots[i];
    Node* bone = bones_[static_cast<size_t>(sd.bone)].Get();
    if (!bone) bone = root;
    Node* n = ChildNamed(bone, sd.name);
    if (!n) n = Node::Create(sd.name, bone);
    SetLocal(n, sd.position, sd.rotation, sd.scale);
    SpriteRenderer* r = n->GetComponent<SpriteRenderer>();
    if (!r) r = n->AddComponent<SpriteRenderer>();
    // The slot's position in the data is its draw order inside the sorting group, so later slots
    // draw over earlier ones.
    r->sortingOrder = static_cast<int>(i);
    ArmatureSlot& s = slots_[i];
    s.owner_ = this;
    s.data_ = &sd;
    s.node_ = n;
    s.renderer_ = r;
    // A copy, so SetDisplay on one armature does not affect others that share the data.
    s.displays_ = sd.displays;
    s.displayIndex_ = sd.displayIndex;
    s.color_ = sd.color;
    s.Refresh();
  }
}

AnimationState* Armature::MakeState(const AnimationData& anim, int playTimes, int layer, const std::string& group,
                                    float stateTimeScale) {
  auto s = std::make_unique<AnimationState>();
  s->anim_ = &anim;
  s->layer_ = layer;
  s->group_ = group;
  // A negative count takes the animation's own setting. StepTime completes a state only for counts
  // above 0, so 0 loops endlessly.
  s->playTimes_ = playTimes < 0 ? anim.playTimes : playTimes;
  s->bornFrame_ = CurrentFrame();
  s->serial_ = ++nextSerial_;
  s->timeScale_ = std::isfinite(stateTimeScale) ? stateTimeScale : 1.0f;
  // Backward playback starts from the end; from 0 it would run out at once.
  if (timeScale * s->timeScale_ < 0) s->time_ = anim.duration;
  states_.push_back(std::move(s));
  lastAnimation_ = anim.name;
  return states_.back().get();
}

bool Armature::Play(const std::string& name, int playTimes, float stateTimeScale) {
  EnsureBuilt();
  const AnimationData* a = data_ ? data_->FindAnimation(name) : nullptr;
  if (!a) {
    Log::Warning("anim: " + GetNode()->Path() + " has no animation \"" + name + "\"");
    return false;
  }
  // States on all layers are dropped, but only once the name is known to exist, so a wrong name
  // leaves the current animation running. Posing straight away shows the new animation without
  // waiting for LateUpdate.
  states_.clear();
  MakeState(*a, playTimes, 0, "", stateTimeScale);
  ApplyPose();
  return true;
}

bool Armature::FadeIn(const std::string& name, float fadeSeconds, int playTimes, int layer, const std::string& group,
                      float stateTimeScale) {
  EnsureBuilt();
  const AnimationData* a = data_ ? data_->FindAnimation(name) : nullptr;
  if (!a) {
    Log::Warning("anim: " + GetNode()->Path() + " has no animation \"" + name + "\"");
    return false;
  }
  // Written as a negated comparison so that NaN, like a negative value, takes the default.
  if (!(fadeSeconds >= 0)) fadeSeconds = kDefaultFadeSeconds;
  int64_t fade = static_cast<int64_t>(std::llround(static_cast<double>(fadeSeconds) * 1e6));
  for (auto& s : states_) {
    if (s->layer_ != layer || s->group_ != group || s->fadingOut_) continue;
    // Weight depends on the fade fields, so it must be read before they are overwritten. States
    // already fading out are skipped above and keep their own timing.
    s->fadeFrom_ = s->Weight();
    s->fadingOut_ = true;
    s->fadeTotal_ = fade;
    s->fadeElapsed_ = 0;
  }
  // With a fade of 0 the replaced states have weight 0 already and leave here, which makes the
  // switch immediate.
  std::erase_if(states_, [](const std::unique_ptr<AnimationState>& s) { return s->fadingOut_ && s->Weight() <= 0; });
  AnimationState* s = MakeState(*a, playTimes, layer, group, stateTimeScale);
  s->fadeTotal_ = fade;
  // With no other state to blend from there is nothing to fade.
  bool alone = true;
  for (auto& o : states_)
    if (o.get() != s && o->layer_ == layer) alone = false;
  // A total of 0 gives full weight at once; otherwise the animation would creep in from the rest
  // pose or from the layers below.
  if (alone) s->fadeTotal_ = 0;
  ApplyPose();
  return true;
}

bool Armature::GotoAndStop(const std::string& name, float seconds) {
  EnsureBuilt();
  const AnimationData* a = data_ ? data_->FindAnimation(name) : nullptr;
  if (!a) {
    Log::Warning("anim: " + GetNode()->Path() + " has no animation \"" + name + "\"");
    return false;
  }
  states_.clear();
  AnimationState* s = MakeState(*a, -1, 0, "");
  double us = std::isfinite(seconds) ? static_cast<double>(seconds) * 1e6 : 0.0;
  // Times outside the animation are held at its ends: 5 s in a 2 s animation shows the last pose.
  s->time_ = std::clamp(static_cast<int64_t>(std::llround(us)), int64_t{0}, a->duration);
  s->playing_ = false;
  // Marking the state as advanced stops the reverse-start rule from moving a requested time of 0
  // to the end when the scale is negative.
  s->advanced_ = true;
  ApplyPose();
  return true;
}

bool Armature::SetStateTimeScale(const std::string& name, float stateTimeScale) {
  AnimationState* newest = nullptr;
  // The same animation may exist several times during a cross-fade; the highest serial is the one
  // started last.
  for (auto& s : states_)
    if (s->Name() == name && (!newest || s->serial_ > newest->serial_)) newest = s.get();
  if (!newest || !std::isfinite(stateTimeScale)) return false;
  newest->timeScale_ = stateTimeScale;
  if (!newest->advanced_ && timeScale * stateTimeScale < 0 && newest->time_ == 0) newest->time_ = newest->anim_->duration;
  return true;
}

bool Armature::GotoAndStopByFrame(const std::string& name, int frame) {
  // At a rate of 24, frame 12 becomes 0.5 s. The fallback rate only keeps the division defined,
  // since GotoAndStop fails without data.
  float rate = data_ ? data_->frameRate : 24.0f;
  return GotoAndStop(name, static_cast<float>(frame) / rate);
}

void Armature::Stop(const std::string& name) {
  // A stopped state stays in the list, so it keeps holding its pose and its fade still runs.
  for (auto& s : states_)
    if (s->Name() == name) s->playing_ = false;
}

void Armature::StopAll() {
  for (auto& s : states_) s->playing_ = false;
}

bool Armature::IsPlaying() const {
  for (auto& s : states_)
    if (s->IsPlaying()) return true;
  return false;
}

bool Armature::IsPlaying(const std::string& name) const {
  for (auto& s : states_)
    if (s->Name() == name && s->IsPlaying()) return true;
  return false;
}

bool Armature::IsCompleted() const {
  // Refers to the animation started last, and is false once that state has been removed.
  const AnimationState* s = GetState(lastAnimation_);
  return s && s->IsCompleted();
}

bool Armature::HasAnimation(const std::string& name) const { return data_ && data_->FindAnimation(name); }

std::vector<std::string> Armature::AnimationNames() const {
  std::vector<std::string> out;
  if (data_)
    for (auto& a : data_->animations) out.push_back(a.name);
  return out;
}

const AnimationState* Armature::GetState(const std::string& name) const {
  // States are appended as they are made, so searching from the back finds the newest.
  for (auto it = states_.rbegin(); it != states_.rend(); ++it)
    if ((*it)->Name() == name) return it->get();
  return nullptr;
}

Node* Armature::Bone(const std::string& name) const {
  int i = data_ ? data_->FindBone(name) : -1;
  return i >= 0 && static_cast<size_t>(i) < bones_.size() ? bones_[static_cast<size_t>(i)].Get() : nullptr;
}

ArmatureSlot* Armature::Slot(const std::string& name) {
  // Builds on demand, so slots can be set up before Awake. The returned pointer refers into slots_
  // and does not survive a rebuild after SetData.
  EnsureBuilt();
  int i = data_ ? data_->FindSlot(name) : -1;
  return i >= 0 && static_cast<size_t>(i) < slots_.size() ? &slots_[static_cast<size_t>(i)] : nullptr;
}

bool Armature::SetSlotDisplayIndex(const std::string& slot, int index) {
  ArmatureSlot* s = Slot(slot);
  if (!s) {
    Log::Warning("anim: " + GetNode()->Path() + " has no slot \"" + slot + "\"");
    return false;
  }
  s->SetDisplayIndex(index);
  return true;
}

void Armature::SetVisible(bool visible) {
  visible_ = visible;
  for (auto& s : slots_) s.Refresh();
}

void Armature::SetSortingOrder(int order) {
  sortingOrder_ = order;
  // Before the build the value is only stored, and Build passes it to the group.
  if (built_ && data_) Group()->sortingOrder = order;
}

void Armature::SetSortingLayer(int layer) {
  sortingLayer_ = layer;
  if (built_ && data_) Group()->sortingLayer = layer;
}

// ---- time ----

void Armature::LateUpdate() { Advance(Time::DeltaMicros()); }

void Armature::StepTime(AnimationState& s, int64_t d, bool& completedNow) const {
  const int64_t D = s.anim_->duration;
  const int P = s.playTimes_;
  if (d == 0) return;
  if (!s.advanced_ && d < 0 && s.time_ == 0) s.time_ = D;  // timeScale turned negative after Play
  s.advanced_ = true;
  // An animation without length cannot be divided into loops. A counted one completes on its first
  // step, while an endless one just holds.
  if (D <= 0) {
    if (P > 0) {
      s.completed_ = true;
      s.loop_ = P - 1;
      completedNow = true;
    }
    return;
  }
  int64_t t = s.time_ + d;
  if (d > 0) {
    if (t < D) {
      s.time_ = t;
      return;
    }
    // With D 1000, a time of 900 and a step of 300, t is 1200: one wrap, continuing at 200. If
    // that wrap uses up the play count, the state is held at D, so the last pose stays on screen.
    int64_t wraps = t / D;
    if (P > 0 && s.loop_ + wraps >= P) {
      s.loop_ = P - 1;
      s.time_ = D;
      s.completed_ = completedNow = true;
      return;
    }
    s.loop_ += wraps;
    s.time_ = t % D;
  } else {
    if (t > 0) {
      s.time_ = t;
      return;
    }
    // The mirror case keeps the time above 0 and at most D. With D 1000 and t -200 there is one
    // wrap and the time becomes 800; t of exactly 0 also wraps, to 1000.
    int64_t wraps = (-t) / D + 1;
    if (P > 0 && s.loop_ + wraps >= P) {
      s.loop_ = P - 1;
      s.time_ = 0;
      s.completed_ = completedNow = true;
      return;
    }
    s.loop_ += wraps;
    s.time_ = t + wraps * D;
  }
}

void Armature::Advance(int64_t dt) {
  if (!data_ || states_.empty()) return;
  const int64_t frame = CurrentFrame();
  std::vector<std::string> completed;
  for (auto& sp : states_) {
    AnimationState& s = *sp;
    const double scale = static_cast<double>(timeScale) * static_cast<double>(s.timeScale_);
    // A state made in this frame has already been posed at its start, so its first step waits for
    // the next frame. The start is still moved to the end if the scale turned negative meanwhile.
    if (s.bornFrame_ >= 0 && s.bornFrame_ == frame) {
      if (!s.advanced_ && scale < 0 && s.time_ == 0) s.time_ = s.anim_->duration;
      continue;
    }
    // Fades run on unscaled time, so slow or reversed playback does not change their length.
    if (s.fadeTotal_ > 0 && s.fadeElapsed_ < s.fadeTotal_) s.fadeElapsed_ = std::min(s.fadeTotal_, s.fadeElapsed_ + std::max<int64_t>(dt, 0));
    // A state that is fading out keeps its last time and loses only weight.
    if (s.fadingOut_ || !s.playing_ || s.completed_) continue;
    bool done = false;
    StepTime(s, static_cast<int64_t>(std::llround(static_cast<double>(dt) * scale)), done);
    if (done) completed.push_back(s.Name());
  }
  std::erase_if(states_, [](const std::unique_ptr<AnimationState>& s) { return s->fadingOut_ && s->Weight() <= 0; });
  ApplyPose();
  // Listeners may play, stop or destroy: the names were copied first.
  for (const std::string& name : completed) onComplete.Invoke(name);
}

// ---- pose ----

void Armature::ApplyPose() {
  if (!data_ || !built_) return;
  const size_t nb = bones_.size(), ns = slots_.size();
  std::vector<BoneMix>& bm = boneMix_;
  std::vector<SlotMix>& sm = slotMix_;
  // The work arrays are members, so their memory is reused from frame to frame; each pass has to
  // reset them.
  bm.assign(nb, BoneMix{});
  sm.assign(ns, SlotMix{});
  boneLeft_.assign(nb, 1.0f);
  slotLeft_.assign(ns, 1.0f);
  boneSum_.resize(nb);
  slotSum_.resize(ns);
  std::vector<float>& boneLeft = boneLeft_;
  std::vector<float>& slotLeft = slotLeft_;
  std::vector<float>& boneSum = boneSum_;
  std::vector<float>& slotSum = slotSum_;

  // Layers from the top down: each takes what weight the layers above left over.
  std::vector<int>& layers = layers_;
  layers.clear();
  for (auto& s : states_) layers.push_back(s->layer_);
  std::sort(layers.begin(), layers.end(), std::greater<int>());
  layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
  for (int layer : layers) {
    std::fill(boneSum.begin(), boneSum.end(), 0.0f);
    std::fill(slotSum.begin(), slotSum.end(), 0.0f);
    // Sums are needed before any share can be computed, hence two passes over the layer's states.
    for (auto& s : states_) {
      if (s->layer_ != layer) continue;
      float w = s->Weight();
      for (auto& bt : s->anim_->boneTracks) boneSum[static_cast<size_t>(bt.bone)] += w;
      for (auto& st : s->anim_->slotTracks)
        if (!st.color.Empty()) slotSum[static_cast<size_t>(st.slot)] += w;
    }
    for (auto& sp : states_) {
      const AnimationState& s = *sp;
      if (s.layer_ != layer) continue;
      const float w = s.Weight();
      for (auto& bt : s.anim_->boneTracks) {
        size_t b = static_cast<size_t>(bt.bone);
        BoneMix& m = bm[b];
        m.touched = true;
        float sum = boneSum[b];
        // Weights are scaled down only when they exceed what is left. Weights 0.6 and 0.8 on the
        // top layer become about 0.43 and 0.57; if a top layer uses 0.25, a full-weight state
        // below gets 0.75. Weight that no state claims leaves the bone closer to rest.
        float k = sum > boneLeft[b] && sum > 0 ? w * boneLeft[b] / sum : w;
        if (!bt.translate.Empty()) m.t += bt.translate.Sample(s.time_) * k;
        if (!bt.rotate.Empty()) m.r += bt.rotate.Sample(s.time_) * k;
        // Scale is mixed as its distance from 1: a key of 1.2 at share 0.5 adds 0.1, so the rest
        // scale is multiplied by 1.1.
        if (!bt.scale.Empty()) m.s += (bt.scale.Sample(s.time_) - Vector2{1, 1}) * k;
      }
      for (auto& st : s.anim_->slotTracks) {
        if (st.color.Empty()) continue;
        size_t i = static_cast<size_t>(st.slot);
        SlotMix& m = sm[i];
        m.touched = true;
        float sum = slotSum[i];
        float k = sum > slotLeft[i] && sum > 0 ? w * slotLeft[i] / sum : w;
        Color rest = data_->slots[i].color, c = st.color.Sample(s.time_);
        // Colour keys are absolute, so the difference from the slot's rest colour is mixed and the
        // rest is added back when the result is written.
        m.c = {m.c.r + (c.r - rest.r) * k, m.c.g + (c.g - rest.g) * k, m.c.b + (c.b - rest.b) * k,
               m.c.a + (c.a - rest.a) * k};
      }
    }
    for (size_t b = 0; b < nb; ++b) boneLeft[b] -= std::min(boneLeft[b], boneSum[b]);
    for (size_t i = 0; i < ns; ++i) slotLeft[i] -= std::min(slotLeft[i], slotSum[i]);
  }

  // Bones an animation moves get the mix; ones no longer moved go back to rest once, then are left alone.
  for (size_t b = 0; b < nb; ++b) {
    Node* n = bones_[b].Get();
    if (!n || (!bm[b].touched && !boneTouched_[b])) continue;
    const BoneData& rest = data_->bones[b];
    Vector2 scale{rest.scale.x * (1 + bm[b].s.x), rest.scale.y * (1 + bm[b].s.y)};
    SetLocal(n, rest.position + bm[b].t, rest.rotation + bm[b].r, scale);
    boneTouched_[b] = bm[b].touched;
  }
  for (size_t i = 0; i < ns; ++i) {
    ArmatureSlot& slot = slots_[i];
    // Slots without a colour track keep whatever SetColor gave them, apart from one return to rest
    // after an animation lets go.
    if (sm[i].touched || slot.colorAnimated_) {
      Color rest = data_->slots[i].color;
      auto ch = [](float v) { return Mathf::Clamp01(v); };
      slot.color_ = {ch(rest.r + sm[i].c.r), ch(rest.g + sm[i].c.g), ch(rest.b + sm[i].c.b), ch(rest.a + sm[i].c.a)};
      slot.colorAnimated_ = sm[i].touched;
    }
    // Display: from the top layer's newest state with a display track (fading-out ones last).
    const AnimationState* pick = nullptr;
    const anim::SlotTrack* track = nullptr;
    // Displays cannot be blended, so one state wins. Within a state the first matching track
    // stays, because a state is never better than itself.
    auto better = [](const AnimationState* a, const AnimationState* b) {
      if (!b) return true;
      if (a->layer_ != b->layer_) return a->layer_ > b->layer_;
      if (a->fadingOut_ != b->fadingOut_) return !a->fadingOut_;
      return a->serial_ > b->serial_;
    };
    for (auto& sp : states_)
      for (auto& st : sp->anim_->slotTracks)
        if (static_cast<size_t>(st.slot) == i && !st.display.empty() && better(sp.get(), pick)) {
          pick = sp.get();
          track = &st;
        }
    if (pick) {
      int index = track->DisplayAt(pick->time_);
      // Written when the track moves on (or another state takes over), so a manual change sticks meanwhile.
      if (pick->serial_ != slot.displayStateSerial_ || index != slot.displayFromTrack_) {
        slot.displayStateSerial_ = pick->serial_;
        slot.displayFromTrack_ = index;
        slot.displayIndex_ = index;
      }
    }
    slot.Refresh();
  }
}

// ---- content ----

namespace {
// The constant exists for its initialiser, which registers the armature loaders during static
// initialisation.
[[maybe_unused]] const bool kArmaturesLoadable = (RegisterArmatureAssets(), true);
}  // namespace

PH_COMPONENT(Armature) {
  // Bound through the setter, so assigning data also drops the old states and rebuilds once awake.
  Property("armature", &Armature::Data, &Armature::SetData);
  Field("animationName", &Armature::animationName);
  Field("timeScale", &Armature::timeScale);
  Property("sortingOrder", &Armature::SortingOrder, &Armature::SetSortingOrder);
  Property("sortingLayer", &Armature::SortingLayer, &Armature::SetSortingLayer);
  Field("onComplete", &Armature::onComplete);
  Method("Play", &Armature::PlayName);
  Method("FadeIn", &Armature::FadeInName);
  Method("StopAll", &Armature::StopAll);
  Method("SetVisible", &Armature::SetVisible);
}

}  // namespace ph
