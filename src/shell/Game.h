// Shows and hides overlay panels behind a dark mask (the descendant "Mask" of this node).
#pragma once

#include "platform/core/Object.h"
#include "shell/CallBack.h"
#include "shell/MonoSingleton.h"

class Game : public MonoSingleton<Game> {
 public:
  ph::Ref<ph::Node> darkMask;  // found on start; optional

  // Shows (mask and panel on; with isAction the panel grows from 0 to 1 in 0.3 s) or hides the panel
  // (with isAction it shrinks to 0 in 0.3 s first); on hiding, finishHide (may be empty) runs before the
  // mask and the panel go off.
  void ShowHideObj(ph::Node* obj, bool isShow, CallBack<> finishHide, bool isAction);

 protected:
  void Start() override;
};
