/*
 * Drops nodes onto a polyline of ground points with tweens. A height lookup first takes over the
 * hub's line if that has changed, then interpolates between two neighbouring points. DropDown
 * clamps that height and chooses between a bouncing fall and a direct placement. Where the node
 * has a Goods, the tweens are kept in it, so the next drop can kill them before starting its own.
 */
#include "placement/MyGroundLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "placement/Goods.h"
#include "platform/assets/Registry.h"
#include "shell/MyGlobal.h"

void MyGroundLine::FollowShownRoom() {
  MyGlobal* hub = MyGlobal::Existing();
  ph::Node* shown = hub ? hub->groundLine.Get() : nullptr;
  if (shown && shown != seenHubLine_.Get()) InitGroundLine(shown);
}

void MyGroundLine::InitGroundLine(ph::Node* groundLine) {
  // A line given here wins over the hub's current one until the hub shows another.
  if (MyGlobal* hub = MyGlobal::Existing()) seenHubLine_ = hub->groundLine;
  GroundLine = groundLine;
  groundPoint.clear();
  if (!groundLine) return;
  for (int i = 0; i < groundLine->ChildCount(); ++i) groundPoint.emplace_back(groundLine->GetChild(i));
}

float MyGroundLine::PointFromGround(ph::Vector3 worldPos) {
  FollowShownRoom();
  if (groundPoint.size() < 2) return 0;
  for (size_t j = 1; j < groundPoint.size(); ++j) {
    ph::Node* b = groundPoint[j].Get();
    ph::Node* a = groundPoint[j - 1].Get();
    if (!a || !b) return 0;  // a point of a line that is gone
    ph::Vector3 pb = b->Position();
    if (worldPos.x <= pb.x) {
      ph::Vector3 pa = a->Position();
      if (pb.x == pa.x) return pb.y;
      // With points (0, 1) and (4, 3), x = 1 gives 1 + 2 * 1 / 4 = 1.5, and x = -2 gives 0.
      return pa.y + (pb.y - pa.y) * (worldPos.x - pa.x) / (pb.x - pa.x);
    }
  }
  return 0;
}

void MyGroundLine::DropDown(ph::Node* this_Tf) {
  if (!this_Tf) return;
  ph::Vector3 p = this_Tf->Position();
  DropDown(this_Tf, {p.x, p.y + inGroundMoveUp, p.z});
}

void MyGroundLine::DropDown(ph::Node* this_Tf, ph::Vector3 dropPos) {
  if (!this_Tf) return;
  Goods* p = this_Tf->GetComponent<Goods>();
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
  float endY = std::min(std::max(g, floor), dropPos.y);
  ph::ColliderBase* coll = p ? p->This_Coll() : this_Tf->GetComponent<ph::ColliderBase>();

  ph::Vector3 now = this_Tf->Position();
  if (now.y > endY) {
    this_Tf->SetPosition({now.x, now.y, endY});
    // The time grows with the square root of the height, as in free fall: 4 units take 1 s, and
    // FallDown gets 0.3 s.
    float duration = 0.5f * std::sqrt(now.y - endY);
    moveY = ph::Tweens::MoveY(this_Tf, endY, duration).SetEase(ph::Ease::OutBounce);
    if (p) p->fallDown_Coro = StartRoutine(p->FallDown(0.3f * duration));
    hub->Fit_InScreen(coll, dropPos, moveX, moveY);
  } else {
    // A prop already at or below its resting height does not fall; it is set to the drop height at
    // once.
    this_Tf->SetPosition({now.x, dropPos.y, dropPos.y});
    ph::Vector2 fitted = hub->Fit_InScreen(coll, dropPos, moveX, moveY);
    if (fitted == ph::Vector2{dropPos.x, dropPos.y}) moveY = ph::Tweens::MoveY(this_Tf, dropPos.y, 0.2f);
  }
}

PH_COMPONENT(MyGroundLine) {
  Field("GroundLine", &MyGroundLine::GroundLine);
  Field("inGroundMoveUp", &MyGroundLine::inGroundMoveUp);
}
