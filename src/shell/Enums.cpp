// The enumerations content files name, registered by their exact names.
#include "shell/Enums.h"

#include "platform/assets/Registry.h"

namespace {

// Copies the names and numbers of EnumNames<E> into the registry under the given name. It returns
// true so that calls can be chained with &&.
template <class E>
bool Register(const char* name) {
  ph::EnumInfo info;
  info.name = name;
  for (auto& [n, v] : EnumNames<E>::items) info.values.emplace_back(std::string(n), static_cast<int64_t>(v));
  ph::ComponentRegistry::RegisterEnum(typeid(E), std::move(info));
  return true;
}

// Initialising this constant runs the whole chain; a Register that returned false would cut off
// those after it.
[[maybe_unused]] const bool registered =
    Register<SceneNameType>("SceneNameType") && Register<_MyTitleEnum>("_MyTitleEnum") &&
    Register<SetFull>("SetFull") && Register<FoodEnum>("FoodEnum") && Register<CharacterFace>("CharacterFace") &&
    Register<BodyEnum>("BodyEnum") && Register<SoundType>("SoundType") && Register<Paltform>("Paltform") &&
    Register<_Space>("_Space") && Register<Dimensionality>("Dimensionality") && Register<Util::Direction>("Direction");

}  // namespace
