// The active room's ground line: a polyline of points, left to right, that props fall onto.
// The scene hub names the shown room's line (MyGlobal::groundLine); the line here follows it on its next
// use, so the shell never needs the props that fall.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "shell/MonoSingleton.h"

namespace ph {
class Node;
}

class MyGroundLine : public MonoSingleton<MyGroundLine> {
 public:
  ph::Ref<ph::Node> GroundLine;
  float inGroundMoveUp = 0.1f;  // how far above a prop its drop test starts
  std::vector<ph::Ref<ph::Node>> groundPoint;  // GroundLine's children, in order (increasing x)

  // Takes the line of a room being shown: groundPoint becomes its children. It stays in force until
  // the scene hub shows a room with another line.
  void InitGroundLine(ph::Node* groundLine);
  // The line's y at worldPos.x: the segment that ends at the first point not left of it (left of the
  // first point, the first segment carried on). 0 with fewer than two points or right of the last one.
  float PointFromGround(ph::Vector3 worldPos);
  // DropDown from the node's position raised by inGroundMoveUp.
  void DropDown(ph::Node* this_Tf);
  // Lets the prop on this_Tf fall with a bounce to the line below dropPos (never below the room's floor,
  // never above dropPos) and keeps it inside the room; z follows the height it comes to rest at.
  void DropDown(ph::Node* this_Tf, ph::Vector3 dropPos);

 private:
  // Takes the hub's line when the hub has shown a room with a line other than the last one seen.
  void FollowShownRoom();
  ph::Ref<ph::Node> seenHubLine_;
};
