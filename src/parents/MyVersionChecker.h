// The version check the start screen asks for. There is no version service to ask, so the checker
// removes its node at once.
#pragma once

#include "shell/MonoSingleton.h"

class MyVersionChecker : public MonoSingleton<MyVersionChecker> {
 public:
  void CheckVersion();
};
