// A snapshot of one prop's state, kept in memory (nothing stores it).
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/core/Node.h"

class ItemSaveData : public ph::Component {
 public:
  std::string ID;  // scene
  ph::Vector3 position_Local;
  ph::Quaternion rotation_Local;
  ph::Vector3 scale_Local;
  ph::Ref<ph::Node> parent;
  bool isSpriteRendererEnable = false;
  ph::Color color;
  int32_t sortOrder = 0;
  std::string loadPath;  // scene

  // Captures the node's transform and parent, its sprite renderer's enabled flag and colour, and the
  // sorting order of its sorting group (else of its sprite renderer; with neither it keeps its value).
  void GetThisData();
};
