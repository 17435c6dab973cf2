// Base of the game's single components, reached from anywhere through Instances().
// Header-only: the rooms library uses it without linking the shell.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"

// "Util.CommonUtil" for Util::CommonUtil: the type's full name as the node of a created singleton shows it.
inline std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1)) name.replace(at, 2, ".");
  return name;
}

template <class T>
class MonoSingleton : public ph::Component {
 public:
  // The one T. When none is known yet: the first active T in the loaded scenes, or else a new root node
  // "Singleton of <full type name>" carrying a new T; either way Init runs once on it. Null only when no
  // world exists. The pointer is valid for this frame; call again in later frames.
  static T* Instances() {
    if (T* known = instance.Get()) return known;
    ph::World* world = ph::World::Current();
    if (!world) {
      ph::Log::Error("Singleton of " + FullTypeName(typeid(T)) + " asked for without a world");
      return nullptr;
    }
    T* found = world->FindFirst<T>();
    if (!found) found = ph::Node::Create("Singleton of " + FullTypeName(typeid(T)))->AddComponent<T>();
    instance = found;
    found->Init();
    return found;
  }
  // Whether an instance is known, without finding or creating one.
  static bool HasInstance() { return static_cast<bool>(instance); }
  // The known instance, or the first active T in the loaded scenes (which becomes the known one, Init
  // run); never creates one. Null when there is none.
  static T* Existing() {
    if (T* known = instance.Get()) return known;
    ph::World* world = ph::World::Current();
    return world && world->FindFirst<T>() ? Instances() : nullptr;
  }

  // One-time preparation on first access; empty here.
  virtual void Init() {}

 protected:
  // Forget the instance so the next Instances() finds or creates again. Overrides must call this.
  void OnDestroy() override {
    if (instance.Get() == static_cast<const ph::Component*>(this)) instance.Reset();
  }

  static inline ph::Ref<T> instance;
};
