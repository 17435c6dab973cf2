// The common draggable toy (the base of several gadgets) and the mouths of creatures and fittings
// that eat what is dropped into them.
#pragma once

#include "placement/Goods.h"
#include "placement/MoveCam.h"
#include "platform/assets/Content.h"
#include "platform/core/Routine.h"

class PlayAnimRandom;

// What every carried prop of the home does as a finger picks it up: out of its slot into the room,
// turned to tiltZ, enlarged, in front of everything, with edge scrolling on.
void LiftForDrag(Goods& g, float tiltZ, DragMoveCam* cam);
// Where the prop lies at start, for PutBackAtStart: its parent, place, scale and sorting.
void RememberStart(Goods& g);
// Back where the prop lay at start: its start parent (else the room), place, scale and sorting.
void PutBackAtStart(Goods& g);

class Toys : public Goods {
 public:
  ph::Ref<ph::Node> hand_Tf;  // the hand reached in this drag, or null
  ph::Ref<DragMoveCam> dragMoveCam;
  float DragRotateZ = 0;  // tilt in degrees while held

  Toys();

  void MouseDown();
  void OnTouchDrag() override;
  void MouseUp();
  // Back where it lay at start (parent, place, scale, sorting), then the prop's own rebuild.
  void RebuildAndInVessel() override;
  void RebuildThis();

 protected:
  void Start() override;
};

// Its node carries a slot (with onEatFood) and a collider: what it eats goes up in smoke.
class DragonMouth : public ph::Component {
 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Eat();
};

// A creature's mouth on an armature: what it eats plays its eat animation, and the crunch comes
// delayTime later, when the jaws have closed.
class DragonMouthDB : public ph::Component {
 public:
  ph::Ref<PlayAnimRandom> playAnimRandom;  // the creature's animations; the node's own when unset
  std::string eatAnimName;
  float delayTime = 0;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Eat();
  ph::Routine Crunch(float seconds);
};
