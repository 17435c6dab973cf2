// Content registration of the vector shape collider. Compiled once the anim library links physics
// (rename to VectorShapeCollider.cpp then).
#include "platform/anim/VectorShapeCollider.h"

#include "platform/assets/Registry.h"

namespace ph {

PH_COMPONENT(VectorShapeCollider) {
  Field("asset", &VectorShapeCollider::asset);
  Field("offset", &VectorShapeCollider::offset);
  Field("isTrigger", &VectorShapeCollider::isTrigger);
}

}  // namespace ph
