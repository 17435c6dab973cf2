// Delayed calls as timed routines. Run the result on a component of your choice (StartRoutine): the call
// is dropped, never made, when that component's node is switched off or destroyed first.
#pragma once

#include <functional>

#include "platform/core/Routine.h"
#include "shell/CallBack.h"

struct DelayToInvoke {
  // Calls `action` once after `delaySeconds` of scaled game time; 0 or less means the next frame.
  static ph::Routine DelayToInvokeDo(CallBack<> action, float delaySeconds);
  // Calls `action` at the end of the current frame (after rendering).
  static ph::Routine DelayToInvokeDoEndFrame(CallBack<> action);
  // Calls `action` in the first frame, from the next one on, in which `func` returns true.
  static ph::Routine DelayToInvokeDo(CallBack<> action, std::function<bool()> func);
};
