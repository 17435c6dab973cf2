// Drag to pan and pinch to scale a node. A finger belongs to the gesture when it lands on one of the
// node's own usable 2D colliders; one finger pans, two pan and scale about their midpoint. The mouse
// is a finger; its wheel scales about the pointer while it is over the node. The scale is uniform in x
// and y and kept within [minScale, maxScale].
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace ph {

class TouchGestures : public Component {
 public:
  bool pan = true;
  bool pinch = true;
  float minScale = 0.1f;
  float maxScale = 10.0f;
  float wheelStep = 0.1f;  // scale change per wheel step
  Event<> OnFingerDown;    // the first finger of a gesture landed
  Event<> OnFingerUp;      // the last finger lifted (also after each wheel zoom, so corrections can run)

  // New limits; a scale outside them is brought inside at once.
  void SetScaleLimits(float min, float max);
  int FingerCount() const { return static_cast<int>(fingers_.size()); }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  struct Finger {
    int id;
    Vector2 screen;
  };
  bool Over(Vector2 screen) const;
  void ScaleAbout(Vector3 pivot, float factor);
  std::vector<Finger> fingers_;
  uint64_t resets_ = 0;
};

}  // namespace ph
