// Keeping UI inside the screen's safe area (notches, rounded corners, system bars).
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace ph {

// Fits its RectTransform to the screen's safe area: anchors at the safe area's edges (as fractions of the
// canvas's screen rectangle), zero offsets. Put it on a full-screen child of a screen-space canvas; it
// follows safe-area, size and orientation changes at the next layout point.
class SafeAreaFitter : public Component {
 public:
  bool conformX = true;  // follow the left and right edges
  bool conformY = true;  // follow the bottom and top edges

  // Applies the current safe area now.
  void Apply();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct UISystem;
  Rect applied_{-1, -1, -1, -1};
  Vector2 appliedScreen_;
  uint8_t appliedFlags_ = 0;
};

}  // namespace ph
