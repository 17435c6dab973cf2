// The fall of a released prop onto the room's ground line.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace placement {

// The ground line's y at worldPos.x (0 with fewer than two points or right of the last one).
float PointFromGround(ph::Vector3 worldPos);
// DropDown from the node's position raised by inGroundMoveUp.
void DropDown(ph::Node* this_Tf);
// Lets the prop on this_Tf fall to the ground line below dropPos (never below the floor, never above
// dropPos), with a bounce, and keeps it inside the room.
void DropDown(ph::Node* this_Tf, ph::Vector3 dropPos);

}  // namespace placement
