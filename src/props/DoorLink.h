// What a character let go on a door asks of it. The door component of the building implements it.
#pragma once

#include "shell/Enums.h"

class DoorLink {
 public:
  virtual ~DoorLink() = default;
  virtual bool IsDoorOpen() const = 0;
  virtual SceneNameType NextScene() const = 0;
};
