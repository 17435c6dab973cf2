// A character: a prop built from a body, arms that hold things, legs, a head with a face animation and a
// mouth. So far: the registration of its slots and food kinds while it is enabled, its hands, legs and
// face; carrying, the tray and the places it keeps across rooms come with the characters work.
#pragma once

#include <vector>

#include "placement/CharacterParts.h"
#include "placement/Goods.h"
#include "placement/MoveCam.h"
#include "platform/anim/Armature.h"
#include "platform/assets/Content.h"
#include "platform/core/Routine.h"

class Character : public Goods, public CharacterFaces {
 public:
  ph::Vector2 last_V3;  // world position at the previous drag frame
  ph::Ref<CharacterHand> lArm_Hand, rArm_Hand;
  ph::Ref<ph::Node> LLeg_Tf, RLeg_Tf;
  ph::Tween lArm_Tween, rArm_Tween, LLeg_Tween, RLeg_Tween;
  ph::Ref<ph::ColliderBase> ban_Coll;   // the tray's drop area
  ph::Ref<ph::ColliderBase> body_Coll;  // the collider of "Body"
  ph::TemplatePtr characterPoint;       // "CharacterPoint"
  ph::RoutineHandle changeFace_Coro;    // the pending timed face change
  ph::Ref<ph::Armature> face_UAC;       // the first skeletal animation below "Head"
  bool isThroughDoor = false;
  ph::Ref<DragMoveCam> dragMoveCam;

  Character();

  void ChangeFace(CharacterFace face) override;
  void ChangeFaceAMinites(CharacterFace face, float delayTime, CallBack<> endOfChange) override;
  ph::Node* CharacterNode() override { return GetNode(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void Register(bool on);
};
