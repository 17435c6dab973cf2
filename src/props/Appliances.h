// The props that hold, pour and heat: cups, a kettle and a coffee machine that fill empty cups, pouring
// cans that act on what lies under their spout, a stove whose flame makes pots steam, an oven, slots
// that show an effect or turn what they hold, a tap with a growing puddle, and a floor puddle a mop
// wipes away. Each reacts to touch, a tap or its slot's child-added and child-removed lists.
#pragma once

#include <string>
#include <vector>

#include "placement/Goods.h"
#include "placement/MoveCam.h"
#include "placement/MyCollButton.h"
#include "placement/MyTitle.h"
#include "platform/assets/Content.h"
#include "platform/core/Routine.h"
#include "props/HomeSounds.h"
#include "props/Toys.h"
#include "shell/EventLists.h"

namespace ph {
class SpriteRenderer;
}

// A cup characters drink from; full while its child "water" or "coffee" is shown.
class Cup : public Goods {
 public:
  ph::Ref<ph::Node> hand_Tf;
  ph::Ref<DragMoveCam> dragMoveCam;
  ph::TemplatePtr foodEffect;  // "Effect/Smoke_Food"
  bool isEmpty = false;

  Cup();

  virtual void ChangeEmpty();
  void RebuildThis();
  void MouseDown();
  void OnTouchDrag() override;
  void MouseUp();
  // Back where it lay at start; it stays empty.
  void RebuildAndInVessel() override;

 protected:
  void Start() override;
};

// Fills the empty cup that stays under its spout across two checks, while it is held.
class Kettle : public ph::Component {
 public:
  std::string waterName = "water";
  std::vector<FoodEnum> foodEnums{FoodEnum::water};
  ph::Ref<ph::Node> effect;                // "Waterdrops"
  ph::Ref<ph::ColliderBase> water_Coll;    // the collider of "WaterColl"
  bool canAddWater = false;

  ph::Routine AddWater();

 protected:
  void Start() override;

 private:
  void Down();
  void Up();
  ph::RoutineHandle pour_;
};

// A pouring can: what lies under its spout receives onHitIn every 0.5 s from the second check on.
class Topple : public ph::Component {
 public:
  float DragRotate_Z = 45;
  std::vector<FoodEnum> hitEnum{FoodEnum::water};
  OnHitIn onHitIn;
  ph::Ref<ph::Node> effect;
  ph::Ref<ph::ColliderBase> toHit_Coll;  // "HitColl"
  bool canAddWater = false;
  ph::Tween rotate_Tween;
  ph::Ref<ph::ColliderBase> hitColl;  // the target found at the last check
  LoopingSound sourceItem;

  ph::Routine AddWater();

 protected:
  void Start() override;

 private:
  void Down();
  void Up();
  ph::Node* TiltNode() const;  // the effect's parent
  ph::RoutineHandle pour_;
};

// A pouring can whose targets are slots of the listed kinds.
class Topple_Goods : public ph::Component {
 public:
  ph::Ref<ph::Node> rotate_Tf;
  float DragRotate_Z = 45;
  float detectionTimer = 0.5f;
  std::vector<_MyTitleEnum> hitEnum;
  OnHitIn onHitIn;
  ph::Ref<ph::Node> effect;
  ph::Ref<ph::ColliderBase> toHit_Coll;
  bool canAddWater = false;
  ph::Tween rotate_Tween;
  ph::Ref<ph::ColliderBase> hitColl;

  ph::Routine AddWater();

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Down();
  void Up();
  bool ownCollider_ = false;  // the node's own collider pours, and is never switched off
  ph::RoutineHandle pour_;
};

// A pot's steam over what it holds.
class Dining_Guo : public ph::Component {
 public:
  ph::Ref<Vessel> vessel;  // the pot's content slot

  // item null: the last thing in the pot. Hidden steam goes 2 s later.
  void ShowHideSmokeEffect(bool isShow, ph::Node* item);

 protected:
  void Start() override;
};

// A hob: its flame makes the pot on it steam.
class Stove : public MyCollButton {
 public:
  ph::Ref<ph::Node> blueFire;  // "BlueFire"
  bool isFireOpen = true;

 protected:
  void Start() override;

 private:
  ph::Routine Setup();
  void Tap();
  Dining_Guo* PotOnHob() const;
  ph::Ref<MyTitle> hob_;
  ph::Ref<ph::Node> hobPoint_;
};

// A pot whose "Smoke" shows while it holds something.
class Guo : public ph::Component {
 public:
  ph::Ref<ph::Node> smoke_Obj;

 protected:
  void Start() override;
};

// Fills the cup put under it with coffee.
class CoffeeMechine : public ph::Component {
 public:
  ph::Ref<ph::Node> bar, coffee;  // the lever and the stream
  ph::Tween tween_bar, tween_coffee;
  ph::RoutineHandle addCoff;

  ph::Routine AddCoffee(ph::Ref<ph::Node> cup);

 protected:
  void Start() override;

 private:
  void Reset();
};

class EffectVessel : public ph::Component {
 public:
  ph::Ref<ph::Node> effect_Obj;
  ph::Ref<MyTitle> vessel;

 protected:
  void Start() override;
};

// Turns what it receives to the pose of its first child.
class RotateInVessel : public ph::Component {
 protected:
  void Start() override;
};

class Marshmallow_Vessel : public Vessel {
 protected:
  void Start() override;
};

// A tap over a puddle that grows while it runs.
class WaterPool : public ph::Component {
 public:
  ph::Ref<ph::Node> water, pool;  // the stream (first child) and the puddle (second)
  bool isOpenWater = false;
  ph::Vector3 startPoolScale;
  ph::Tween pool_Tween, water_Tween;
  LoopingSound sourceItem;

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  void Tap();
};

// An oven: food put in steams.
class Ins_Oven : public ph::Component {
 protected:
  void Start() override;
};

// A puddle on the ice room's floor: each drag frame of the mop over it takes 0.01 of its alpha.
class Ice_WaterInGround : public Vessel {
 public:
  ph::Ref<ph::SpriteRenderer> SR;

  void HitSth_Drag() override;

 protected:
  void Start() override;
};

class Ice_TuoBa : public Toys {
 public:
  ph::Ref<ph::ColliderBase> hitColl;  // the mop head

  void OnTouchDrag() override;
};
