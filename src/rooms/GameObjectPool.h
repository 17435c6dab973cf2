// Keeps every node it made, by key, and hands an inactive one out again instead of making a new one.
// A node goes back to the pool by being switched off (its own active flag); every 30 s the pool
// destroys whatever lies switched off in it.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "shell/MonoSingleton.h"

class GameObjectPool : public MonoSingleton<GameObjectPool> {
 public:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Every node made under a key and not yet cleaned away, active or not, in creation order.
  std::unordered_map<std::string, std::vector<ph::Ref<ph::Node>>, KeyHash, std::equal_to<>> cache;

  // A switched-off node of the key moved to (position, rotation), switched on and put under parent
  // keeping its world placement; or else a new copy of the template made there under parent. A key
  // always goes with the same template. The node is valid for this frame; keep a Ref.
  ph::Node* CreateObject(std::string_view key, const ph::Template* original, ph::Vector3 position,
                         ph::Quaternion rotation, ph::Node* parent);
  // The same without parenting: a reused node keeps its parent, a new one is a root of the scene.
  ph::Node* CreateObject(std::string_view key, const ph::Template* original, ph::Vector3 position,
                         ph::Quaternion rotation);
  // The same with a live node as the original.
  ph::Node* CreateObject(std::string_view key, const ph::Node* original, ph::Vector3 position,
                         ph::Quaternion rotation, ph::Node* parent);
  ph::Node* CreateObject(std::string_view key, const ph::Node* original, ph::Vector3 position,
                         ph::Quaternion rotation);
  ph::Node* CreateObject(std::string_view key, const ph::TemplatePtr& original, ph::Vector3 position,
                         ph::Quaternion rotation, ph::Node* parent) {
    return CreateObject(key, original.get(), position, rotation, parent);
  }
  ph::Node* CreateObject(std::string_view key, const ph::TemplatePtr& original, ph::Vector3 position,
                         ph::Quaternion rotation) {
    return CreateObject(key, original.get(), position, rotation);
  }

  // Switches the node off now: it is available again.
  void MyDestory(ph::Node* node);
  // Switches it off after `delay` seconds of game time (0: next frame), unless the pool is gone first.
  void MyDestory(ph::Node* node, float delay);
  // The first switched-off node of the key, in creation order; null when there is none.
  ph::Node* FindUsable(std::string_view key);
  // Makes the pool keep node under key.
  void Add(std::string_view key, ph::Node* node);
  // The cleaning loop (started on start): every 30 s, destroy the switched-off nodes of every key.
  ph::Routine CleanPoor();

 protected:
  void Start() override;

 private:
  template <class Original>
  ph::Node* Create(std::string_view key, const Original* original, ph::Vector3 position, ph::Quaternion rotation,
                   ph::Node* parent, bool reparent);
  std::vector<ph::Ref<ph::Node>>* ListOf(std::string_view key);
  ph::Routine DeactivateLater(ph::Ref<ph::Node> node, float delay);
};
