// The fall of a released prop onto the ground line (members of the shell's MyGroundLine that move props).
#include "shell/MyGroundLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "placement/Goods.h"
#include "shell/MyGlobal.h"
#include "shell/MyGroundLine.h"

void MyGroundLine::DropDown(ph::Node* this_Tf) {
  if (!this_Tf) return;
  // The point handed on is higher than the node by inGroundMoveUp, which also raises the cap on
  // the landing height in the overload below.
  ph::Vector3 p = this_Tf->Position();
  DropDown(this_Tf, {p.x, p.y + inGroundMoveUp, p.z});
}

void MyGroundLine::DropDown(ph::Node* this_Tf, ph::Vector3 dropPos) {
  if (!this_Tf) return;
  Goods* p = this_Tf->GetComponent<Goods>();
  // Without a Goods there are no fields for the tween handles, so local ones stand in and the
  // steps below need no null checks.
  ph::Tween scratchX, scratchY, scratchR;
  ph::Tween& moveX = p ? p->moveX_Tween : scratchX;
  ph::Tween& moveY = p ? p->moveY_Tween : scratchY;
  ph::Tween& rotate = p ? p->rotateTween : scratchR;
  MyGlobal* hub = MyGlobal::Instances();

  if (p) p->SetThisSortingOrder(0);
  rotate.Kill();
  rotate = ph::Tweens::Rotate(this_Tf, {0, 0, 0}, 0.5f);
  moveY.Kill();
  moveX.Kill();

  float g = PointFromGround(dropPos);
  float floor = hub->rightDownRange ? hub->rightDownRange->Position().y : -std::numeric_limits<float>::infinity();
  moveX = ph::Tweens::MoveX(this_Tf, dropPos.x, 0.2f);
  // With ground -3, floor -2 and dropPos.y 1 the prop lands at -2; a ground of 4 is capped to 1. A
  // missing floor is minus infinity, so max leaves g as it is.
  float endY = std::min(std::max(g, floor), dropPos.y);
  ph::ColliderBase* coll = p ? p->This_Coll() : this_Tf->GetComponent<ph::ColliderBase>();

  ph::Vector3 now = this_Tf->Position();
  if (now.y > endY) {
    this_Tf->SetPosition({now.x, now.y, endY});
    // Time grows with the square root of the height: 1 unit takes 0.5 s, 4 units take 1 s.
    float duration = 0.5f * std::sqrt(now.y - endY);
    moveY = ph::Tweens::MoveY(this_Tf, endY, duration).SetEase(ph::Ease::OutBounce);
    if (p) p->fallDown_Coro = StartRoutine(p->FallDown(0.3f * duration));
    hub->Fit_InScreen(coll, dropPos, moveX, moveY);
  } else {
    this_Tf->SetPosition({now.x, dropPos.y, dropPos.y});
    ph::Vector2 fitted = hub->Fit_InScreen(coll, dropPos, moveX, moveY);
    if (fitted == ph::Vector2{dropPos.x, dropPos.y}) moveY = ph::Tweens::MoveY(this_Tf, dropPos.y, 0.2f);
  }
}

