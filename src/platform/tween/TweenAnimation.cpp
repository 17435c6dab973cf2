/*
 * Turns the fields set on a component into one live tween and forwards playback calls to it. Awake
 * builds the tween and holds it back unless it should play at once; Restart builds another only
 * when the old one is gone; OnDestroy kills it. Build picks the tween by type, either directly or
 * through a maker that another module has put in a table shared by the whole program, then applies
 * the common settings and hooks up the events. A maker therefore has to be registered before the
 * first Build that needs it.
 */
#include "platform/tween/TweenAnimation.h"

#include "platform/core/Log.h"

namespace ph {

namespace {

using Type = TweenAnimation::Type;

// Indexed by the enum's number, so the order has to follow Type exactly; two swapped names would
// still compile, because only the count is checked.
constexpr const char* kTypeNames[] = {
    "Move",          "LocalMove",     "MoveX",         "MoveY",        "MoveZ",         "LocalMoveX",
    "LocalMoveY",    "LocalMoveZ",    "Rotate",        "LocalRotate",  "Scale",         "ScaleX",
    "ScaleY",        "ScaleZ",        "PunchPosition", "PunchRotation", "PunchScale",   "ShakePosition",
    "ShakeRotation", "ShakeScale",    "Color",         "Fade",         "AnchorPos",    "Path"};
static_assert(sizeof(kTypeNames) / sizeof(kTypeNames[0]) == static_cast<size_t>(Type::Count));

// Null until SetFactory fills an entry. The table needs no run-time initialisation, so a maker
// registered from another file's static initialiser is kept. Build looks here only for Color, Fade
// and AnchorPos.
TweenAnimation::Factory g_factories[static_cast<size_t>(Type::Count)] = {};

}  // namespace

void TweenAnimation::SetFactory(Type type, Factory make) {
  if (type < Type::Count) g_factories[static_cast<size_t>(type)] = make;
}

const char* TweenAnimation::TypeName(Type type) {
  return type < Type::Count ? kTypeNames[static_cast<size_t>(type)] : "";
}

// The match is exact and case-sensitive; out keeps its old value when nothing matches.
bool TweenAnimation::ParseType(std::string_view name, Type& out) {
  for (size_t i = 0; i < static_cast<size_t>(Type::Count); ++i)
    if (name == kTypeNames[i]) {
      out = static_cast<Type>(i);
      return true;
    }
  return false;
}

void TweenAnimation::Awake() {
  Build();
  // New tweens start out playing, so one is held back by pausing it straight after Build.
  if (!autoPlay) tween_.Pause();
}

// The event closures made in Build hold this, so the tween must not outlive the component.
void TweenAnimation::OnDestroy() { tween_.Kill(); }

void TweenAnimation::Build() {
  tween_.Kill();
  Node* n = GetNode();
  const Vector3 v = endValue;
  switch (type) {
    case Type::Move: tween_ = Tweens::Move(n, v, duration); break;
    case Type::LocalMove: tween_ = Tweens::LocalMove(n, v, duration); break;
    case Type::MoveX: tween_ = Tweens::MoveX(n, v.x, duration); break;
    case Type::MoveY: tween_ = Tweens::MoveY(n, v.x, duration); break;
    case Type::MoveZ: tween_ = Tweens::MoveZ(n, v.x, duration); break;
    case Type::LocalMoveX: tween_ = Tweens::LocalMoveX(n, v.x, duration); break;
    case Type::LocalMoveY: tween_ = Tweens::LocalMoveY(n, v.x, duration); break;
    case Type::LocalMoveZ: tween_ = Tweens::LocalMoveZ(n, v.x, duration); break;
    case Type::Rotate: tween_ = Tweens::Rotate(n, v, duration, rotateMode); break;
    case Type::LocalRotate: tween_ = Tweens::LocalRotate(n, v, duration, rotateMode); break;
    case Type::Scale: tween_ = Tweens::Scale(n, v, duration); break;
    case Type::ScaleX: tween_ = Tweens::ScaleX(n, v.x, duration); break;
    case Type::ScaleY: tween_ = Tweens::ScaleY(n, v.x, duration); break;
    case Type::ScaleZ: tween_ = Tweens::ScaleZ(n, v.x, duration); break;
    case Type::PunchPosition: tween_ = Tweens::PunchPosition(n, v, duration, vibrato, elasticity); break;
    case Type::PunchRotation: tween_ = Tweens::PunchRotation(n, v, duration, vibrato, elasticity); break;
    case Type::PunchScale: tween_ = Tweens::PunchScale(n, v, duration, vibrato, elasticity); break;
    case Type::ShakePosition:
      tween_ = Tweens::ShakePosition(n, v, duration, vibrato, randomness, fadeOut);
      break;
    case Type::ShakeRotation:
      tween_ = Tweens::ShakeRotation(n, v, duration, vibrato, randomness, fadeOut);
      break;
    case Type::ShakeScale: tween_ = Tweens::ShakeScale(n, v, duration, vibrato, randomness, fadeOut); break;
    case Type::Path: tween_ = Tweens::LocalPath(n, std::make_shared<TweenPath>(path, pathType), duration); break;
    case Type::Color:
    case Type::Fade:
    case Type::AnchorPos:
    case Type::Count: {
      Factory make = type < Type::Count ? g_factories[static_cast<size_t>(type)] : nullptr;
      if (!make) {
        Log::Error(std::string("TweenAnimation on ") + n->Path() + ": no maker for " + TypeName(type) + " tweens");
        // tween_ is still the killed one here, so a later Restart finds it inactive and tries
        // Build again.
        return;
      }
      tween_ = make(*this).SetTarget(n);
      break;
    }
  }
  tween_.SetEase(ease).SetLoops(loops, loopType).SetDelay(delay).SetAutoKill(autoKill).SetRelative(relative)
      .SetUnscaled(unscaled);
  if (!id.empty()) tween_.SetId(id);
  tween_.OnStart([this] { onStart.Invoke(); });
  tween_.OnPlay([this] { onPlay.Invoke(); });
  tween_.OnComplete([this] { onComplete.Invoke(); });
  // ApplyFrom in TweenSystem.cpp reads the relative flag and then clears it, so SetRelative has to
  // come first.
  if (isFrom) tween_.From();
}

void TweenAnimation::Restart() {
  if (!tween_.IsActive()) Build();
  tween_.Restart();
}

void TweenAnimation::Rewind() { tween_.Rewind(); }
void TweenAnimation::PlayBackwards() { tween_.PlayBackwards(); }
void TweenAnimation::PlayForward() { tween_.PlayForward(); }
void TweenAnimation::Play() { tween_.Play(); }
void TweenAnimation::Pause() { tween_.Pause(); }
void TweenAnimation::Complete() { tween_.Complete(); }
void TweenAnimation::Kill() { tween_.Kill(); }

}  // namespace ph
