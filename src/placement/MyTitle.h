// Slots and containers. A slot (MyTitle) holds items as children of its node, after its positioning
// points (the node's first children); a container (Vessel) is a slot with a 2D collider that dropped
// props find from above; the waste bin (Trash) swallows what it gets; StackGoods keeps a container to
// one item at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/core/Routine.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "shell/Enums.h"
#include "shell/EventLists.h"

class MyTitle : public ph::Component {
 public:
  _MyTitleEnum Mytitle = _MyTitleEnum::rock;  // the slot's kind
  int32_t maxCount = -1;                      // most items held; -1 no limit (points not counted)
  int32_t itemCount = 0;                      // items held now
  int32_t XPointCount = 0;                    // positioning points that fix an item's x
  int32_t YPointCount = 0;                    // positioning points that fix an item's resting y
  ph::Ease putInEase = ph::Ease::OutBounce;   // ease of the settling drop; Unset: the item is not moved
  SetFull howDoWenSetFull = SetFull::useGroundLine;  // what happens to the item pushed out when full
  ph::Vector3 endPos;                         // world target of a pushed-out item under useEndPos
  bool limitWidth = false, limitHeight = false;  // refuse items much wider (taller) than the container
  bool onlyInclude = false;                   // take only items released inside the collider
  OnChildAdded onChildAdded;
  OnChildRemoved onChildRemoved;
  ph::Event<> onEatFood;  // a mouth slot swallowed food

  // Puts the item in (re-parented under this node, as its last child) and returns the oldest item
  // pushed out of a full slot (now under the room shown), or null.
  ph::Node* PutInSth(ph::Node* tran);
  // The item leaves this slot without being pushed out (grabbed, rebuilt elsewhere): the count goes
  // down by one and onChildRemoved is raised. The caller re-parents it.
  virtual void TakeOut(ph::Node* tran);
  // The slot a node sits in now (its parent's MyTitle), or null.
  static MyTitle* SlotOf(const ph::Node* item);

 protected:
  // Counts the props the slot starts with, so content may place items in slots.
  void Awake() override;
};

class Vessel : public MyTitle {
 public:
  // InVessel with the item's world position as the drop position.
  virtual void InVessel(ph::Node* tran);
  // Takes a dropped item (records itself in its wasInVessels, pushes out per howDoWenSetFull, lays it out).
  virtual void InVessel(ph::Node* tran, ph::Vector3 dropPos);
  // Lays the item out; the base asks the hit resolution (_HitRock).
  virtual void HowDoInVessel(ph::Node* tran, ph::Vector3 dropPos);
  // Called every frame a held item of this kind hovers over the container.
  virtual void HitSth_Drag();
  virtual void StartHitSth_Drag() {}
  // 0.5 s after the last hover frame.
  virtual void EndHitSth_Drag() {}

  bool Counting() const { return counting; }

 protected:
  void Start() override {}
  // The countdown dies with the node: a hover under way ends here, so the next one counts again.
  void OnDisable() override;
  bool counting = false;
  float leftTime = 0;

 private:
  ph::Routine HoverCountdown();
};

class Trash : public Vessel {
 public:
  void HitSth_Drag() override;
  void EndHitSth_Drag() override;
  void InVessel(ph::Node* tran, ph::Vector3 dropPos) override;
  // The bin does not count what it swallows.
  void TakeOut(ph::Node* tran) override;
  // Authoring defaults: kind trash, one x and one y point, OutCubic.
  void Reset();

 protected:
  // A bin switched off (its room left) closes its lid at once.
  void OnDisable() override;

 private:
  ph::Node* Lid();
  void MoveLid(float y, float delay);
  ph::Ref<ph::Node> gaizi;  // "Gaizi", found when first hovered
  ph::Tween lidTween_;
  float lidTarget_ = 0;
};

// Keeps the container below it to one item: its collider is off while it holds something.
class StackGoods : public ph::Component {
 public:
  ph::Ref<Vessel> vessel;

 protected:
  void Start() override;
};

struct MyHelper {
  // Whether checkPoint (x, y) lies outside the polygon (points in order, closed back to the first):
  // false inside. isUp: no edge above the point; hitPoint: the highest edge point at or below it
  // (the lowest float when none).
  static bool IsInPolygon(ph::Vector3 checkPoint, const std::vector<ph::Vector3>& polygonPoints, bool& isUp,
                          ph::Vector3& hitPoint);
};
