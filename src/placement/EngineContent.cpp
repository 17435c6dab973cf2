// Content descriptions of engine types the rooms' content names and no engine module describes yet:
// the colliders and the tween ease. They belong with the physics and tween modules; once those register
// them, this file goes (the registry reports a type registered twice).
#include <string>

#include "platform/assets/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Ease.h"

namespace {

bool RegisterEase() {
  ph::EnumInfo info;
  info.name = "Ease";
  for (int i = 0; i < static_cast<int>(ph::Ease::Count); ++i)
    info.values.emplace_back(ph::EaseName(static_cast<ph::Ease>(i)), i);
  ph::ComponentRegistry::RegisterEnum(typeid(ph::Ease), std::move(info));
  return true;
}

[[maybe_unused]] const bool easeRegistered = RegisterEase();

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

[[maybe_unused]] const bool collidersRegistered = RegisterColliders();

}  // namespace
