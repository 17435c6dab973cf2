#include "props/CharacterPoint.h"

#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "shell/MyGlobal.h"

// On creation when the scene hub is there already (rooms are furnished before it wakes), else at start:
// a point must never make a hub of its own.
void CharacterPoint_Default::Awake() {
  if (MyGlobal::Existing()) Register();
}

void CharacterPoint_Default::Start() {
  if (!registered_) Register();
}

void CharacterPoint_Default::Register() {
  registered_ = true;
  const ph::Node* root = GetNode();
  while (root->Parent()) root = root->Parent();
  auto room = ParseEnum<SceneNameType>(root->Name());
  CharacterPoint* point = GetComponent<CharacterPoint>();
  if (!room || !point) {
    ph::Log::Error("CharacterPoint_Default on " + GetNode()->Path() +
                   (point ? ": its root names no room" : ": needs a CharacterPoint on its node"));
    return;
  }
  MyGlobal::Instances()->characterPoints[*room].emplace_back(point);
}

PH_COMPONENT(CharacterPoint) {
  Field("characterName", &CharacterPoint::characterName);
  Field("sortingOrder", &CharacterPoint::sortingOrder);
  Field("face", &CharacterPoint::face);
  Field("body_Coll", &CharacterPoint::body_Coll);
}

PH_COMPONENT(CharacterPoint_Default) {}

PH_COMPONENT(CharacterThroughDoorPoint) {
  Field("lastSceneName", &CharacterThroughDoorPoint::lastSceneName);
  Field("sortingOrder", &CharacterThroughDoorPoint::sortingOrder);
}
