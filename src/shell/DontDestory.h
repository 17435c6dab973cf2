// The persistent hub of room switching: it performs the switch behind the loading cover, keeps the back
// stack of rooms and the camera x of each room left, and holds a few process-wide facilities (the slot
// registries, the forced language, the UI hit test, store links). Its node survives engine scene loads.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/Collider.h"
#include "platform/system/System.h"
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

  // The game is always in English, whatever the device says.
  static constexpr ph::SystemLanguage MyLanguage = ph::SystemLanguage::English;
  static constexpr bool Iszh = false;

  // Switches to a room behind the loading cover. inOrOut true goes in (the room shown is pushed on the
  // back stack); false goes back (to the popped room, or to nextName when the stack is empty). A target
  // without a room root in the main scene (or no main scene) is refused: logged, nothing changes.
  void LoadSceneFakeAsync(SceneNameType nextName, bool inOrOut);
  // Switches the loading cover's root on; the cover performs the rest of the switch.
  void ShowLoading();
  // Switches every room root off but the loading cover's.
  void DisableAllScene();
  // DisableAllScene, then shows sceneName's root and makes it the active room. A room without a root
  // is refused (logged, false) and nothing changes.
  bool EnableScene(SceneNameType sceneName);
  // Sets the next room and loads the engine scene "Loading" (from the next frame on).
  void AsyncLoad(SceneNameType nextName);

  // Whether a UI element is under the screen point (pixels, origin bottom left).
  static bool IsPointerOverGameObject(ph::Vector2 mousePosition);

  // Half the screen width in world units (from SceneProperty).
  float HalfScreenWidth_World();

  // Store links, through the system's safe opener (http, https and store links only).
  static void OpenMarket_Link(const std::string& marketLink);
  static void OpenMarket_BkgName(const std::string& BkgName);
  // The Huawei store has no desktop side: the package's store page is opened like any store link.
  static void OpenHuaweiMarket(const std::string& appID);

 protected:
  void Awake() override;
  void Start() override;
};
