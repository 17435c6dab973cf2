/*
 * Copies a node's local placement, parent and sprite look into the component's own fields, so
 * later changes to the node leave the snapshot alone.
 */
#include "rooms/ItemSaveData.h"

#include "platform/assets/Registry.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/SpriteRenderer.h"

void ItemSaveData::GetThisData() {
  ph::Node* n = GetNode();
  position_Local = n->LocalPosition();
  rotation_Local = n->LocalRotation();
  scale_Local = n->LocalScale();
  parent = n->Parent();
  ph::SpriteRenderer* sr = n->GetComponent<ph::SpriteRenderer>();
  // Without a sprite renderer, the flag and colour keep the values they had before the call.
  if (sr) {
    isSpriteRendererEnable = sr->Enabled();
    color = sr->color;
  }
  if (ph::SortingGroup* group = n->GetComponent<ph::SortingGroup>()) sortOrder = group->sortingOrder;
  else if (sr) sortOrder = sr->sortingOrder;
}

PH_COMPONENT(ItemSaveData) {
  Field("ID", &ItemSaveData::ID);
  Field("loadPath", &ItemSaveData::loadPath);
}
