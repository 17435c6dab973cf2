// The kind of a food (or of a cup or kettle). While enabled, the colliders on its node are registered
// under the kind, so a dragged food finds its recipe partners. Food behaviour builds on this.
#pragma once

#include "shell/Enums.h"
#include "platform/core/Node.h"

class FoodTitle : public ph::Component {
 public:
  FoodEnum foodType = FoodEnum::other;
  bool canComplate = true;  // may be the partner of a recipe

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
