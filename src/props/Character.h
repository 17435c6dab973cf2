// A character: a prop built from a body, arms that hold things, legs, a head with a face animation and a
// mouth. It registers its slots and food kinds while enabled. Carried, its limbs swing with the motion;
// let go, it goes into the tray, through an open door, into a slot below it or down to the ground line.
#pragma once

#include <vector>

#include "placement/CharacterParts.h"
#include "placement/Goods.h"
#include "placement/MoveCam.h"
#include "platform/anim/Armature.h"
#include "platform/assets/Content.h"
#include "platform/core/Routine.h"

class CharacterPoint;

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

  void MouseDown();
  // Per-frame while held: the pull-out from the tray, then the limb swing.
  void OnTouchDrag() override;
  void MouseUp();
  void ResetArmRotate();
  void ResetLimbsRotate();
  // Things held, worn or carried by the character can be taken off it (or not).
  void SetChildCanDrag(bool canDrag);
  // The slots on the character (hands, head, mouth, body) take things (or not).
  void SetBodyVesselCanUse(bool canUse);
  // Inserts the character into the tray row where it was dropped.
  void PutInBanShi(ph::Node* content);
  void PutSthInHead(ph::Node* item);
  // A black silhouette (on) or the normal colours.
  void JianYing(bool on);
  // The back button drops a held character as if the finger were lifted.
  void BackScene_Click();
  bool InTray() const;
  // The face asked for last.
  CharacterFace Face() const { return lastFace_; }
  // Swing targets (degrees) for a move of (dx, dy) world units since the last frame.
  static float LeftArmAngle(float dx, float dy);
  static float RightArmAngle(float dx, float dy);
  static float LeftLegAngle(float dx, float dy);
  static float RightLegAngle(float dx, float dy);

  // Leaving a room: the character goes into the tray and a point of the room keeps its place.
  void PutBackBan();
  // Entering a room: out of the tray to the place the point kept; the point is used up.
  void PutBackScene(CharacterPoint* point);
  void OnRoomLeave();
  void OnRoomEntry(SceneNameType room);

  void ChangeFace(CharacterFace face) override;
  void ChangeFaceAMinites(CharacterFace face, float delayTime, CallBack<> endOfChange) override;
  ph::Node* CharacterNode() override { return GetNode(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Awake() override;
  void Start() override;

 private:
  void Register(bool on);
  // The tray's pull-out; false when the finger only scrolls the row this frame.
  bool PullOut();
  void Swing(ph::Node* limb, ph::Tween& tween, float angle);
  ph::Node* Arm(const ph::Ref<CharacterHand>& hand) const { return hand ? hand->GetNode() : nullptr; }
  // Out of the tray's row into a room (its image is only the row's touch area).
  void LeaveTray();
  void EnterThroughDoor();
  // Let go in the room shown: the places other rooms keep for it are dropped, so it lives in one.
  void ForgetPlacesElsewhere();
  // A place made when the child left it in another room (not a design-time first place) keeps it.
  bool LeftInAnotherRoom() const;
  CharacterFace lastFace_ = CharacterFace::moren;
  // The door walk: from which room to which. A switch that never happens (refused, or overtaken by
  // another) must not send the character to the next room entered by other means.
  SceneNameType doorFrom_ = SceneNameType::Apartment, doorTo_ = SceneNameType::Apartment;
};
