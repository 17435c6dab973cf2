// Destroys its own node once `tiem` seconds of game time have gone by (0: in its first frame).
#pragma once

#include "platform/core/Node.h"

class Destroy : public ph::Component {
 public:
  float tiem = 0;  // seconds left

 protected:
  void Update() override;
};
