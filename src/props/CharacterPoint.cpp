#include "props/CharacterPoint.h"

#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "shell/MyGlobal.h"

void CharacterPoint_Default::Awake() {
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
