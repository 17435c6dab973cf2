/*
 * Lists the node's colliders under foodType in the shared map while the component is enabled. Both
 * methods look the list up by the current foodType, so it must stay the same between enabling and
 * disabling.
 */
#include "shell/FoodTitle.h"

#include <algorithm>

#include "platform/assets/Registry.h"
#include "shell/DontDestory.h"

void FoodTitle::OnEnable() {
  auto& list = DontDestory::AllFoodTitleColl[foodType];
  // The search keeps a collider from being listed twice.
  for (ph::ColliderBase* c : GetNode()->GetComponents<ph::ColliderBase>())
    if (std::find(list.begin(), list.end(), c) == list.end()) list.emplace_back(c);
}

void FoodTitle::OnDisable() {
  auto* list = DontDestory::AllFoodTitleColl.Get(foodType);
  if (!list) return;
  for (ph::ColliderBase* c : GetNode()->GetComponents<ph::ColliderBase>()) std::erase(*list, ph::Ref<ph::ColliderBase>(c));
  // Entries of colliders that died meanwhile go too.
  std::erase_if(*list, [](const ph::Ref<ph::ColliderBase>& r) { return !r; });
}

PH_COMPONENT(FoodTitle) {
  Field("foodType", &FoodTitle::foodType);
  Field("canComplate", &FoodTitle::canComplate);
}
