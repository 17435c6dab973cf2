// Small self-contained touch and idle components that rooms are dressed with: a dispenser, a tap
// effect, self-removing effects, draggable and tappable sprites and models, spins, pulses and fades.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "placement/TouchItem.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/assets/Content.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphic.h"
#include "shell/Enums.h"

// Moves its node straight at target_Tf, then raises onMoveFinished once.
class Move_Star : public ph::Component {
 public:
  float speed = 20;  // world units per second
  ph::Ref<ph::Node> target_Tf;
  float finishedDis = 0.1f;
  ph::Event<> onMoveFinished;

 protected:
  void Update() override;

 private:
  bool moving_ = true;
};

struct SetZPos {
  // Sets the node's world z to its world y (lower things come nearer).
  static void SetPos(ph::Node* node);
};

// Touched, it hands out a fresh prop and passes the finger on to it.
class DragToCreateSth : public TouchItem {
 public:
  ph::TemplatePtr toCreate_Obj;

 protected:
  void Start() override;

 private:
  void Create();
  ph::Ref<ph::Node> created_;
};

// Puffs an effect on each click of the MyCollButton on its node.
class ClickToCreateEffect : public ph::Component {
 public:
  ph::TemplatePtr effect;
  ph::Ref<ph::Node> createPoint;  // optional: else the click's position

 protected:
  void Start() override;

 private:
  void Puff();
};

// Smoke while the toy on its node is dragged: the particles run at 20 a second from touch-down and
// stop being made at touch-up (the last ones fade out).
class DragEffect : public ph::Component {
 public:
  ph::Ref<ph::ParticleSystem> smoke_Part;

 protected:
  void Start() override;

 private:
  void Down();
  void Up();
};

// Hides (or destroys) its node delayTime seconds after each enable.
class Effect : public ph::Component {
 public:
  bool isDestory = false;
  float delayTime = 0;

 protected:
  void OnEnable() override;
};

namespace Util {
// A sprite the primary pointer drags.
class SpriteDrag : public ph::Component {
 public:
  bool isDrag = false;
  ph::Vector2 offset;

 protected:
  void Start() override;
  void Update() override;

 private:
  ph::Ref<ph::SpriteRenderer> sr_;
};
}  // namespace Util

// A sprite pressed like a button; of overlapping ones only those with the highest order react.
class SpriteButton : public ph::Component {
 public:
  ph::Event<> MyOnClick;

 protected:
  void Start() override;
  void Update() override;

 private:
  std::vector<ph::Ref<ph::SpriteRenderer>> all_;
  ph::Ref<ph::SpriteRenderer> own_;
  int32_t MaxLayer = -10000;
};

// A model the pointer drags through its collider.
class ModelDrag : public ph::Component {
 public:
  Dimensionality dimensionality = Dimensionality::_2D;
  ph::Vector3 offset;
  bool isClick = false;

  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;

 protected:
  void Start() override;
};

// A model tapped by any finger: press and release on its node raise MyOnClick.
class ModelButton : public ph::Component {
 public:
  _Space _space = _Space::_3D;
  ph::Event<> MyOnClick;
  bool isClick = false;

 protected:
  void Awake() override;
  void Update() override;

 private:
  bool Pressed(ph::Vector2 screen) const;
  int32_t FingerID = INT_MIN;
};

// Turns its node about z while pressed or dragged (bound to UI pointer events in content).
class Rotate_Util : public ph::Component {
 public:
  void OnPress();
  void OnDragRotate();

 private:
  static constexpr float kSpeed = 500;  // degrees per second
  ph::Vector2 lastPointer_;
  bool seen_ = false;
};

// Spins about y at 100 degrees per second.
class Rotate : public ph::Component {
 protected:
  void Start() override;
  void Update() override;

 private:
  ph::Vector3 start_;
  float y_ = 0;
};

// After `scaletiem` seconds, pulses between 0.85 and 1.
class scale : public ph::Component {
 public:
  float time = 0;
  float speed = 0.6f;
  float scaletiem = 2;

 protected:
  void Update() override;

 private:
  float current_ = 1;
  bool shrinking_ = false;
};

// Turns G by 3 degrees about z every frame.
class Translate : public ph::Component {
 public:
  ph::Ref<ph::Node> G;

 protected:
  void Update() override;
};

// Fades Logo's alpha between 0.3 and 1.
class SpriteAlpha : public ph::Component {
 public:
  ph::Ref<ph::Image> Logo;
  float Speed = 0.8f;

 protected:
  void Update() override;

 private:
  float alpha_ = 0;
  bool rising_ = true;
};
