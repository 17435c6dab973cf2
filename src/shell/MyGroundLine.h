// The active room's ground line: a polyline of points, left to right, that props fall onto. The fall
// itself (DropDown) comes with the props.
#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "shell/MonoSingleton.h"

class MyGroundLine : public MonoSingleton<MyGroundLine> {
 public:
  ph::Ref<ph::Node> GroundLine;
  float inGroundMoveUp = 0.1f;  // how far above a prop its drop test starts
  std::vector<ph::Ref<ph::Node>> groundPoint;  // GroundLine's children, in order (increasing x)

  // Takes the line of a room being shown: groundPoint becomes its children.
  void InitGroundLine(ph::Node* groundLine);
};
