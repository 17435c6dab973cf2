// Internal: the registry of enabled renderers and sorting groups, and the per-camera draw list.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/render/RenderComponent.h"

namespace ph {

struct DrawRegistry {
  static std::vector<RenderComponent*>& Renderers();
  static std::unordered_map<const Node*, SortingGroup*>& Groups();
  static void Add(RenderComponent* r);
  static void Remove(RenderComponent* r);
  static void AddGroup(SortingGroup* g);
  static void RemoveGroup(SortingGroup* g);
  static uint64_t NextSerial();
};

struct DrawList {
  std::vector<RenderComponent*> items;  // visible renderers in draw order
  int candidates = 0;
  int culled = 0;
};

// Culls the registered renderers against `camera` (culling mask, near/far, view rectangle) and sorts the
// rest into draw order. Reuses `out`'s storage.
void BuildDrawList(const Camera& camera, DrawList& out);

}  // namespace ph
