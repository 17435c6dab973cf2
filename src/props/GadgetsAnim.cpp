// Creatures and toys that answer with their skeletal animations.
#include "platform/core/Random.h"
#include "props/Gadgets.h"
#include "rooms/AudioManager.h"

namespace {

// A reference already set wins; a found one is kept in uac, so later code can read the field. Null
// when the subtree has no armature.
ph::Armature* FindArmature(ph::Component* c, ph::Ref<ph::Armature>& uac) {
  if (!uac) uac = c->GetComponentInChildren<ph::Armature>(true);
  return uac.Get();
}

// Needs a list with at least one name, so callers test for an empty one first. It relies on the
// integer Range leaving out its upper bound: three names give 0, 1 or 2.
const std::string& Pick(const std::vector<std::string>& names) {
  return names[static_cast<size_t>(ph::Random::Range(0, static_cast<int>(names.size())))];
}

}  // namespace

// ---- PlayAnimRandom

void PlayAnimRandom::Start() {
  ph::Armature* arm = FindArmature(this, UAC);
  if (!arm) {
    ph::Log::Warning("PlayAnimRandom on " + GetNode()->Path() + ": no armature below it");
    return;
  }
  arm->onComplete.AddListener(this, &PlayAnimRandom::OnComplete);
  if (!startAnimName.empty()) arm->FadeIn(startAnimName);
  if (auto* button = GetComponent<MyCollButton>()) button->OnMouseClick.AddListener(this, &PlayAnimRandom::OnTap);
  // Comes after the idle so the frozen pose replaces it; PlayDBAmin knows the pose by its zero
  // time scale.
  if (isPause && !animNames.empty()) arm->FadeIn(animNames.front(), -1, 1, 0, "", 0);
}

void PlayAnimRandom::OnTap() {
  if (!isAnimFinished) return;
  PlayDBAmin();
}

void PlayAnimRandom::PlayDBAmin() {
  ph::Armature* arm = UAC.Get();
  if (!arm || animNames.empty()) return;
  // A frozen resting pose is not an act: the first tap may start one.
  const ph::AnimationState* now = arm->GetState(arm->LastAnimationName());
  // At rest means one of three things: no idle is named, the idle was played last, or the frozen
  // pose is on show. Otherwise the call is dropped.
  const bool resting = startAnimName.empty() || arm->LastAnimationName() == startAnimName ||
                       (isPause && now && now->TimeScale() == 0);
  if (!resting) return;
  // Taps wait until this act has completed; one refused above blocks nothing.
  isAnimFinished = false;
  if (delayTime > 0) {
    delayed_ = StartRoutine(DelayedAct(delayTime));
  } else {
    Act();
  }
}

// A pending delay, or an armature that has not reached the chosen act, has no completion to wait
// for, so the flag is freed here. While the act itself is on the armature, OnComplete is left to
// free it.
void PlayAnimRandom::OnDisable() {
  // The delayed act ends with the node; taps are taken again when it is back.
  if (delayed_.IsRunning() || (!isAnimFinished && UAC && UAC->LastAnimationName() != lastAnimName)) isAnimFinished = true;
}

ph::Routine PlayAnimRandom::DelayedAct(float seconds) {
  co_await ph::WaitForSeconds(seconds);
  Act();
}

void PlayAnimRandom::Act() {
  ph::Armature* arm = UAC.Get();
  if (!arm) return;
  if (!soundType.empty())
    AudioManager::Instances()->PlaySound(soundType[static_cast<size_t>(ph::Random::Range(0, static_cast<int>(soundType.size())))],
                                         true, false);
  // A listener may destroy this component, so it is tested before its members are used again.
  // Listeners run before the act is chosen and still see the previous lastAnimName.
  ph::Ref<PlayAnimRandom> self(this);
  onTargetAnimPlay.Invoke();
  if (!self) return;
  lastAnimName = Pick(animNames);
  arm->FadeIn(lastAnimName, -1, 1);
}

void PlayAnimRandom::PlayDBAmin(const std::string& name) {
  if (ph::Armature* arm = UAC.Get()) {
    // Recorded so OnComplete can lead back to the idle. This form plays no sound, raises no
    // onTargetAnimPlay and leaves isAnimFinished alone.
    lastAnimName = name;
    arm->FadeIn(name, -1, 1);
  }
}

void PlayAnimRandom::OnComplete(std::string name) {
  // Without an idle to return to, the armature is left as the act ended and onAnimBackPlay is not
  // raised; taps are freed either way.
  if (!startAnimName.empty() && name == lastAnimName) {
    ph::Ref<PlayAnimRandom> self(this);
    onAnimBackPlay.Invoke();
    if (!self) return;
    if (UAC) UAC->FadeIn(startAnimName, -1, 0);
  }
  isAnimFinished = true;
}

// ---- PlayAnimRandomTime

void PlayAnimRandomTime::Start() {
  ph::Armature* arm = FindArmature(this, UAC);
  if (!arm) {
    ph::Log::Warning("PlayAnimRandomTime on " + GetNode()->Path() + ": no armature below it");
    return;
  }
  arm->onComplete.AddListener(this, &PlayAnimRandomTime::OnComplete);
  if (startAnimName.empty()) startAnimName = arm->LastAnimationName();
  if (!startAnimName.empty()) arm->Play(startAnimName);
  // Set once the armature is known, so an OnEnable that comes before Start begins no acts.
  started_ = true;
  if (randomPlay) acts_ = StartRoutine(RandomActs());
}

void PlayAnimRandomTime::OnEnable() {
  if (started_ && randomPlay && UAC && !acts_.IsRunning()) acts_ = StartRoutine(RandomActs());
}

ph::Routine PlayAnimRandomTime::RandomActs() {
  // actsDone_ is a member and outlives the routine: with loopsTimes 3 and two acts done, a room
  // shown again gets one more. An act refused because another still plays counts too.
  while (loopsTimes < 0 || actsDone_ < loopsTimes) {
    co_await ph::WaitForSeconds(ph::Random::Range(delayTime1, delayTime2));
    ++actsDone_;
    PlayDBAmin();
  }
}

void PlayAnimRandomTime::PlayDBAmin() {
  ph::Armature* arm = UAC.Get();
  if (!arm || animNames.empty() || arm->LastAnimationName() != startAnimName) return;
  ph::Ref<PlayAnimRandomTime> self(this);
  onTargetAnimPlay.Invoke();
  if (!self) return;
  lastAnimName = Pick(animNames);
  arm->Play(lastAnimName, 1);
}

void PlayAnimRandomTime::PlayDBAmin(const std::string& name) {
  if (ph::Armature* arm = UAC.Get()) {
    lastAnimName = name;
    arm->Play(name, 1);
  }
}

void PlayAnimRandomTime::OnComplete(std::string name) {
  if (name != lastAnimName || name == startAnimName) return;
  ph::Ref<PlayAnimRandomTime> self(this);
  onAnimBackPlay.Invoke();
  if (!self) return;
  if (UAC) UAC->Play(startAnimName, 0);
}

// ---- PlayDBAnimFB

void PlayDBAnimFB::Start() {
  ph::Armature* arm = FindArmature(this, UAC);
  if (!arm) {
    ph::Log::Warning("PlayDBAnimFB on " + GetNode()->Path() + ": no armature below it");
    return;
  }
  arm->onComplete.AddListener(this, &PlayDBAnimFB::OnComplete);
  if (!startAnimName.empty()) arm->FadeIn(startAnimName);
  if (auto* item = GetComponent<TouchItem>()) item->MyOnTouchClick.AddListener(this, &PlayDBAnimFB::PlayDBAmin);
}

void PlayDBAnimFB::PlayDBAmin() {
  ph::Armature* arm = UAC.Get();
  if (!arm || !isPlayDone) return;
  isPlayDone = false;
  arm->StopAll();
  // Backwards on the state's own speed, so the armature's speed (and the next play) stays as it is.
  if (isForword) arm->FadeIn(animName, -1, 1);
  else arm->Play(animName, 1, -1);
  // Flipped as the play starts, so OnComplete reports the next direction: listeners get false once
  // the forward play has ended.
  isForword = !isForword;
}

void PlayDBAnimFB::OnComplete(std::string name) {
  if (name != animName || isPlayDone) return;
  // Set before the event, so a listener can start the next play at once.
  isPlayDone = true;
  onAnimFinished.Invoke(isForword);
}

// ---- Bopu_ClickChangeAnim

void Bopu_ClickChangeAnim::Start() {
  MyCollButton::Start();
  FindArmature(this, UAC);
  // A click cuts in on whatever plays now, and nothing here leads back to an idle.
  OnMouseClick.AddListener([this] {
    if (UAC && !animNames.empty()) UAC->Play(Pick(animNames));
  }, this);
}

// ---- Bopu_DragPlayAnim

void Bopu_DragPlayAnim::Start() {
  Toys::Start();
  FindArmature(this, UAC);
  MyOnTouchDown.AddListener([this] { PlayOneOf(dragAnimNames); }, this);
  MyOnTouchUp.AddListener([this] { PlayOneOf(putAnimNames); }, this);
}

void Bopu_DragPlayAnim::PlayOneOf(const std::vector<std::string>& names) {
  // An empty list leaves the present animation as it is.
  if (UAC && !names.empty()) UAC->Play(Pick(names));
}

// ---- Fix_SoundToy

void Fix_SoundToy::Start() {
  Toys::Start();
  FindArmature(this, UAC);
  MyOnTouchDown.AddListener([this] {
    if (UAC && !animName.empty()) UAC->Play(animName);
  }, this);
  MyOnTouchUp.AddListener([this] {
    if (UAC && !animName.empty()) UAC->GotoAndStopByFrame(animName, 1);
  }, this);
}

// ---- YingWu

void YingWu::Start() {
  // Follows onTargetAnimPlay, which acts started by name do not raise, so those bring no squawk.
  if (auto* acts = GetComponent<PlayAnimRandomTime>())
    acts->onTargetAnimPlay.AddListener([] { AudioManager::Instances()->PlaySound(SoundType::yingwu, true, false); },
                                       this);
}
