// Per-collider pointer callbacks (OnMouseDown/Drag/Up/UpAsButton/Enter/Exit on every component of the
// collider's node), driven by the mouse state, which the first touch also drives. Internal to the input
// module: Input's frame runs it right after the input state is updated.
#pragma once

#include "platform/core/Object.h"
#include "platform/physics/Collider.h"

namespace ph {

class PointerCallbacks {
 public:
  // hoverWithoutPress: a real mouse is there, so enter/exit follow it even with no button held.
  void Frame(bool hoverWithoutPress);
  void Reset();

 private:
  Ref<ColliderBase> pressed_;
  Ref<Node> pressedNode_;
  Ref<ColliderBase> hover_;
  Ref<Node> hoverNode_;
};

}  // namespace ph
