// Hit resolution: what a held or released item touches (a hand, head, mouth, recipe partner, door,
// the bin) and the placements that follow. It keeps no state; candidates come from the registries of
// slot and food colliders (DontDestory::AllTitleColl, AllFoodTitleColl). Tweens it starts are kept in
// the moved prop's own fields, so a grab kills them.
#pragma once

#include <vector>

#include "platform/assets/Content.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "shell/CallBack.h"
#include "shell/Enums.h"
#include "shell/MonoSingleton.h"
#include "shell/OrderedMap.h"

class Vessel;

class HitSth : public MonoSingleton<HitSth> {
 public:
  // The arm the dragged collider is over (the later one in registry order when two are); lifts the
  // arms it is over and lowers those it left. target_Tf: the arm's node, or null.
  void _HitHand_OnDrag(ph::ColliderBase* coll, ph::Node*& target_Tf);
  // Puts stuff into the hand (or other node) target_Tf, scaled to inHandScale.
  void _HitHand(ph::Node* target_Tf, ph::Node* stuff, float inHandScale);
  // True when a head took the item. The two tween outputs of the original call are never filled.
  bool _HitTou(ph::ColliderBase* coll);
  // True, and the mouth, when a mouth that accepts this food is touched.
  bool _HitMouth_OnDrag(ph::ColliderBase* coll, ph::Node*& mouse_Tf);
  // Swallows the food into the first accepting mouth touched; initCall runs when it has shrunk.
  bool _HitMouth(ph::ColliderBase* food, CallBack<> eatFood, CallBack<> initCall, bool isRebuild);
  // Cooks the food with a touched partner; true when a dish was started.
  bool _CompoundFood(ph::ColliderBase* food_Coll, ph::Vector3 scale, const OrderedMap<FoodEnum, FoodEnum>& targetFood,
                     const ph::TemplatePtr& foodEffect);
  // Tells the container straight below the item that it is hovered, when its kind is hitTitle.
  void _HitVessel_OnDrag(ph::ColliderBase* coll, _MyTitleEnum hitTitle);
  // The usable door collider under the item's centre, or null.
  ph::ColliderBase* _HitDoor(ph::ColliderBase* coll);
  // The first registered collider of the listed kinds that overlaps coll (no usability test), or null.
  ph::ColliderBase* _HitSthOnDrag(ph::ColliderBase* coll, const std::vector<FoodEnum>& kinds);
  ph::ColliderBase* _HitSthOnDrag(ph::ColliderBase* coll, const std::vector<_MyTitleEnum>& kinds);
  // Returns an item to the room and drops it from dropPos.
  void LastTfReInVessel(ph::Node* lastTf, ph::Vector2 dropPos);
  // The reappearing animation of a rebuilt prop.
  void RebuildAnim(ph::ColliderBase* coll);
  // Lays an item out in a container (positioning points, depth, settling tween).
  void _HitRock(ph::ColliderBase* coll, ph::Vector3 dropPos, Vessel* myTitle);

  // Bounds of both overlap on all three axes, edges included.
  static bool Overlap(const ph::ColliderBase* a, const ph::ColliderBase* b);
};
