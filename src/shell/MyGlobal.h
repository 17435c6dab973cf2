// The scene hub of the main scene: the room roots, the room shown, its limits, the drag settings, the
// catalogues other parts read, and the lazily loaded effects. It prepares each room as it is shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/camera/Camera.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Tween.h"
#include "shell/Enums.h"
#include "shell/MonoSingleton.h"
#include "shell/OrderedMap.h"

class CharacterPoint;

class MyGlobal : public MonoSingleton<MyGlobal> {
 public:
  ph::Ref<ph::Node> ondragParent;  // a dragged character's parent while dragged: the main camera's node
  int32_t ondragZPos = -10;        // z of a dragged item
  ph::Ref<ph::Node> leftRange;       // the shown room's "Left": its x is the left limit
  ph::Ref<ph::Node> rightDownRange;  // the shown room's "Right": x the right limit, y the floor
  ph::Ref<ph::Node> groundLine;      // the shown room's "GroundLine" (kept when a room has none)
  // Clothes sprites by clothes name (the sprite name up to its first "_"); floor sprites first.
  OrderedMap<std::string, std::vector<std::shared_ptr<ph::Sprite>>> allClothes_Spr;
  ph::TemplatePtr dragedClothes_Obj;            // "DragedClothes"
  ph::Ref<ph::Camera> referenceCamera;          // scene: the camera panning converts through
  ph::TemplatePtr floorClothes;                 // "FloorClothes"
  ph::Ref<ph::ColliderBase> LoadingMask;        // the main camera's "LoadingMask": swallows touches
  SceneNameType ActiveScene_Enum = SceneNameType::Apartment;  // scene: the room shown
  std::vector<ph::Ref<ph::Node>> sceneObj;      // scene: the room roots, named after their rooms
  OrderedMap<SceneNameType, ph::Ref<ph::Node>> allSceneObj;
  OrderedMap<FoodEnum, ph::TemplatePtr> myFood;  // dish templates by kind
  OrderedMap<std::vector<FoodEnum>, FoodEnum> compoundTarget;  // recipes: two ingredients -> dish
  OrderedMap<SceneNameType, std::vector<ph::Ref<CharacterPoint>>> characterPoints;
  ph::TemplatePtr smoke_Food, showSpecial_Effect, _hotSmoke_Effect;

  MyGlobal();

  // The root in sceneObj named after ActiveScene_Enum; null when none matches.
  ph::Node* ActiveScene_Tf() const;
  // Effect templates, loaded on first use ("Effect/Smoke_Food", "Effect/ShowSpecial", "Effect/Hotsmoke").
  const ph::TemplatePtr& Smoke_Food();
  const ph::TemplatePtr& ShowSpecial_Effect();
  const ph::TemplatePtr& HotSmoke_Effect();

  // Tweens the main camera's y to -1.3 (positive, InQuad) or back to 0 (OutQuart) over duration seconds.
  void MoveY(bool positive, float duration);

  // Keeps a dropped prop inside the room: the prop on coll's node is moved back inside the left or
  // right limit (the left one wins when it overhangs both) and up to the floor, each over 0.3 s, on
  // the prop's own horizontal and vertical tween fields, which are killed and replaced. Returns the
  // corrected (x, y); dropPos's where no limit applied.
  ph::Vector2 Fit_InScreen(ph::ColliderBase* coll, ph::Vector3 dropPos, ph::Tween& moveX_Tween,
                           ph::Tween& moveY_Tween);

  // Prepares the room now shown (listener of LoadSceneDone).
  void OnLoadSceneDone(SceneNameType r);

 protected:
  void Awake() override;
  void Start() override;

 private:
  ph::Routine StartRoutineBody();
};
