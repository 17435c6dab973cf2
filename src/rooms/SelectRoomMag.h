// The room selector: the rooms the room carousel offers, with their card pictures, the room last chosen
// and the draw of a room for the recommendation panel.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Random.h"
#include "platform/render/Sprite.h"
#include "shell/Enums.h"
#include "shell/MonoSingleton.h"
#include "shell/OrderedMap.h"

// A room and its card's pictures.
struct SceneClass {
  SceneNameType SceneName = SceneNameType::none;
  std::vector<std::shared_ptr<ph::Sprite>> sprite;
};

class SelectRoomMag : public MonoSingleton<SelectRoomMag> {
 public:
  bool canRoom = false;  // a room other than the apartment was entered since the recommendation was shown
  OrderedMap<SceneNameType, SceneClass> startScene;  // every room a card offers, in card order
  std::vector<SceneNameType> RandomScenes;
  std::vector<SceneNameType> startRandomScenes;  // rooms not yet chosen from a list
  SceneNameType NowSceneT = SceneNameType::none;  // the room last chosen from a list or a recommendation
  // Raised by the loading cover once it has closed (the room list shows itself again then).
  static inline ph::Event<> CloseLoaidng;

  // A room for the recommendation: one never chosen yet while there are any, else any but the last
  // chosen. none when no card offers a room.
  SceneNameType RandomScene() {
    RandomScenes.clear();
    std::erase(startRandomScenes, NowSceneT);
    if (!startRandomScenes.empty())
      return startRandomScenes[static_cast<size_t>(ph::Random::Range(0, static_cast<int>(startRandomScenes.size())))];
    for (auto& [room, cls] : startScene)
      if (room != NowSceneT) RandomScenes.push_back(room);
    if (RandomScenes.empty()) return SceneNameType::none;
    return RandomScenes[static_cast<size_t>(ph::Random::Range(0, static_cast<int>(RandomScenes.size())))];
  }
};
