// Toys and lights that answer a tap with tweens, and the timed ones.
#include "placement/Goods.h"
#include "platform/core/Random.h"
#include "props/Gadgets.h"
#include "rooms/AudioManager.h"

namespace {
void PlayOnce(SoundType type) { AudioManager::Instances()->PlaySound(type, true, false); }
}  // namespace

// ---- Bopu_ColorLight

void Bopu_ColorLight::Start() {
  MyCollButton::Start();
  OnMouseClick.AddListener(this, &Bopu_ColorLight::Toggle);
}

// Stops the running cycle before starting another, so two never step index together.
void Bopu_ColorLight::Toggle() {
  isPlaying = !isPlaying;
  StopRoutine(cycle_);
  if (isPlaying) {
    cycle_ = StartRoutine(Cycle());
  } else {
    HideAll();
  }
}

void Bopu_ColorLight::HideAll() {
  for (auto& light : light_Objs)
    if (light) light->SetActive(false);
}

// Shows one light at a time for 0.5 s. index outlives the routine, so the next switch-on carries
// on with the following light. An empty list ends the loop at once, which also keeps the modulo
// from dividing by zero.
ph::Routine Bopu_ColorLight::Cycle() {
  while (!light_Objs.empty()) {
    HideAll();
    index = (index + 1) % static_cast<int>(light_Objs.size());
    // A missing light gives a dark half second; it is not skipped.
    if (ph::Node* light = light_Objs[static_cast<size_t>(index)].Get()) light->SetActive(true);
    co_await ph::WaitForSeconds(0.5f);
  }
}

void Bopu_ColorLight::OnDisable() {
  // The routine ends with the node; the next tap switches the lights on again.
  isPlaying = false;
  HideAll();
}

// ---- Ping

void Ping::Start() {
  MyCollButton::Start();
  ShowOnly();
  OnMouseClick.AddListener([this] {
    if (Objs.empty()) return;
    nowIndex = (nowIndex + 1) % static_cast<int>(Objs.size());
    ShowOnly();
  }, this);
}

void Ping::ShowOnly() {
  for (size_t i = 0; i < Objs.size(); ++i)
    if (Objs[i]) Objs[i]->SetActive(static_cast<int>(i) == nowIndex);
}

// ---- Fix_RobotBlink

void Fix_RobotBlink::Start() {
  if (!eye_SR) {
    ph::Log::Warning("Fix_RobotBlink on " + GetNode()->Path() + ": no eye");
    return;
  }
  openEye_Spr = eye_SR->sprite;
  // Tells OnEnable that openEye_Spr has been read; before that it would put an unset sprite on the
  // eye.
  started_ = true;
  blink_ = StartRoutine(Blinking());
}

void Fix_RobotBlink::OnEnable() {
  if (!started_ || !eye_SR || blink_.IsRunning()) return;
  eye_SR->sprite = openEye_Spr;  // switched off mid-blink: the eye opens again
  blink_ = StartRoutine(Blinking());
}

// Blinks until the routine is ended from outside. A draw of 0 skips the long pause, so the eye
// closes again 0.2 s after opening, a double blink; otherwise 2 to 4 s pass first. eye_SR is
// tested at each use because it may vanish during a wait.
ph::Routine Fix_RobotBlink::Blinking() {
  for (;;) {
    if (ph::Random::Range(0, 4) != 0) co_await ph::WaitForSeconds(ph::Random::Range(2.0f, 4.0f));
    if (eye_SR) eye_SR->sprite = closeEye_Spr;
    co_await ph::WaitForSeconds(0.2f);
    if (eye_SR) eye_SR->sprite = openEye_Spr;
    co_await ph::WaitForSeconds(0.2f);
  }
}

// ---- Telescope

void Telescope::Start() {
  if (!rotatePart && GetNode()->ChildCount() > 0) rotatePart = GetNode()->GetChild(0);
  button_ = GetComponent<MyCollButton>();
  if (button_) button_->OnMouseClick.AddListener(this, &Telescope::OnTap);
}

// Swings to 20, over to -15 and back to 0 degrees in 0.6 + 1.3 + 0.6 = 2.5 s. Taps are refused
// until the end, so swings do not overlap.
void Telescope::OnTap() {
  ph::Node* part = rotatePart.Get();
  if (!part || !button_) return;
  PlayOnce(SoundType::telescope);
  button_->canClick = false;
  mySequence = ph::Tweens::NewSequence()
                   .Append(ph::Tweens::LocalRotate(part, {0, 0, 20}, 0.6f))
                   .Append(ph::Tweens::LocalRotate(part, {0, 0, -15}, 1.3f).SetEase(ph::Ease::InOutQuad))
                   .Append(ph::Tweens::LocalRotate(part, {0, 0, 0}, 0.6f).SetEase(ph::Ease::InOutQuad))
                   .OnComplete([this] {
                     if (button_) button_->canClick = true;
                   })
                   .SetTarget(GetNode());
}

// ---- TableFootball

void TableFootball::Start() {
  if (!myCollButton) myCollButton = GetComponent<MyCollButton>();
  if (!anim) anim = GetComponentInChildren<ph::FrameAnimation>(true);
  if (myCollButton) myCollButton->OnMouseClick.AddListener(this, &TableFootball::OnTap);
}

// The first rod present gives the button back, the others just shake. Its punch ends after 1.0 to
// 1.5 s, while the rest may run up to 0.5 s longer.
void TableFootball::OnTap() {
  PlayOnce(SoundType::tableFootball);
  if (anim) anim->Play();
  myCollButton->canClick = false;
  bool waiting = false;
  for (size_t i = 0; i < rens.size(); ++i) {
    ph::Node* rod = rens[i].Get();
    if (!rod) continue;
    ph::Tween punch = ph::Tweens::PunchRotation(rod, {0, 0, ph::Random::Range(30.0f, 50.0f)}, 1.0f, 5, 1.0f)
                          .SetDelay(ph::Random::Range(0.0f, 0.5f));
    if (!waiting) {
      waiting = true;
      punch.OnComplete([this] {
        if (myCollButton) myCollButton->canClick = true;
      }).OnKill([this] {
        // A killed punch may never complete, and the button would then stay off.
        if (myCollButton) myCollButton->canClick = true;
      });
    }
  }
  if (!waiting) myCollButton->canClick = true;  // no rods: nothing to wait for
}

// ---- Ice_Fire

void Ice_Fire::Start() {
  MyCollButton::Start();
  OnMouseClick.AddListener([this] {
    ph::Node* fire = firePar.Get();
    if (!fire) return;
    // Locked for the whole sequence: 0.3 + 3.0 + 0.5 = 3.8 s.
    canClick = false;
    ph::Tweens::NewSequence()
        .Append(ph::Tweens::Scale(fire, 1.0f, 0.3f))
        .AppendInterval(3.0f)
        .Append(ph::Tweens::Scale(fire, 0.8f, 0.5f))
        .OnComplete([this] { canClick = true; })
        .SetTarget(GetNode());
  }, this);
}

// ---- Ice_Telephone

void Ice_Telephone::Start() {
  MyCollButton::Start();
  // Taken once at the start, so repeated lifts return to the same height and do not add up.
  if (phone_Handle) handleY_ = phone_Handle->LocalPosition().y;
  OnMouseClick.AddListener([this] {
    PlayOnce(SoundType::telephone);
    canClick = false;
    ph::Tweens::PunchRotation(GetNode(), {0, 0, 30}, 1.0f, 10, 1.0f).SetDelay(0.1f);
    ph::Node* handle = phone_Handle.Get();
    if (!handle) {
      // As long as the shake above: 0.1 s of delay plus 1.0 s.
      ph::Tweens::Wait(1.1f).OnComplete([this] { canClick = true; }).SetTarget(GetNode());
      return;
    }
    // The handle is up at 0.3 s, held until 0.9 s and down at 1.2 s, which is also when the button
    // works again.
    ph::Tweens::NewSequence()
        .Append(ph::Tweens::LocalMoveY(handle, handleY_ + 0.3f, 0.3f))
        .Insert(0.9f, ph::Tweens::LocalMoveY(handle, handleY_, 0.3f))
        .OnComplete([this] { canClick = true; })
        .SetTarget(GetNode());
  }, this);
}

// ---- Ins_FlowerFloot

void Ins_FlowerFloot::Start() {
  if (!myCollButton) myCollButton = GetComponent<MyCollButton>();
  ph::Node* n = GetNode();
  const float startY = n->LocalPosition().y;
  // Built once and paused; a tap replays it from the beginning. That needs SetAutoKill(false),
  // since a finished sequence would otherwise be discarded, and it leaves the kill to OnDestroy.
  // One pass takes 0.3 + 1.0 + 0.7 = 2 s, with the button off from OnPlay to OnComplete.
  bounce_ = ph::Tweens::NewSequence()
                .Append(ph::Tweens::LocalMoveY(n, downY, 0.3f))
                .Append(ph::Tweens::LocalMoveY(n, upY, 1.0f).SetEase(ph::Ease::InOutQuad))
                .Append(ph::Tweens::LocalMoveY(n, startY, 0.7f).SetEase(ph::Ease::InOutQuad))
                .SetAutoKill(false)
                .OnPlay([this] {
                  if (myCollButton) myCollButton->canClick = false;
                })
                .OnComplete([this] {
                  if (myCollButton) myCollButton->canClick = true;
                })
                .Pause();
  if (myCollButton) myCollButton->OnMouseClick.AddListener([this] { bounce_.Restart(); }, this);
}

void Ins_FlowerFloot::OnDestroy() { bounce_.Kill(); }

// ---- Sports_Yaling

void Sports_Yaling::Start() {
  // A node without Goods stays silent.
  if (auto* goods = GetComponent<Goods>())
    goods->OnFallDown.AddListener([] { PlayOnce(SoundType::yaling_FallDown); }, this);
}
