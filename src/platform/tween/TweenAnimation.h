// A tween placed on a node in content ("tween animation"). The tween is made when the node first
// becomes active (Awake), plays at once when autoPlay is set, and stays alive after completing unless
// autoKill is set, so it can be restarted, rewound or played backwards: through the methods below (which
// content event lists call) or by id with Tweens::RestartById / RewindById / PlayBackwardsById.
//
// Path rides the local waypoints in `path` (pathType: straight or curved), from the first to the last.
// Single-value kinds (MoveX.., ScaleX.., Fade) take endValue.x; Color takes endColor; Punch* take
// endValue as the punch, Shake* as the strength. Color, Fade and AnchorPos belong to modules that know
// sprites and UI rectangles: they register a maker with SetFactory; without one the kind logs an error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Node.h"
#include "platform/tween/PathTween.h"
#include "platform/tween/Tween.h"

namespace ph {

class TweenAnimation : public Component {
 public:
  enum class Type : uint8_t {
    Move, LocalMove, MoveX, MoveY, MoveZ, LocalMoveX, LocalMoveY, LocalMoveZ,
    Rotate, LocalRotate, Scale, ScaleX, ScaleY, ScaleZ,
    PunchPosition, PunchRotation, PunchScale, ShakePosition, ShakeRotation, ShakeScale,
    Color, Fade, AnchorPos, Path,
    Count
  };

  Type type = Type::Move;
  Vector3 endValue;
  Color endColor = Color::white();
  float duration = 1.0f;  // seconds
  float delay = 0.0f;     // seconds
  Ease ease = Ease::Unset;
  int loops = 1;  // -1: for ever
  LoopType loopType = LoopType::Restart;
  RotateMode rotateMode = RotateMode::Shortest;
  std::string id;
  bool autoPlay = true;
  bool autoKill = false;
  bool relative = false;
  bool isFrom = false;
  bool unscaled = false;
  int vibrato = 10;          // punch and shake
  float elasticity = 1.0f;   // punch
  float randomness = 90.0f;  // shake
  bool fadeOut = true;       // shake
  std::vector<Vector3> path;  // Path: local waypoints
  PathType pathType = PathType::Linear;
  Event<> onStart;
  Event<> onPlay;  // every time it plays from its start (Restart included)
  Event<> onComplete;

  // Restart makes the tween again when it is gone (auto-killed, or its kind had no maker before).
  void Restart();
  void Rewind();
  void PlayBackwards();
  void PlayForward();
  void Play();
  void Pause();
  void Complete();
  void Kill();
  // The live tween (inert once killed).
  Tween GetTween() const { return tween_; }

  // Makes the tween of a kind owned by another module (Color, Fade, AnchorPos); set once at start-up.
  using Factory = Tween (*)(TweenAnimation& anim);
  static void SetFactory(Type type, Factory make);
  static const char* TypeName(Type type);
  static bool ParseType(std::string_view name, Type& out);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Build();
  Tween tween_;
};

}  // namespace ph
