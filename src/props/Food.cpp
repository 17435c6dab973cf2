/*
 * Stores a food's starting place and look, follows it through a drag, and decides on release what
 * the drop means. OnTouchDrag keeps the hand in reach in hand_Tf; MouseUp reads it, then tries
 * hand or mouth, recipe partner, _HitTou and vessel in that order. Eating ends in
 * RebuildAndInVessel, which puts back what Start stored, so Start has to run before a food is
 * eaten.
 */
#include "props/Food.h"

#include <algorithm>
#include <cmath>

#include "placement/HitSth.h"
#include "placement/MyTitle.h"
#include "placement/TouchUtil.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/assets/Registry.h"
#include "platform/render/SpriteRenderer.h"
#include "props/Toys.h"
#include "shell/FoodTitle.h"
#include "shell/MyConst.h"
#include "shell/MyGlobal.h"

Food::Food() {
  hitTitles = {_MyTitleEnum::food, _MyTitleEnum::shelf, _MyTitleEnum::chair, _MyTitleEnum::rock};
  canHitCharacter = true;
  canRebuild = true;
  canInTrash = true;
}

void Food::Start() {
  Goods::Start();
  ph::Node* node = GetNode();
  startPos = node->LocalPosition();
  startParent = node->Parent();
  startSortingOrder = ThisSortingOrder();
  if (auto* sprite = node->GetComponentInChildren<ph::SpriteRenderer>(true)) startColor = sprite->color;
  dragMoveCam = GetComponent<DragMoveCam>();
  MyOnTouchDown.AddListener(this, &Food::MouseDown);
  MyOnTouchUp.AddListener(this, &Food::MouseUp);

  // Partners: the other ingredient of every recipe this kind takes part in.
  FoodTitle* title = GetComponent<FoodTitle>();
  if (!title) return;
  for (auto& [ingredients, dish] : MyGlobal::Instances()->compoundTarget) {
    auto own = std::find(ingredients.begin(), ingredients.end(), title->foodType);
    if (own == ingredients.end()) continue;
    // Skips its own entry by position and not by value, so a recipe of {a, a} makes a its own
    // partner, while {a, b, c} gives a both b and c.
    for (auto it = ingredients.begin(); it != ingredients.end(); ++it)
      if (it != own) compoundTarget.TryAdd(*it, dish);
  }
}

void Food::MouseDown() { LiftForDrag(*this, 0, dragMoveCam.Get()); }

void Food::OnTouchDrag() {
  // Null again at each step, so a hand the food has moved away from is dropped from hand_Tf.
  ph::Node* hand = nullptr;
  hitSth()->_HitHand_OnDrag(This_Coll(), hand);
  hand_Tf = hand;
  if (!hand && canInTrash) hitSth()->_HitVessel_OnDrag(This_Coll(), _MyTitleEnum::trash);
}

void Food::MouseUp() {
  canMove = false;
  if (DragMoveCam* cam = dragMoveCam.Get()) cam->canMove = false;
  ph::Node* node = GetNode();
  ph::Tweens::Scale(node, 1.0f, 0.1f);
  SetThisSortingOrder(0);

  HitSth* hit = hitSth();
  ph::ColliderBase* coll = This_Coll();
  ph::Node* mouth = nullptr;
  hit->_HitMouth_OnDrag(coll, mouth);
  ph::Node* hand = hand_Tf.Get();
  // Cleared at release, or a later touch without a drag step would still give the food to this
  // hand.
  hand_Tf.Reset();

  if (hand && mouth) {
    ph::Vector3 c = coll ? coll->Bounds().center : node->Position();
    auto centre = [](ph::Node* n) {
      auto* cc = n->GetComponent<ph::ColliderBase>();
      return cc ? cc->Bounds().center : n->Position();
    };
    // The nearer centre wins, measured in x and y alone. With the food at (0, 0), a hand at (3, 4)
    // gives 25 and a mouth at (0, 6) gives 36, so the hand gets it; a tie goes to the mouth.
    ph::Vector2 toHand = ph::Vector2{c.x, c.y} - centre(hand).xy();
    ph::Vector2 toMouth = ph::Vector2{c.x, c.y} - centre(mouth).xy();
    if (toHand.SqrMagnitude() < toMouth.SqrMagnitude()) mouth = nullptr;
    else hand = nullptr;
  }
  if (hand) {
    hit->_HitHand(hand, node, 0.6f);
  } else if (mouth) {
    Eat();
  } else if (!hit->_CompoundFood(coll, node->LocalScale(), compoundTarget, MyGlobal::Instances()->Smoke_Food())) {
    if (!hit->_HitTou(coll)) HitVessel();
  }
}

void Food::Eat() {
  // The callback may run after the food is gone, so it holds a reference it can test instead of
  // this.
  ph::Ref<Food> self(this);
  hitSth()->_HitMouth(This_Coll(), nullptr, [self] {
    if (Food* f = self.Get()) f->RebuildAndInVessel();
  }, false);
}

void Food::RebuildAndInVessel() {
  RebuildReset();
  Goods::RebuildAndInVessel();
}

void Food::RebuildReset() {
  ph::Node* node = GetNode();
  // A food rebuilt from a slot (a cooked partner) leaves it, so the slot's count stays true.
  if (MyTitle* slot = MyTitle::SlotOf(node)) slot->TakeOut(node);
  onFoodRebuild.Invoke(This_Coll());
  ph::Node* parent = startParent.Get();
  // A start parent shrunk to nothing (a pot growing back from the bin) would hand the food its zero
  // size on the way back, and the food would grow back to nothing: it comes back loose at that place.
  ph::Vector3 parentScale = parent ? parent->LossyScale() : ph::Vector3{1, 1, 1};
  bool shrunk = std::abs(parentScale.x) < 1e-4f || std::abs(parentScale.y) < 1e-4f;
  if (parent && !shrunk) {
    node->SetParent(parent, true);
    node->SetLocalPosition(startPos);
  } else if (parent) {
    placement::ToActiveRoot(node);
    // Adds the offset unscaled, since a conversion through the shrunk parent would lose it: a
    // parent at (2, 1) and an offset of (0.5, 0) give (2.5, 1).
    node->SetPosition(parent->Position() + startPos);
  } else {
    placement::ToActiveRoot(node);
    node->SetLocalPosition(startPos);
  }
  // Comes after the reparenting, which keeps the world size and so may change the local scale.
  node->SetLocalScale({1, 1, 1});
  SetThisSortingOrder(startSortingOrder);
  if (auto* sprite = node->GetComponentInChildren<ph::SpriteRenderer>(true)) sprite->color = startColor;
  if (ph::Node* steam = SteamNode()) ph::Destroy(steam);
}

ph::Node* Food::SteamNode() const {
  // Passes over particles on the food's own node and steam already due to be destroyed, so
  // ShowHotSmoke can add new steam right after a rebuild.
  for (ph::ParticleSystem* p : GetNode()->GetComponentsInChildren<ph::ParticleSystem>(true))
    if (p->GetNode() != GetNode() && !p->GetNode()->IsDestroyPending()) return p->GetNode();
  return nullptr;
}

void Food::ShowHotSmoke() {
  if (SteamNode()) return;
  const ph::TemplatePtr& steam = MyGlobal::Instances()->HotSmoke_Effect();
  if (!steam) return;
  ph::Vector3 p = GetNode()->Position();
  ph::Instantiate(steam, {p.x, p.y, p.z - 0.01f}, ph::Quaternion::identity(), GetNode());
}

PH_COMPONENT(Food) {
  Base<Goods>();
  Field("onFoodRebuild", &Food::onFoodRebuild);
  Method("MouseDown", &Food::MouseDown);
  Method("MouseUp", &Food::MouseUp);
  Method("ShowHotSmoke", &Food::ShowHotSmoke);
  Method("RebuildAndInVessel", &Food::RebuildAndInVessel);
}
