/*
 * Keeps the slot table behind object handles: construction claims a slot and copies its
 * generation, and destruction clears the slot and raises the generation, so older handles stop
 * resolving.
 */
#include "platform/core/Object.h"

namespace ph {
namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct Table {
  std::vector<Slot> slots{Slot{}};  // index 0 unused
  std::vector<uint32_t> freeList;
  uint32_t live = 0;
};
Table& table() {
  static Table t;
  return t;
}
}  // namespace

Object::Object() {
  Table& t = table();
  // The last freed slot is reused first. Freed at generation 1, it comes back with 2, so a handle
  // holding 1 stays empty.
  if (!t.freeList.empty()) {
    slot_ = t.freeList.back();
    t.freeList.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[slot_].object = this;
  generation_ = t.slots[slot_].generation;
  ++t.live;
}

Object::~Object() {
  Table& t = table();
  Slot& s = t.slots[slot_];
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;  // 0 marks an unset handle
  t.freeList.push_back(slot_);
  --t.live;
}

Object* ObjectTable::Resolve(uint32_t index, uint32_t generation) {
  Table& t = table();
  if (index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[index];
  return s.generation == generation ? s.object : nullptr;
}

uint32_t ObjectTable::LiveCount() { return table().live; }

}  // namespace ph
