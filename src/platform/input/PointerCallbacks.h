// Per-collider pointer callbacks (OnMouseDown/Drag/Up/UpAsButton on every component of the collider's
// node) for every finger on its own, the mouse being finger 0; enter/exit follow the mouse, which the
// first touch also drives. Internal to the input module: Input's frame runs it right after the input
// state is updated.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/Collider.h"

namespace ph {

class PointerCallbacks {
 public:
  // hoverWithoutPress: a real mouse is there, so enter/exit follow it even with no button held.
  // modal: a modal layer holds the pointers, so nothing is hovered.
  void Frame(bool hoverWithoutPress, bool modal);
  void Reset();

 private:
  struct Press {
    int fingerId = 0;
    Ref<ColliderBase> collider;
    Ref<Node> node;
  };
  std::vector<Press> presses_;
  Ref<ColliderBase> hover_;
  Ref<Node> hoverNode_;
};

namespace input_detail {
// What Input::MousePosition answers while a callback for one finger runs; null: the mouse again.
void SetCallbackPosition(const Vector2* position);
}  // namespace input_detail

}  // namespace ph
