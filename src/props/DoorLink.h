// What a character let go on a door asks of it. The door component of the building implements it and
// enlists its colliders as door slots while enabled, so a dropped character finds the door under it.
#pragma once

#include "shell/Enums.h"

namespace ph {
class Component;
}  // namespace ph

class DoorLink {
 public:
  virtual ~DoorLink() = default;
  virtual bool IsDoorOpen() const = 0;
  virtual SceneNameType NextScene() const = 0;

  // Adds (on) or removes the colliders of the door's node under the door slot kind.
  static void Enlist(ph::Component* door, bool on);
};
