// What the hit resolution reads of a character: its hands, what its mouth refuses, and its face. The
// character itself is built with the props; it implements CharacterFaces.
#pragma once

#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "shell/CallBack.h"
#include "shell/Enums.h"

class MyTitle;

// The faces of a character, as the things placed on it ask for them.
class CharacterFaces {
 public:
  virtual ~CharacterFaces() = default;
  // Plays the face's animation; cancels a pending timed change.
  virtual void ChangeFace(CharacterFace face) = 0;
  // Shows `face`, then calls endOfChange (may be empty) after delayTime seconds (negative: 2 to 4 s at
  // random). A later change cancels the pending call.
  virtual void ChangeFaceAMinites(CharacterFace face, float delayTime, CallBack<> endOfChange) = 0;
  // The character's node.
  virtual ph::Node* CharacterNode() = 0;
};

// What a hand ("LArm", "RArm") holds. It follows the slot on its own node.
class CharacterHand : public ph::Component {
 public:
  bool canHold = true;  // the hand may take things
  bool isHold = false;  // the hand holds something

  // Turns the arm to z degrees over 0.2 s, unless it is already on its way there (hover tests ask every
  // frame; a new tween each frame would never let the arm arrive).
  void TurnArm(float z);

 protected:
  void Start() override;

 private:
  void OnAdded(ph::Node* item);
  void OnRemoved(ph::Node* item);
  ph::Tween armTween_;
  float armTarget_ = 0;
};

// The food kinds a mouth slot refuses.
class CantEatTitle : public ph::Component {
 public:
  std::vector<FoodEnum> CantEat;

  bool Refuses(FoodEnum kind) const;
};
