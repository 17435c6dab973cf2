// The persistent hub of room switching. Only what the scene hub reads so far: the room left, the room
// being entered, the back stack, the remembered camera x per room, and the slot registries. The switch
// itself (LoadSceneFakeAsync, EnableScene, ...) comes with the room-switching work.
#pragma once

#include <vector>

#include "platform/physics/Collider.h"
#include "platform/core/Object.h"
#include "shell/Enums.h"
#include "shell/MonoSingleton.h"
#include "shell/OrderedMap.h"

class DontDestory : public MonoSingleton<DontDestory> {
 public:
  SceneNameType lastSceneName = SceneNameType::Apartment;  // active when the last switch began
  SceneNameType nextSceneName = SceneNameType::Apartment;  // where the current or last switch goes
  std::vector<SceneNameType> sceneNameLayer;               // the back stack, top at the back
  OrderedMap<SceneNameType, float> sceneCamPos;            // main camera x when each room was last left

  static inline bool isDay = true;
  // Colliders of enabled slots and foods, by kind; lists are never removed, only emptied.
  static inline OrderedMap<_MyTitleEnum, std::vector<ph::Ref<ph::ColliderBase>>> AllTitleColl;
  static inline OrderedMap<FoodEnum, std::vector<ph::Ref<ph::ColliderBase>>> AllFoodTitleColl;

  // The game is always in English.
  static constexpr bool Iszh = false;

  // Half the screen width in world units (from SceneProperty).
  float HalfScreenWidth_World();

 protected:
  void Awake() override;
  void Start() override;
};
