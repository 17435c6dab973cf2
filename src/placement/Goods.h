// A prop: a touchable item that, once let go, lands in a container below it or on the room's ground
// line. Every prop of the game (characters, food, cups, toys, clothes) is one.
#pragma once

#include <cstdint>
#include <vector>

#include "placement/TouchItem.h"
#include "platform/core/Routine.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "shell/Enums.h"

class HitSth;
class Vessel;
namespace ph {
class SortingGroup;
class SpriteRenderer;
}  // namespace ph

class Goods : public TouchItem {
 public:
  ph::Vector2 endPos;  // anchored position while in the character tray
  ph::Tween ancherMove_Tween;
  ph::Tween moveY_Tween;      // vertical move of falls and drops
  ph::Tween moveX_Tween;      // horizontal move of drops
  ph::Tween localMove_Tween;  // placing on a head
  ph::Tween move_Tween;       // into a mouth, onto a food partner, to an overflow position
  ph::Tween rotateTween;      // back to upright
  std::vector<_MyTitleEnum> hitTitles;  // slot kinds the item may go into, in priority order
  bool canHitCharacter = false;  // may go into a hand or onto a head
  bool canRebuild = false;       // reappears after the waste bin instead of going back to the pool
  bool canInTrash = false;       // the bin may take it (trash is added to hitTitles on start)
  std::vector<ph::Ref<ph::Collider2D>> wasInVessels;  // containers entered since the last grab
  ph::Event<> OnInTrash;
  ph::RoutineHandle fallDown_Coro;
  ph::Event<> OnFallDown;  // 30 % into a fall
  ph::Vector3 startPos;
  ph::Ref<ph::Node> startParent;
  ph::Vector3 startScale{1, 1, 1};
  int32_t startSortingOrder = 0;

  // Kills and forgets every tween the prop keeps.
  void KillTweens();
  // HitVessel from the item's position raised by MyGroundLine's inGroundMoveUp.
  void HitVessel();
  // Puts the item into the best container below rayOrigin, or drops it to the ground line.
  void HitVessel(ph::Vector2 rayOrigin);
  // After the waste bin swallowed the item (listener of OnInTrash).
  virtual void RebuildAndInVessel();
  // Authoring defaults: a box collider at least 0.7 wide and high, 20 deep; the item hangs 0.2 above
  // the finger.
  virtual void Reset();
  // Waits `timer` seconds of game time, then raises OnFallDown (run it on any component).
  ph::Routine FallDown(float timer);

  // Sorting order of the node's sorting group, or else of its sprite renderer.
  int32_t ThisSortingOrder() const;
  void SetThisSortingOrder(int32_t order);
  // The item's own (3D) collider; null when it has none.
  ph::ColliderBase* This_Coll() const;
  HitSth* hitSth();

 protected:
  void Awake() override;
  void Start() override;

 private:
  ph::Ref<HitSth> hitSth_;
  ph::Ref<ph::ColliderBase> this_Coll_;
  ph::Ref<ph::SortingGroup> sortingGroup_;
  ph::Ref<ph::SpriteRenderer> spriteRenderer_;
};
