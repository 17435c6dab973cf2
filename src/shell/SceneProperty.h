// Screen measures in world units.
#pragma once

#include "shell/MonoSingleton.h"

class SceneProperty : public MonoSingleton<SceneProperty> {
 public:
  float halfScreenWidth_World = 0;  // 0 until first computed

  // Half the main camera's view width in world units, computed on first use (while there is a main
  // camera) and again after every change of the screen size (window resize, fullscreen).
  float HalfScreenWidth_World();

 private:
  int measuredWidth_ = 0, measuredHeight_ = 0;
};
