// Base of everything that can be destroyed (nodes, components) and the handles that outlive it.
// A Ref<T> holds an index and a generation into one slot table; once the object is gone it reads as empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ph {

class Object {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  uint32_t SlotIndex() const { return slot_; }
  uint32_t SlotGeneration() const { return generation_; }
  // True from the moment Destroy was asked for until the object is freed at the end of the frame.
  bool IsDestroyPending() const { return destroyPending_; }

 protected:
  bool destroyPending_ = false;

 private:
  friend class ObjectTable;
  friend class Lifecycle;
  friend class World;
  uint32_t slot_;
  uint32_t generation_;
};

// Resolves slot handles. Not thread-safe: the engine runs on one thread.
class ObjectTable {
 public:
  static Object* Resolve(uint32_t index, uint32_t generation);
  static uint32_t LiveCount();
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(const T* obj) {     // NOLINT: handles are made from pointers everywhere
    if (obj) {
      index_ = obj->SlotIndex();
      generation_ = obj->SlotGeneration();
    }
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}  // NOLINT: upcast

  // The object, or nullptr once it has been freed. Valid until the end of the current frame.
  T* Get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(ObjectTable::Resolve(index_, generation_));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { generation_ = 0; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // 0 = never set
};

}  // namespace ph
