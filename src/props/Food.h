// Food: a prop of a kind (its FoodTitle) that characters eat, hold and wear, and that cooks into a dish
// when dropped on a recipe partner. An eaten or cooked food comes back to where it lay at start.
#pragma once

#include "placement/Goods.h"
#include "placement/MoveCam.h"
#include "platform/core/Event.h"
#include "shell/EventLists.h"
#include "shell/OrderedMap.h"

class Food : public Goods {
 public:
  ph::Ref<ph::Node> hand_Tf;  // the hand reached in this drag, or null
  ph::Color startColor;       // colour of the first sprite in the subtree at start
  OrderedMap<FoodEnum, FoodEnum> compoundTarget;  // partner kind -> dish, built at start
  OnHitIn onFoodRebuild;      // raised with the food's collider when it is rebuilt
  ph::Ref<DragMoveCam> dragMoveCam;

  Food();

  void MouseDown();
  void OnTouchDrag() override;
  void MouseUp();
  // RebuildReset, then the prop's own rebuild.
  void RebuildAndInVessel() override;
  // Back to the start place and look.
  void RebuildReset();
  // Steam over the food until it is rebuilt.
  void ShowHotSmoke();

 protected:
  void Start() override;

 private:
  void Eat();
  // The steam node below the food (a particle system), or null.
  ph::Node* SteamNode() const;
};
