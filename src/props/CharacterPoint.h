// Where characters stand in rooms. A CharacterPoint records one character's place, pose and face when
// its room is left (its node takes the character's parent, position, rotation and scale), or gives a
// first place at design time (with a CharacterPoint_Default). A CharacterThroughDoorPoint is where a
// character dropped on an open door stands in the room it leads to.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "shell/Enums.h"

class CharacterPoint : public ph::Component {
 public:
  std::string characterName;  // empty: free
  int32_t sortingOrder = 0;
  CharacterFace face = CharacterFace::moren;
  ph::Quaternion body_Rotate, LArm_Rotate, RArm_Rotate, LLeg_Rotate, RLeg_Rotate;
  bool body_Coll = true;  // the body slots were switched on
};

// Registers its point with the room its root names, on creation.
class CharacterPoint_Default : public ph::Component {
 protected:
  void Awake() override;
  void Start() override;

 private:
  void Register();
  bool registered_ = false;
};

class CharacterThroughDoorPoint : public ph::Component {
 public:
  std::vector<SceneNameType> lastSceneName;  // rooms from which characters arrive here
  int32_t sortingOrder = 0;
};
