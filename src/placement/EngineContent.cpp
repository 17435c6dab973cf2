// The content description of the tween ease, which no engine module gives yet: slots name their settling
// ease ("putInEase": "OutBounce"). It belongs with the tween module; registered here only while that
// module does not. (The colliders are described by the shell.)
#include <string>

#include "platform/assets/Registry.h"
#include "platform/tween/Ease.h"

namespace {

bool RegisterEase() {
  if (ph::ComponentRegistry::FindEnum(typeid(ph::Ease))) return false;
  ph::EnumInfo info;
  info.name = "Ease";
  for (int i = 0; i < static_cast<int>(ph::Ease::Count); ++i)
    info.values.emplace_back(ph::EaseName(static_cast<ph::Ease>(i)), i);
  ph::ComponentRegistry::RegisterEnum(typeid(ph::Ease), std::move(info));
  return true;
}

[[maybe_unused]] const bool easeRegistered = RegisterEase();

}  // namespace
