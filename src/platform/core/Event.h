// Event lists: listeners called in the order added. Removing a missing listener does nothing; a listener
// whose owner object is gone is skipped (and dropped); adding or removing during Invoke is safe (a
// listener added during an invoke is first called by the next one).
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace ph {

using ListenerId = uint64_t;

template <class... Args>
class Event {
  static_assert(sizeof...(Args) <= 1, "event lists take one argument or none");

 public:
  using Fn = std::function<void(Args...)>;

  // Adds a listener; when `owner` is given it is skipped once the owner is destroyed.
  ListenerId AddListener(Fn fn, const Object* owner = nullptr) {
    ListenerId id = ++nextId_;
    entries_.push_back({id, std::move(fn), Ref<Object>(owner), owner != nullptr, {}, nullptr});
    return id;
  }
  // Member-function listener; the object is its owner and the pair can be removed again.
  template <class T>
  ListenerId AddListener(T* obj, void (T::*method)(Args...)) {
    ListenerId id = AddListener([obj, method](Args... a) { (obj->*method)(std::forward<Args>(a)...); }, obj);
    Entry& e = entries_.back();
    e.tag = obj;
    static_assert(sizeof(method) <= sizeof(e.method));
    std::memcpy(e.method, &method, sizeof(method));
    return id;
  }
  void RemoveListener(ListenerId id) {
    for (auto& e : entries_)
      if (e.id == id) e.removed = true;
    Compact();
  }
  template <class T>
  void RemoveListener(T* obj, void (T::*method)(Args...)) {
    char key[sizeof(Entry::method)] = {};
    std::memcpy(key, &method, sizeof(method));
    for (auto& e : entries_)
      if (!e.removed && e.tag == obj && std::memcmp(e.method, key, sizeof(key)) == 0) {
        e.removed = true;
        break;
      }
    Compact();
  }
  void RemoveAllListeners() {
    for (auto& e : entries_) e.removed = true;
    Compact();
  }
  int ListenerCount() const {
    int n = 0;
    for (auto& e : entries_)
      if (!e.removed && (!e.hasOwner || e.owner)) ++n;
    return n;
  }

  void Invoke(Args... args) {
    ++invoking_;
    size_t count = entries_.size();  // listeners added during this invoke wait for the next one
    for (size_t i = 0; i < count; ++i) {
      if (entries_[i].removed) continue;
      if (entries_[i].hasOwner && !entries_[i].owner) {
        entries_[i].removed = true;
        continue;
      }
      Fn fn = entries_[i].fn;  // copy: the listener may remove itself or grow the list
      fn(args...);
    }
    --invoking_;
    Compact();
  }

 private:
  struct Entry {
    ListenerId id;
    Fn fn;
    Ref<Object> owner;
    bool hasOwner;
    char method[2 * sizeof(void*)];
    const void* tag;
    bool removed = false;
  };
  void Compact() {
    if (invoking_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
  }
  std::vector<Entry> entries_;
  ListenerId nextId_ = 0;
  int invoking_ = 0;
};

}  // namespace ph
