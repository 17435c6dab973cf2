/*
 * Keeps the registry of enabled renderers and sorting groups, and turns it into a sorted draw list
 * for one camera. Components enter and leave the registry through their enable and disable hooks,
 * with the destructors as a fallback. Building a list culls by layer, depth and view, gives each
 * remaining renderer a path of sort entries from its outermost group down to itself, and sorts by
 * comparing those paths. Serials from one shared counter settle ties and identify a common group.
 */
#include "platform/render/RenderComponent.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/render/DrawList.h"

namespace ph {

// ---- registry ----

std::vector<RenderComponent*>& DrawRegistry::Renderers() {
  static std::vector<RenderComponent*> list;
  return list;
}

std::unordered_map<const Node*, SortingGroup*>& DrawRegistry::Groups() {
  static std::unordered_map<const Node*, SortingGroup*> groups;
  return groups;
}

uint64_t DrawRegistry::NextSerial() {
  static uint64_t next = 0;
  // Starts at 1, because 0 marks a component that has no serial yet.
  return ++next;
}

void DrawRegistry::Add(RenderComponent* r) {
  if (r->registryIndex_ >= 0) return;
  // Assigned on first registration only, so disabling and enabling again keeps the renderer's
  // place among ties.
  if (r->serial_ == 0) r->serial_ = NextSerial();
  auto& list = Renderers();
  r->registryIndex_ = static_cast<int32_t>(list.size());
  list.push_back(r);
}

void DrawRegistry::Remove(RenderComponent* r) {
  if (r->registryIndex_ < 0) return;
  auto& list = Renderers();
  auto i = static_cast<size_t>(r->registryIndex_);
  // Constant-time removal: the last renderer moves into the freed slot and its index is updated.
  // This shuffles the list, so draw order must rest on serials, not on list position. When `r` is
  // itself the last entry, the index is rewritten here and reset to -1 below, so that reset has to
  // come last.
  list[i] = list.back();
  list[i]->registryIndex_ = static_cast<int32_t>(i);
  list.pop_back();
  r->registryIndex_ = -1;
}

void DrawRegistry::AddGroup(SortingGroup* g) {
  if (g->registered_) return;
  if (g->serial_ == 0) g->serial_ = NextSerial();
  // One group per node counts; a second one on the same node is ignored until the first goes.
  auto [it, inserted] = Groups().emplace(g->GetNode(), g);
  g->registered_ = inserted;
}

void DrawRegistry::RemoveGroup(SortingGroup* g) {
  if (!g->registered_) return;
  auto it = Groups().find(g->GetNode());
  if (it != Groups().end() && it->second == g) Groups().erase(it);
  g->registered_ = false;
}

// ---- components ----

RenderComponent::~RenderComponent() { DrawRegistry::Remove(this); }

void RenderComponent::OnEnable() {
  DrawRegistry::Add(this);
  OnRendererEnable();
}

void RenderComponent::OnDisable() {
  DrawRegistry::Remove(this);
  OnRendererDisable();
}

// Covers a group destroyed while still registered, which would leave a dangling pointer in the
// map; after OnDisable it does nothing.
SortingGroup::~SortingGroup() { DrawRegistry::RemoveGroup(this); }
void SortingGroup::OnEnable() { DrawRegistry::AddGroup(this); }
void SortingGroup::OnDisable() { DrawRegistry::RemoveGroup(this); }

void DrawContext::DrawQuad(Texture& tex, const RectInt& src, const Matrix4& m, const Rect& r, Color tint, bool flipX,
                           bool flipY) const {
  // Flipping negates the edges, so the picture mirrors about the node's origin, not the
  // rectangle's middle: x from -1 to 3 becomes 1 to -3, and the image's left edge lands at 1.
  float x0 = r.x, x1 = r.xMax(), y0 = r.y, y1 = r.yMax();
  if (flipX) {
    x0 = -x0;
    x1 = -x1;
  }
  if (flipY) {
    y0 = -y0;
    y1 = -y1;
  }
  // y1 comes first because local y points up while the backend expects the image's top corners
  // first.
  Vector2 c[4] = {ToTarget(m.MultiplyPoint({x0, y1, 0})), ToTarget(m.MultiplyPoint({x1, y1, 0})),
                  ToTarget(m.MultiplyPoint({x1, y0, 0})), ToTarget(m.MultiplyPoint({x0, y0, 0}))};
  backend_.DrawTexture(tex, src, c, tint);
}

// ---- draw list ----

namespace {

struct SortEntry {
  int layer;
  int order;
  float depth;
  uint64_t serial;
};

// Layer, then order, then farther (larger z) first, then the enable serial.
inline bool Before(const SortEntry& a, const SortEntry& b) {
  if (a.layer != b.layer) return a.layer < b.layer;
  if (a.order != b.order) return a.order < b.order;
  if (a.depth != b.depth) return a.depth > b.depth;
  return a.serial < b.serial;
}

// Refers to its entries by index, since the pool may reallocate while it grows.
struct Item {
  RenderComponent* r;
  uint32_t first;  // into the entry pool
  uint32_t count;
};

}  // namespace

void BuildDrawList(const Camera& camera, DrawList& out) {
  // Static so the storage is reused between calls, and so the captureless sort lambda can reach
  // the pool. Calls must therefore not overlap.
  static std::vector<SortEntry> pool;
  static std::vector<Item> items;
  pool.clear();
  items.clear();
  out.items.clear();
  out.candidates = 0;
  out.culled = 0;

  const Rect view = camera.WorldRect();
  const uint32_t mask = camera.cullingMask;
  const auto& groups = DrawRegistry::Groups();
  const bool anyGroup = !groups.empty();
  constexpr int kMaxNesting = 16;
  const SortingGroup* chain[kMaxNesting];

  for (RenderComponent* r : DrawRegistry::Renderers()) {
    if (!r->HasContent()) continue;
    ++out.candidates;
    const Node* node = r->GetNode();
    int layer = node->Layer();
    if (layer < 0 || layer > 31 || ((mask >> layer) & 1u) == 0) {
      ++out.culled;
      continue;
    }
    Bounds b = r->bounds();
    Vector3 mn = b.min(), mx = b.max();
    // Strict comparisons keep a box that only touches the view's edge.
    if (!camera.InDepthRange(b.center.z) || mx.x < view.xMin() || mn.x > view.xMax() || mx.y < view.yMin() ||
        mn.y > view.yMax()) {
      ++out.culled;
      continue;
    }
    Item it{r, static_cast<uint32_t>(pool.size()), 0};
    if (anyGroup) {
      int depth = 0;
      // Walks from the renderer's own node towards the root, so the chain is filled innermost
      // group first; the depth limit keeps writes inside the array.
      for (const Node* n = node; n && depth < kMaxNesting; n = n->Parent()) {
        auto g = groups.find(n);
        if (g != groups.end()) chain[depth++] = g->second;
      }
      // Reversed, so the outermost group is compared first.
      for (int k = depth - 1; k >= 0; --k) {
        const SortingGroup* g = chain[k];
        pool.push_back({g->sortingLayer, g->sortingOrder, g->GetNode()->Position().z, g->EnableSerial()});
      }
    }
    pool.push_back({r->sortingLayer, r->sortingOrder, b.center.z, r->EnableSerial()});
    it.count = static_cast<uint32_t>(pool.size()) - it.first;
    items.push_back(it);
  }

  // The first level that differs decides. A renderer in a group of order 5 has the path [group 5,
  // itself]; against a loose renderer of order 3 on the same layer, 5 meets 3 and the loose one is
  // drawn first, whatever the member's own order is.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    uint32_t n = std::min(a.count, b.count);
    for (uint32_t k = 0; k < n; ++k) {
      const SortEntry& ea = pool[a.first + k];
      const SortEntry& eb = pool[b.first + k];
      if (ea.serial == eb.serial) continue;  // the same group at this level
      return Before(ea, eb);
    }
    return a.count < b.count;  // not reached: the last entries are distinct renderers
  });
  out.items.reserve(items.size());
  for (const Item& it : items) out.items.push_back(it.r);
}

}  // namespace ph
