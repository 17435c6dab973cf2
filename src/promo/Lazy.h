// The promotion layer's plain objects: one of each, made on first use and forgotten by Reset (tests, a
// new data folder).
#pragma once

#include <memory>

namespace DorvoFMK {

template <class T>
struct Lazy {
  static std::unique_ptr<T>& Slot() {
    static std::unique_ptr<T> slot;
    return slot;
  }
  static T& Get() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<T>();
    return *slot;
  }
  static void Reset() { Slot().reset(); }
};

}  // namespace DorvoFMK
