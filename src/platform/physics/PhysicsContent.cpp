// Content descriptions of the colliders (scenes name them: the touch mask, buttons, props).
#include "platform/assets/Registry.h"
#include "platform/physics/Collider.h"

namespace {

template <class C>
struct ColliderType : ph::TypeBuilder<C> {
  explicit ColliderType(const char* name) : ph::TypeBuilder<C>(name) {}
};

bool RegisterColliders() {
  {
    ColliderType<ph::ColliderBase> t("ColliderBase");
    t.Field("isTrigger", &ph::ColliderBase::isTrigger);
  }
  {
    ColliderType<ph::BoxCollider> t("BoxCollider");
    // Linked straight to ColliderBase, since the intermediate ph::Collider gets no description
    // here and declares no data fields. isTrigger is described once, on the base.
    t.template Base<ph::ColliderBase>();
    t.Field("center", &ph::BoxCollider::center);
    t.Field("size", &ph::BoxCollider::size);
  }
  {
    ColliderType<ph::Collider2D> t("Collider2D");
    t.template Base<ph::ColliderBase>();
    t.Field("offset", &ph::Collider2D::offset);
  }
  {
    ColliderType<ph::BoxCollider2D> t("BoxCollider2D");
    t.template Base<ph::Collider2D>();
    t.Field("size", &ph::BoxCollider2D::size);
  }
  {
    ColliderType<ph::PolygonCollider2D> t("PolygonCollider2D");
    t.template Base<ph::Collider2D>();
    t.Field("points", &ph::PolygonCollider2D::points);
  }
  return true;
}

// Exists for its initialiser: setting up this namespace-scope constant runs the registration
// without an explicit call. The value itself is not read, hence the attribute.
[[maybe_unused]] const bool collidersRegistered = RegisterColliders();

}  // namespace
