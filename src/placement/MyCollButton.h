// A thing that is only tapped: press, release and click lists driven by the engine's per-collider
// pointer callbacks (each finger on its own, and the mouse).
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"

class MyCollButton : public ph::Component {
 public:
  bool canClick = true;
  bool ignoreUI = false;
  ph::Event<> OnMouseDown_;
  ph::Event<> OnMouseUp_;
  ph::Event<> OnMouseClick;
  ph::Vector3 touchPos;    // world position of the last click (z: the node's)
  ph::Vector2 pressScreen;  // screen position of the last press (pixels)

  void OnMouseDown() override;
  void OnMouseUp() override;

 protected:
  // A node without any collider gets a box collider.
  void Start() override;
};
