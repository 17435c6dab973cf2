/*
 * Keeps the shared door slot list in step with a door's colliders: enlisting twice adds no
 * duplicate, and each call also drops entries whose collider is gone.
 */
#include "props/DoorLink.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "shell/DontDestory.h"

void DoorLink::Enlist(ph::Component* door, bool on) {
  auto& list = DontDestory::AllTitleColl[_MyTitleEnum::door];
  for (ph::ColliderBase* c : door->GetNode()->GetComponents<ph::ColliderBase>()) {
    ph::Ref<ph::ColliderBase> ref(c);
    if (!on) std::erase(list, ref);
    else if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
  }
  std::erase_if(list, [](const ph::Ref<ph::ColliderBase>& r) { return !r; });
}
