#include "rooms/GameObjectPool.h"

#include "platform/assets/Registry.h"

namespace {
// Available: switched off itself (not merely inside a hidden room) and not on its way out.
bool Usable(const ph::Node* n) { return n && !n->ActiveSelf() && !n->IsDestroyPending(); }
}  // namespace

std::vector<ph::Ref<ph::Node>>* GameObjectPool::ListOf(std::string_view key) {
  auto it = cache.find(key);
  return it == cache.end() ? nullptr : &it->second;
}

ph::Node* GameObjectPool::FindUsable(std::string_view key) {
  std::vector<ph::Ref<ph::Node>>* list = ListOf(key);
  if (!list) return nullptr;
  for (auto& ref : *list)
    if (ph::Node* n = ref.Get(); Usable(n)) return n;
  return nullptr;
}

void GameObjectPool::Add(std::string_view key, ph::Node* node) {
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(std::string(key), std::vector<ph::Ref<ph::Node>>{}).first;
  it->second.emplace_back(node);
}

template <class Original>
ph::Node* GameObjectPool::Create(std::string_view key, const Original* original, ph::Vector3 position,
                                 ph::Quaternion rotation, ph::Node* parent, bool reparent) {
  if (ph::Node* reused = FindUsable(key)) {
    reused->SetPosition(position);
    reused->SetRotation(rotation);
    reused->SetActive(true);
    if (reparent) reused->SetParent(parent, true);
    return reused;
  }
  ph::Node* made = ph::Instantiate(original, position, rotation, reparent ? parent : nullptr);
  if (made) Add(key, made);
  return made;
}

ph::Node* GameObjectPool::CreateObject(std::string_view key, const ph::Template* original, ph::Vector3 position,
                                       ph::Quaternion rotation, ph::Node* parent) {
  return Create(key, original, position, rotation, parent, true);
}
ph::Node* GameObjectPool::CreateObject(std::string_view key, const ph::Template* original, ph::Vector3 position,
                                       ph::Quaternion rotation) {
  return Create(key, original, position, rotation, nullptr, false);
}
ph::Node* GameObjectPool::CreateObject(std::string_view key, const ph::Node* original, ph::Vector3 position,
                                       ph::Quaternion rotation, ph::Node* parent) {
  return Create(key, original, position, rotation, parent, true);
}
ph::Node* GameObjectPool::CreateObject(std::string_view key, const ph::Node* original, ph::Vector3 position,
                                       ph::Quaternion rotation) {
  return Create(key, original, position, rotation, nullptr, false);
}

void GameObjectPool::MyDestory(ph::Node* node) {
  if (node) node->SetActive(false);
}

void GameObjectPool::MyDestory(ph::Node* node, float delay) {
  if (node) StartRoutine(DeactivateLater(node, delay));
}

ph::Routine GameObjectPool::DeactivateLater(ph::Ref<ph::Node> node, float delay) {
  co_await ph::WaitForSeconds(delay);
  if (node) node->SetActive(false);
}

void GameObjectPool::Start() { StartRoutine(CleanPoor()); }

ph::Routine GameObjectPool::CleanPoor() {
  std::vector<ph::Node*> idle;
  for (;;) {
    co_await ph::WaitForSeconds(30);
    for (auto& [key, list] : cache) {
      idle.clear();
      for (auto& ref : list)
        if (ph::Node* n = ref.Get(); Usable(n)) idle.push_back(n);
      // Entries whose node was destroyed elsewhere go as well; keys stay, even when emptied.
      std::erase_if(list, [](const ph::Ref<ph::Node>& r) { return !r || Usable(r.Get()); });
      for (ph::Node* n : idle) ph::Destroy(n);
    }
  }
}

PH_COMPONENT(GameObjectPool) {}
