/*
 * Turns contact between an item and the registered colliders into parenting, swallowing, cooking
 * or a fall back into the room. Some drag queries only report a target: _HitMouth repeats its
 * query on release, _HitHand trusts the arm it is given, while _HitTou and _CompoundFood search
 * for themselves. An item pushed out of a hand or head slot goes through LastTfReInVessel, which
 * ends in the prop's own HitVessel. Registry entries are references that may have gone empty, so
 * each scan resolves them and skips null. _HitRock is the separate step that lays an item out
 * inside a container.
 */
#include "placement/HitSth.h"

#include <cmath>
#include <limits>
#include <string>

#include "placement/CharacterParts.h"
#include "placement/Goods.h"
#include "placement/MyTitle.h"
#include "placement/TouchUtil.h"
#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "rooms/GameObjectPool.h"
#include "shell/DontDestory.h"
#include "shell/FoodTitle.h"
#include "shell/MyGlobal.h"

namespace {

using ColliderList = std::vector<ph::Ref<ph::ColliderBase>>;

const ColliderList* Registered(_MyTitleEnum kind) { return DontDestory::AllTitleColl.Get(kind); }

// Gives null when no CharacterFaces stands above the node; the callers then fall back to the node
// itself for positions.
CharacterFaces* CharacterAbove(ph::Node* node) {
  return node ? node->GetComponentInParent<CharacterFaces>() : nullptr;
}

// Smiles for a second, then back to neutral.
void SmileAMoment(CharacterFaces* character) {
  if (!character) return;
  // The callback runs a second later, when the character may be gone. The reference then yields
  // null, where a captured raw pointer would dangle.
  ph::Ref<ph::Component> ref(dynamic_cast<ph::Component*>(character));
  character->ChangeFaceAMinites(CharacterFace::xiao, 1.0f, [ref] {
    if (auto* c = dynamic_cast<CharacterFaces*>(ref.Get())) c->ChangeFace(CharacterFace::moren);
  });
}

// The first match wins, so a Goods gets the order through its own setter even if the node also has
// a group or sprite. A node with none of the three is left alone.
void SetSorting(ph::Node* node, int32_t order) {
  if (Goods* g = node->GetComponent<Goods>()) {
    g->SetThisSortingOrder(order);
  } else if (auto* group = node->GetComponent<ph::SortingGroup>()) {
    group->sortingOrder = order;
  } else if (auto* r = node->GetComponent<ph::SpriteRenderer>()) {
    r->sortingOrder = order;
  }
}

// Looks in the same order as SetSorting, so an order read from one node and set on another follows
// the same preference. The result is 0 when nothing carries an order.
int32_t SortingOf(ph::Node* node) {
  if (Goods* g = node->GetComponent<Goods>()) return g->ThisSortingOrder();
  if (auto* group = node->GetComponent<ph::SortingGroup>()) return group->sortingOrder;
  if (auto* r = node->GetComponent<ph::SpriteRenderer>()) return r->sortingOrder;
  return 0;
}

// Wrapped to one turn, an arm rotated by -15 reads as 345, which is why the left arm is compared
// with 344.99 further down.
float LocalZRotation(const ph::Node* n) { return ph::Mathf::Repeat360(n->LocalEulerAngles().z); }


// A line through a and b evaluated at x (a's y when the line is vertical).
float LineAt(ph::Vector3 a, ph::Vector3 b, float x) {
  if (b.x == a.x) return a.y;
  // The line is not cut off at its ends: through (0, 0) and (4, 2), x = 6 gives 3.
  return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

}  // namespace

// A null on either side counts as no contact.
bool HitSth::Overlap(const ph::ColliderBase* a, const ph::ColliderBase* b) {
  return a && b && a->Bounds().Intersects(b->Bounds());
}

// ---- hands ----

void HitSth::_HitHand_OnDrag(ph::ColliderBase* coll, ph::Node*& target_Tf) {
  // Cleared before the early return, so a caller never keeps the arm of an earlier frame.
  target_Tf = nullptr;
  const ColliderList* arms = Registered(_MyTitleEnum::characters_hand);
  if (!arms || !coll) return;
  // Asked every frame for every carried prop: the prop's box is taken once, and an arm's angle is
  // worked out only when it can matter.
  const ph::Bounds held = coll->Bounds();
  for (size_t i = 0; i < arms->size(); ++i) {
    ph::ColliderBase* a = (*arms)[i].Get();
    if (!a) continue;
    ph::Node* arm = a->GetNode();
    const std::string& name = arm->Name();
    // The node's name decides the side and therefore the turning direction; colliders with other
    // names in this list are passed over.
    bool left = name == "LArm";
    if (!left && name != "RArm") continue;
    if (a->Bounds().Intersects(held)) {
      if (!a->Usable()) continue;
      CharacterHand* h = arm->GetComponent<CharacterHand>();
      if (!h || !h->canHold) continue;
      // Only an arm still at its rest angle is turned. Without this test every frame of hovering
      // would ask for the turn again.
      if (LocalZRotation(arm) <= 0.01f) h->TurnArm(left ? -15.0f : 15.0f);
      target_Tf = arm;  // a later overlapping arm replaces an earlier one
    } else {
      if (arm->LocalRotation() == ph::Quaternion::identity()) continue;  // at rest: nothing to lower
      CharacterHand* h = arm->GetComponent<CharacterHand>();
      // The limits lie just under the raised angles, 345 for the left arm and 15 for the right. A
      // right arm left halfway up is therefore lowered by a later call, once it has reached 14.99.
      // An arm that holds something stays raised.
      if (h && h->canHold && !h->isHold && LocalZRotation(arm) >= (left ? 344.99f : 14.99f)) h->TurnArm(0);
    }
  }
}

void HitSth::_HitHand(ph::Node* target_Tf, ph::Node* stuff, float inHandScale) {
  if (!target_Tf || !stuff) return;
  Goods* p = stuff->GetComponent<Goods>();
  if (!p || !p->canHitCharacter) return;
  stuff->SetParent(target_Tf, true);
  CharacterFaces* character = CharacterAbove(target_Tf);
  SmileAMoment(character);
  // This is the drop height for an item the slot gives back: the character's y, or the target's
  // own y when there is no character.
  float characterY = character ? character->CharacterNode()->Position().y : target_Tf->Position().y;

  float handX = 0, side = 0;
  if (target_Tf->Name() == "LArm") {
    handX = -0.21f;
    side = -1;
  } else if (target_Tf->Name() == "RArm") {
    handX = 0.21f;
    side = 1;
  } else {
    // A target that is not an arm gets just the scale and sorting order; the slot exchange and the
    // fixed hand position below apply to the two arm names.
    ph::Tweens::Scale(stuff, {inHandScale, inHandScale, 1}, 0.2f);
    p->SetThisSortingOrder(30);
    return;
  }
  if (MyTitle* slot = target_Tf->GetComponent<MyTitle>()) {
    if (ph::Node* o = slot->PutInSth(stuff)) {
      ph::Tweens::Scale(o, 1.0f, 0.3f);
      // The item handed back is dropped one unit to the arm's side: from x = 2 it goes to 1 for
      // LArm and to 3 for RArm.
      LastTfReInVessel(o, {o->Position().x + side, characterY});
    }
  }
  ph::ColliderBase* c = p->This_Coll();
  float height = c ? c->Bounds().size().y : 0;
  // Items up to about 0.96 tall (0.96 / 1.2 = 0.8) sit at -0.5, taller ones at -0.71. A missing
  // collider counts as height 0 and takes the first case.
  stuff->SetLocalPosition({handX, height / 1.2f <= 0.8f ? -0.5f : -0.71f, -0.01f});
  ph::Tweens::Scale(stuff, {inHandScale, inHandScale, 1}, 0.2f);
  p->SetThisSortingOrder(30);
}

// ---- heads ----

bool HitSth::_HitTou(ph::ColliderBase* coll) {
  if (!coll) return false;
  ph::Node* item = coll->GetNode();
  Goods* p = item->GetComponent<Goods>();
  if (!p || !p->canHitCharacter) return false;
  const ColliderList* heads = Registered(_MyTitleEnum::characters_Tou);
  if (!heads) return false;
  ph::ColliderBase* t = nullptr;
  for (auto& ref : *heads)
    if (ph::ColliderBase* c = ref.Get(); c && Overlap(c, coll) && c->Usable()) {
      // The first usable head in registry order wins and ends the search, unlike the arms, where
      // the last one wins.
      t = c;
      break;
    }
  if (!t) return false;
  ph::Node* head = t->GetNode();
  CharacterFaces* character = CharacterAbove(head);
  ph::Node* characterNode = character ? character->CharacterNode() : head;
  float characterY = characterNode->Position().y;

  if (MyTitle* slot = head->GetComponent<MyTitle>())
    if (ph::Node* o = slot->PutInSth(item)) {
      float ox = o->Position().x;
      // The displaced item moves 1.5 towards x = 0: from 3 it goes to 1.5, from -3 to -1.5. Close
      // to the middle it crosses over, from 0.5 to -1.
      LastTfReInVessel(o, {ox > 0 ? ox - 1.5f : ox + 1.5f, characterY});
    }
  SmileAMoment(character);
  item->SetParent(head, true);
  // Adds to the order the item already has, whereas _HitHand sets 30 outright.
  p->SetThisSortingOrder(p->ThisSortingOrder() + 30);

  ph::Node* pt = item->Find("Point");
  // A child named Point marks the spot of the item that should meet the head. Its offset is
  // subtracted from the target: a Point at (0, 0.4, 0) gives (0, -0.4, -0.01). Without the child
  // the offset is zero.
  ph::Vector3 ptLocal = pt ? pt->LocalPosition() : ph::Vector3{};
  ph::Vector3 target{0, 0, -0.01f};
  bool glasses = std::find(p->hitTitles.begin(), p->hitTitles.end(), _MyTitleEnum::Glasses) != p->hitTitles.end();
  // The mount is looked up below the character first and directly under the head second. If
  // neither has it, glasses are placed like other headwear.
  ph::Node* glassesPos = characterNode->Find("Head/GlassesPos");
  if (!glassesPos) glassesPos = head->Find("GlassesPos");
  if (glasses && glassesPos) target = glassesPos->LocalPosition() - ptLocal + ph::Vector3{0, 0, -0.01f};
  else if (pt) target = ph::Vector3{0, 0, -0.01f} - ptLocal;
  // The old move is killed before its handle is overwritten; afterwards nothing here could reach
  // it and both would pull at the item.
  p->localMove_Tween.Kill();
  p->localMove_Tween = ph::Tweens::LocalMove(item, target, 0.2f);
  return true;
}

// ---- mouths ----

bool HitSth::_HitMouth_OnDrag(ph::ColliderBase* coll, ph::Node*& mouse_Tf) {
  mouse_Tf = nullptr;
  const ColliderList* mouths = Registered(_MyTitleEnum::character_Mouth);
  if (!mouths || !coll) return false;
  FoodTitle* kind = coll->GetNode()->GetComponent<FoodTitle>();
  for (auto& ref : *mouths) {
    ph::ColliderBase* m = ref.Get();
    if (!m || !Overlap(m, coll) || !m->Usable()) continue;
    CantEatTitle* refuse = m->GetNode()->GetComponent<CantEatTitle>();
    // A refusal needs a known food kind, so an item without a FoodTitle is accepted. A refusing
    // mouth does not end the search, and another overlapping mouth may still take the food.
    if (refuse && kind && refuse->Refuses(kind->foodType)) continue;
    mouse_Tf = m->GetNode();
    return true;
  }
  return false;
}

bool HitSth::_HitMouth(ph::ColliderBase* food, CallBack<> eatFood, CallBack<> initCall, bool) {
  ph::Node* mouth = nullptr;
  if (!_HitMouth_OnDrag(food, mouth)) return false;
  ph::Node* item = food->GetNode();
  Goods* p = item->GetComponent<Goods>();
  // Switched off before the animation, so the food offers no active collider while it shrinks.
  food->SetEnabled(false);
  ph::Tween move = ph::Tweens::Move(item, mouth->Position(), 0.2f);
  if (p) {
    p->move_Tween.Kill();
    p->move_Tween = move;
  }
  if (MyTitle* slot = mouth->GetComponent<MyTitle>()) slot->onEatFood.Invoke();
  if (eatFood) eatFood();
  // eatFood has already run at this point, while initCall waits for the 0.2 s shrink. Anything
  // that resets the item belongs in initCall, or it would disturb the animation.
  ph::Tweens::Scale(item, 0.0f, 0.2f).OnComplete([initCall = std::move(initCall)] {
    if (initCall) initCall();
  });
  return true;
}

// ---- recipes ----

bool HitSth::_CompoundFood(ph::ColliderBase* food_Coll, ph::Vector3, const OrderedMap<FoodEnum, FoodEnum>& targetFood,
                           const ph::TemplatePtr& foodEffect) {
  // Without recipes there is nothing to look for, and the food is left untouched.
  if (targetFood.empty()) {
    ph::Log::Info("没有要合成的目标");
    return false;
  }
  if (!food_Coll) return false;
  ph::ColliderBase* q = nullptr;
  FoodEnum dish = FoodEnum::other;
  // The map's order is the priority: the first recipe with a usable partner ends both loops, even
  // if a later recipe's partner also overlaps.
  for (auto& [partnerKind, dishKind] : targetFood) {
    const ColliderList* list = DontDestory::AllFoodTitleColl.Get(partnerKind);
    if (!list) continue;
    for (auto& ref : *list) {
      ph::ColliderBase* c = ref.Get();
      // The food itself can be in the list when a recipe joins two of the same kind; without the
      // identity test it would be its own partner.
      if (!c || c == food_Coll || !Overlap(c, food_Coll) || !c->Usable()) continue;
      FoodTitle* title = c->GetNode()->GetComponent<FoodTitle>();
      if (!title || !title->canComplate) continue;
      // A partner still in a child's fingers is not cooked: it would be rebuilt while held.
      if (Goods* g = c->GetNode()->GetComponent<Goods>(); g && g->touchOn) continue;
      q = c;
      dish = dishKind;
      break;
    }
    if (q) break;
  }
  if (!q) return false;

  placement::PlayOnce(SoundType::compoundFood);
  ph::Node* food = food_Coll->GetNode();
  ph::Node* partner = q->GetNode();
  Goods* foodGoods = food->GetComponent<Goods>();
  // From here on the dish is committed: all checks are done, and nothing below returns false.
  food_Coll->SetEnabled(false);
  // Nor can the partner be picked up while it shrinks into the dish.
  q->SetEnabled(false);
  ph::Tween move = ph::Tweens::Move(food, partner->Position(), 0.2f);
  if (foodGoods) {
    foodGoods->move_Tween.Kill();
    foodGoods->move_Tween = move;
  }
  if (foodEffect)
    GameObjectPool::Instances()->CreateObject(foodEffect->Name(), foodEffect, partner->Position(),
                                              ph::Quaternion::identity(), placement::ActiveRoot());
  ph::Tweens::Scale(partner, 0.0f, 0.2f);
  // Both nodes are used again only after the shrink, so the callback holds references and tests
  // each one instead of keeping raw pointers.
  ph::Ref<ph::Node> foodRef(food), partnerRef(partner);
  ph::Tweens::Scale(food, 0.0f, 0.2f).OnComplete([foodRef, partnerRef, dish] {
    // Read before TakeOut and ToActiveRoot below change the partner's parent; read later, it would
    // no longer name the place where the partner lay.
    ph::Ref<ph::Node> placeRef(partnerRef ? partnerRef->Parent() : nullptr);  // where the dish goes
    ph::Node* partnerNode = partnerRef.Get();
    if (partnerNode) {
      // The partner leaves its slot before the dish comes: a hand holding it stays holding (the dish),
      // and a one-item slot has room for the dish.
      if (MyTitle* was = MyTitle::SlotOf(partnerNode)) {
        ph::Node* place = partnerNode->Parent();
        was->TakeOut(partnerNode);
        placement::ToActiveRoot(partnerNode);
        if (!partnerNode->Parent()) partnerNode->SetParent(place, true);  // no room shown: stay put
      }
      // A missing template costs only the dish: a warning is logged, and both ingredients are
      // still rebuilt at the end.
      const ph::TemplatePtr* tpl = MyGlobal::Instances()->myFood.Get(dish);
      if (tpl && *tpl) {
        // The shift of -0.01 in z keeps the dish from sharing the partner's exact depth.
        ph::Vector3 at = partnerNode->Position() + ph::Vector3{0, 0, -0.01f};
        ph::Node* parent = placeRef.Get();
        ph::Node* made = GameObjectPool::Instances()->CreateObject(EnumName(dish), *tpl, at,
                                                                  ph::Quaternion::identity(), parent);
        if (made) {
          SetSorting(made, SortingOf(partnerNode));
          // The dish lies where the partner lay: a slot there holds it from now on.
          if (MyTitle* slot = parent ? parent->GetComponent<MyTitle>() : nullptr; slot && !dynamic_cast<Trash*>(slot)) {
            // The dish was created straight under the slot's node and never passed through
            // PutInSth, so the count and the child event are brought up to date by hand.
            slot->itemCount += 1;
            slot->onChildAdded.Invoke(made);
          }
        }
      } else {
        ph::Log::Warning("No dish template for \"" + std::string(EnumName(dish)) + "\"");
      }
    }
    // Runs whether or not a dish was made. The partner's reference is resolved again afterwards,
    // because rebuilding the food runs other code in between.
    if (ph::Node* f = foodRef.Get())
      if (Goods* g = f->GetComponent<Goods>()) g->RebuildAndInVessel();
    if (ph::Node* pn = partnerRef.Get())
      if (Goods* g = pn->GetComponent<Goods>()) g->RebuildAndInVessel();
  });
  return true;
}

// ---- the bin, doors, pouring ----

void HitSth::_HitVessel_OnDrag(ph::ColliderBase* coll, _MyTitleEnum hitTitle) {
  if (!coll) return;
  ph::Vector3 p = coll->GetNode()->Position();
  // Only the first collider below the item's position is looked at, so anything lying between
  // hides the container.
  ph::RaycastHit2D hit = ph::Physics2D::Raycast({p.x, p.y}, {0, -1});
  if (!hit) return;
  if (Vessel* v = hit.collider->GetNode()->GetComponent<Vessel>(); v && v->Mytitle == hitTitle) v->HitSth_Drag();
}

ph::ColliderBase* HitSth::_HitDoor(ph::ColliderBase* coll) {
  const ColliderList* doors = Registered(_MyTitleEnum::door);
  if (!doors || !coll) return nullptr;
  ph::Vector3 c = coll->GetNode()->Position();
  for (auto& ref : *doors) {
    ph::ColliderBase* d = ref.Get();
    if (!d) continue;
    // Tests the item's position as a point, with the door's own z put in so that depth cannot
    // decide. A prop whose box merely touches the door does not count.
    if (ph::Physics::BoundsContain(*d, {c.x, c.y, d->GetNode()->Position().z}) && d->Usable()) {
      ph::Log::Info("门");
      return d;
    }
  }
  return nullptr;
}

// The order of kinds decides before the registry order: for {A, B} an overlapping A is returned
// even if a B was registered earlier. A null coll finds nothing, because Overlap rejects it.
ph::ColliderBase* HitSth::_HitSthOnDrag(ph::ColliderBase* coll, const std::vector<FoodEnum>& kinds) {
  for (FoodEnum k : kinds)
    if (const ColliderList* list = DontDestory::AllFoodTitleColl.Get(k))
      for (auto& ref : *list)
        if (ph::ColliderBase* c = ref.Get(); c && Overlap(c, coll)) return c;
  return nullptr;
}

// Same search over the slot registry; a kind without a list is passed over.
ph::ColliderBase* HitSth::_HitSthOnDrag(ph::ColliderBase* coll, const std::vector<_MyTitleEnum>& kinds) {
  for (_MyTitleEnum k : kinds)
    if (const ColliderList* list = Registered(k))
      for (auto& ref : *list)
        if (ph::ColliderBase* c = ref.Get(); c && Overlap(c, coll)) return c;
  return nullptr;
}

// ---- giving back ----

void HitSth::LastTfReInVessel(ph::Node* lastTf, ph::Vector2 dropPos) {
  if (!lastTf) return;
  Goods* p = lastTf->GetComponent<Goods>();
  if (!p) return;
  // Has to come before the new rotation, which would otherwise be killed with the old tweens.
  // HitVessel comes last, once parent and sorting order are settled.
  p->KillTweens();
  placement::ToActiveRoot(lastTf);
  p->SetThisSortingOrder(0);
  p->rotateTween = ph::Tweens::Rotate(lastTf, {0, 0, 0}, 0.2f);
  p->HitVessel(dropPos);
}

void HitSth::RebuildAnim(ph::ColliderBase* coll) {
  if (!coll) return;
  coll->SetEnabled(false);
  ph::Node* node = coll->GetNode();
  ph::Vector3 p = node->Position();
  node->SetPosition({p.x, p.y + 0.5f, p.z});
  // The current scale becomes the target of the growth, so it must be back to its full value
  // before this call; an item still shrunk to 0 would stay invisible.
  ph::Vector3 scale = node->LocalScale();
  node->SetLocalScale({0, 0, 0});
  ph::Ref<ph::ColliderBase> ref(coll);
  // The collider returns after 1.8 s in all: 1 s hidden, 0.5 s growing half a unit above its
  // place, 0.3 s dropping onto it.
  ph::Tweens::NewSequence()
      .AppendInterval(1.0f)
      .Append(ph::Tweens::Scale(node, scale, 0.5f))
      .Append(ph::Tweens::MoveY(node, p.y, 0.3f).SetEase(ph::Ease::OutBounce))
      .AppendCallback([ref] {
        if (ph::ColliderBase* c = ref.Get()) c->SetEnabled(true);
      });
}

// ---- layout in a container ----

void HitSth::_HitRock(ph::ColliderBase* coll, ph::Vector3 dropPos, Vessel* v) {
  if (!coll || !v) return;
  ph::Node* item = coll->GetNode();
  ph::Node* vn = v->GetNode();
  ph::Vector3 vp = vn->Position();
  Goods* goods = item->GetComponent<Goods>();

  // Half the item's width, used below to keep its edges, not just its centre, between the outer
  // points.
  float h = coll->Bounds().extents.x;
  if (dynamic_cast<CharacterFaces*>(goods))
    if (auto* rt = ph::RectTransform::Of(item)) h = rt->SizeDelta().x * 0.5f;

  int children = vn->ChildCount();
  // The points are the container's first children, counted from 0 for both x and y, so they must
  // stand before any other child.
  auto point = [&](int i) { return vn->GetChild(i)->Position(); };
  int xCount = v->XPointCount, yCount = v->YPointCount;
  if (xCount > children || yCount > children) {
    ph::Log::Error("Slot \"" + vn->Path() + "\" names more positioning points than it has children");
    // Cutting the counts keeps GetChild within range below.
    xCount = std::min(xCount, children);
    yCount = std::min(yCount, children);
  }

  // 1. x
  float x = vp.x;
  // The span can be narrower than the item, which puts lo above hi, a case std::clamp leaves
  // undefined. Here the result is still one of the ends: with lo 3 and hi 1, 2 gives 3 and 4 gives
  // 1.
  auto clampTo = [](float value, float lo, float hi) { return value < lo ? lo : (value > hi ? hi : value); };
  if (xCount == 1) {
    x = point(0).x;
  } else if (xCount == 2) {
    // Two points must be in left-to-right order. With points at 0 and 10 and h = 1, a drop at 12
    // ends at 9.
    x = clampTo(dropPos.x, point(0).x + h, point(1).x - h);
  } else if (xCount > 2) {
    // With more than two points the order does not matter for x, since the outermost ones are
    // searched for.
    float minX = point(0).x, maxX = minX;
    for (int i = 1; i < xCount; ++i) {
      minX = std::min(minX, point(i).x);
      maxX = std::max(maxX, point(i).x);
    }
    x = clampTo(dropPos.x, minX + 0.01f + h, maxX - h);
  }

  // 2. resting y
  float yGround = vp.y;
  if (yCount == 1) {
    yGround = point(0).y;
  } else if (yCount == 2) {
    // Uses the x already fitted in step 1, so the item rests on the slope where it will end up and
    // not where it was released.
    yGround = LineAt(point(0), point(1), x);
  } else if (yCount > 2) {
    std::vector<ph::Vector3> polygon;
    polygon.reserve(static_cast<size_t>(yCount));
    for (int i = 0; i < yCount; ++i) polygon.push_back(point(i));
    ph::Vector3 check{x, dropPos.y, dropPos.z};
    bool isUp = false;
    ph::Vector3 hitPoint;
    MyHelper::IsInPolygon(check, polygon, isUp, hitPoint);
    // Beside the outline (no edge at this x) there is no surface to rest on: use the line rule instead.
    bool besides = hitPoint.y == -std::numeric_limits<float>::max();
    if (isUp && !besides) {
      yGround = hitPoint.y;
    } else {
      // Takes the first segment whose end reaches x, which expects points from left to right. The
      // item never rests below its drop height: a line at 2 and a drop at 3 give 3. Right of all
      // points, yGround stays at the container's y.
      for (int j = 1; j < yCount; ++j)
        if (polygon[static_cast<size_t>(j)].x >= check.x) {
          yGround = std::max(check.y, LineAt(polygon[static_cast<size_t>(j - 1)], polygon[static_cast<size_t>(j)], check.x));
          break;
        }
    }
  }

  // 3. depth
  if (vn->GetComponentInParent<ph::SortingGroup>(true)) {
    // Higher resting places get lower orders: 0.5 above the container gives 1000 - 50 = 950 and a
    // local z of about -0.483. Outside a sorting group the resting y itself becomes the world z.
    SetSorting(item, 1000 + static_cast<int32_t>((yGround - vp.y) * -100.0f));
    ph::Vector3 lp = item->LocalPosition();
    item->SetLocalPosition({lp.x, lp.y, (yGround - vp.y) / 30.0f - 0.5f});
  } else {
    ph::Vector3 wp = item->Position();
    item->SetPosition({wp.x, wp.y, yGround});
  }

  // 4. a character sits a little lower on a chair
  float targetY = yGround;
  // Only the height to settle at changes; depth and sorting order above were taken from the
  // unlowered yGround.
  if (v->Mytitle == _MyTitleEnum::chair && item->GetComponent<ph::Image>()) targetY = yGround - 0.5f;

  // 5., 6. settle
  if (v->putInEase == ph::Ease::Unset) return;
  ph::Tween scratchX, scratchY;
  ph::Tween& moveY = goods ? goods->moveY_Tween : scratchY;
  ph::Tween& moveX = goods ? goods->moveX_Tween : scratchX;
  moveY.Kill();
  moveX.Kill();
  float y = item->Position().y;
  if (targetY < y) {
    // A fall of 2.25 units takes 0.75 s, and FallDown is given 0.225 s of it.
    float duration = 0.5f * std::sqrt(y - targetY);
    moveY = ph::Tweens::MoveY(item, targetY, duration).SetEase(v->putInEase);
    if (goods) goods->fallDown_Coro = StartRoutine(goods->FallDown(0.3f * duration));
  } else {
    // An item at or below its resting place has nothing to fall, and is brought there in a fixed
    // 0.1 s.
    moveY = ph::Tweens::MoveY(item, targetY, 0.1f);
  }
  moveX = ph::Tweens::MoveX(item, x, 0.2f);
}

PH_COMPONENT(HitSth) {}
