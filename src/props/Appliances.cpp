/*
 * Runs the kitchen and water props: cup, kettle, pouring cans, pots and stove, coffee machine,
 * tap, and slots with effects. Start generally finds child nodes by name or position and attaches
 * listeners; from there, touches and items entering or leaving a slot drive everything. Pourers
 * switch on a spout collider while held and run a routine that checks repeatedly what lies under
 * it. Cup::isEmpty is the state shared by the cup, the kettle and the coffee machine: the last two
 * fill only an empty cup, and drinking empties it again. Routines and tweens are stopped before
 * new ones start, so quick touches do not leave two running against each other.
 */
#include "props/Appliances.h"

#include "placement/HitSth.h"
#include "placement/TouchUtil.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/assets/Registry.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenAnimation.h"
#include "props/Food.h"
#include "rooms/GameObjectPool.h"
#include "shell/FindHelper.h"
#include "shell/MyConst.h"
#include "shell/MyEvent.h"
#include "shell/MyGlobal.h"

namespace {

void Show(ph::Node* n, bool on) {
  if (n) n->SetActive(on);
}

void ShowDescendant(ph::Node* root, std::string_view name, bool on) {
  Show(FindHelper::FindChild(root, name), on);
}

// Looks one level down and returns the first match, so a node of the same name deeper inside is
// not taken. n must not be null.
ph::Node* DirectChild(ph::Node* n, std::string_view name) {
  for (int i = 0; i < n->ChildCount(); ++i)
    if (n->GetChild(i)->Name() == name) return n->GetChild(i);
  return nullptr;
}

ph::ColliderBase* ColliderOfChild(ph::Node* root, std::string_view name) {
  ph::Node* n = FindHelper::FindChild(root, name);
  return n ? n->GetComponent<ph::ColliderBase>() : nullptr;
}

ph::Node* FirstParticleNode(ph::Node* root) {
  auto* p = root->GetComponentInChildren<ph::ParticleSystem>(true);
  return p ? p->GetNode() : nullptr;
}

// The pour collider of a held pourer: found under its node and off until a finger holds it.
ph::ColliderBase* SpoutOff(ph::Node* root, std::string_view name) {
  ph::ColliderBase* c = ColliderOfChild(root, name);
  if (c) c->SetEnabled(false);
  return c;
}

// The pourers pour while the TouchItem on their node is held.
template <class P>
void PourWhileHeld(P* pourer, void (P::*down)(), void (P::*up)()) {
  // A pourer whose node has no TouchItem gets no listeners and so does not pour.
  if (TouchItem* item = pourer->template GetComponent<TouchItem>()) {
    item->MyOnTouchDown.AddListener(pourer, down);
    item->MyOnTouchUp.AddListener(pourer, up);
  }
}

// The can's tilt, from where it is now to z degrees.
void Tilt(ph::Tween& tween, ph::Node* n, float z) {
  // The running tilt ends first, so letting go halfway turns the can back from its present angle.
  // This happens even when there is no node to turn.
  tween.Kill();
  if (n) tween = ph::Tweens::LocalRotate(n, {0, 0, z}, 0.2f);
}

// One check of a pouring can: a target still under the spout since the last check gets onHitIn,
// then the target is looked for anew.
template <class Kinds>
void PourCheck(ph::ColliderBase* spout, const Kinds& kinds, ph::Ref<ph::ColliderBase>& hitColl, bool& canAddWater,
               OnHitIn& onHitIn) {
  // A target must be hit in two checks running. The first check on A just remembers it, the second
  // invokes onHitIn with A, and if B lies there at the third, B is remembered without a call. The
  // spout is queried again after onHitIn because a listener may have changed what is under it.
  HitSth* hit = HitSth::Instances();
  if (hitColl && hit->_HitSthOnDrag(spout, kinds) == hitColl.Get()) onHitIn.Invoke(hitColl.Get());
  hitColl = hit->_HitSthOnDrag(spout, kinds);
  canAddWater = bool(hitColl);
}

}  // namespace

// ---- cup ----

Cup::Cup() {
  hitTitles = {_MyTitleEnum::juiceMachine, _MyTitleEnum::shelf, _MyTitleEnum::chair, _MyTitleEnum::rock};
  canHitCharacter = true;
  canRebuild = true;
  // Also read in OnTouchDrag, where it decides whether the trash is tested during a drag.
  canInTrash = true;
}

void Cup::Start() {
  // The base class goes first. RememberStart then records the state that PutBackAtStart uses in
  // RebuildThis, so it has to run before the cup is moved.
  Goods::Start();
  RememberStart(*this);
  foodEffect = MyGlobal::Instances()->Smoke_Food();
  dragMoveCam = GetComponent<DragMoveCam>();
  // A cup that starts full keeps its fill nodes as they are set up.
  if (isEmpty) ChangeEmpty();
  MyOnTouchDown.AddListener(this, &Cup::MouseDown);
  MyOnTouchUp.AddListener(this, &Cup::MouseUp);
}

// Hides the fills but leaves isEmpty alone; the caller sets it. A kettle's waterName should be one
// of these two names, or its fill would stay visible after drinking.
void Cup::ChangeEmpty() {
  ShowDescendant(GetNode(), "water", false);
  ShowDescendant(GetNode(), "coffee", false);
}

void Cup::MouseDown() { LiftForDrag(*this, 0, dragMoveCam.Get()); }

void Cup::OnTouchDrag() {
  HitSth* hit = hitSth();
  ph::ColliderBase* coll = This_Coll();
  ph::Node* hand = nullptr;
  hit->_HitHand_OnDrag(coll, hand);
  // Rewritten on every drag call, so MouseUp acts on the hand under the cup at the last one, or on
  // none.
  hand_Tf = hand;
  ph::Node* mouth = nullptr;
  if (!isEmpty && hit->_HitMouth_OnDrag(coll, mouth) && mouth) {
    // Cleared during the drag, without waiting for release, so the next drag call over the same
    // mouth does not drink again.
    isEmpty = true;
    ChangeEmpty();
    if (MyTitle* slot = mouth->GetComponent<MyTitle>()) slot->onEatFood.Invoke();
    if (foodEffect)
      GameObjectPool::Instances()->CreateObject(foodEffect->Name(), foodEffect, mouth->Position(), ph::Quaternion::identity(),
                                                MyGlobal::Instances()->ActiveScene_Tf());
  }
  // A hand under the cup takes precedence, so the trash is not tested then.
  if (!hand && canInTrash) hit->_HitVessel_OnDrag(coll, _MyTitleEnum::trash);
}

void Cup::MouseUp() {
  canMove = false;
  ph::Node* node = GetNode();
  ph::Tweens::Scale(node, 1.0f, 0.1f);
  SetThisSortingOrder(MyConst::DragAddSorting);
  ph::Node* hand = hand_Tf.Get();
  // Cleared after being read, so a later touch without any drag cannot place the cup in an old
  // hand.
  hand_Tf.Reset();
  HitSth* hit = hitSth();
  // Tries one target after another: the remembered hand, then _HitTou, and HitVessel if neither
  // applies.
  if (hand) hit->_HitHand(hand, node, 0.6f);
  else if (!hit->_HitTou(This_Coll())) HitVessel();
  if (DragMoveCam* cam = dragMoveCam.Get()) cam->canMove = false;
}

void Cup::RebuildThis() { PutBackAtStart(*this); }

void Cup::RebuildAndInVessel() {
  // The cup is put back first, so the base class works from its starting state.
  RebuildThis();
  Goods::RebuildAndInVessel();
}

// ---- kettle ----

void Kettle::Start() {
  effect = FindHelper::FindChild(GetNode(), "Waterdrops");
  // Stays off until Down enables it; Up turns it off again.
  water_Coll = SpoutOff(GetNode(), "WaterColl");
  PourWhileHeld(this, &Kettle::Down, &Kettle::Up);
}

void Kettle::Down() {
  if (ph::ColliderBase* c = water_Coll.Get()) c->SetEnabled(true);
  Show(effect.Get(), true);
  if (auto* tilt = GetNode()->GetComponentInChildren<ph::TweenAnimation>(true)) tilt->Restart();
  // Ends an earlier routine, so a second touch-down without a release cannot leave two loops
  // filling cups.
  StopRoutine(pour_);
  pour_ = StartRoutine(AddWater());
}

void Kettle::Up() {
  Show(effect.Get(), false);
  if (auto* tilt = GetNode()->GetComponentInChildren<ph::TweenAnimation>(true)) tilt->PlayBackwards();
  // The loop is stopped before its collider goes off, and the handle is cleared so that it no
  // longer names a finished pour.
  StopRoutine(pour_);
  pour_ = {};
  if (ph::ColliderBase* c = water_Coll.Get()) c->SetEnabled(false);
}

ph::Routine Kettle::AddWater() {
  ph::Ref<ph::ColliderBase> last;
  for (;;) {
    // Fetched again on every pass, because the collider may have been destroyed during the wait;
    // the routine then ends.
    ph::ColliderBase* spout = water_Coll.Get();
    if (!spout) co_return;
    ph::ColliderBase* now = HitSth::Instances()->_HitSthOnDrag(spout, foodEnums);
    if (last) {
      // The cup must be under the spout on two passes half a second apart. The first pass
      // remembers it, the second fills it, and later ones find isEmpty false and do nothing.
      Cup* cup = now ? now->GetComponent<Cup>() : nullptr;
      if (now == last.Get() && cup && cup->isEmpty)
        if (ph::Node* fill = FindHelper::FindChild(cup->GetNode(), waterName)) {
          placement::PlayOnce(SoundType::addCoffee);
          fill->SetActive(true);
          cup->isEmpty = false;
        }
    }
    last = now;
    canAddWater = bool(last);
    co_await ph::WaitForSeconds(0.5f);
  }
}

// ---- pouring cans ----

void Topple::Start() {
  // The first particle system below the can is its pour effect, and the node above that is the
  // part that tilts; see TiltNode.
  effect = FirstParticleNode(GetNode());
  Show(effect.Get(), false);
  toHit_Coll = SpoutOff(GetNode(), "HitColl");
  PourWhileHeld(this, &Topple::Down, &Topple::Up);
}

ph::Node* Topple::TiltNode() const {
  ph::Node* e = effect.Get();
  // Without an effect there is nothing to turn: Tilt gets null and merely ends the old tween.
  return e ? e->Parent() : nullptr;
}

void Topple::Down() {
  sourceItem.Play(SoundType::dropWater);
  // The spout must be on before the routine starts checking with it.
  if (ph::ColliderBase* c = toHit_Coll.Get()) c->SetEnabled(true);
  Show(effect.Get(), true);
  Tilt(rotate_Tween, TiltNode(), DragRotate_Z);
  StopRoutine(pour_);
  pour_ = StartRoutine(AddWater());
}

void Topple::Up() {
  sourceItem.Stop();
  Show(effect.Get(), false);
  Tilt(rotate_Tween, TiltNode(), 0);
  StopRoutine(pour_);
  pour_ = {};
  if (ph::ColliderBase* c = toHit_Coll.Get()) c->SetEnabled(false);
}

ph::Routine Topple::AddWater() {
  for (;;) {
    ph::ColliderBase* spout = toHit_Coll.Get();
    if (!spout) co_return;
    // With a check every half second, a target gets its first onHitIn on the second check and one
    // more on each check while it stays.
    PourCheck(spout, hitEnum, hitColl, canAddWater, onHitIn);
    co_await ph::WaitForSeconds(0.5f);
  }
}

void Topple_Goods::Awake() {
  ph::ColliderBase* spout = ColliderOfChild(GetNode(), "HitColl");
  // Without a "HitColl" child the node's own collider serves as the spout. That one is not
  // switched off here or in Up, since it belongs to the object itself and not just to pouring.
  ownCollider_ = !spout;
  toHit_Coll = spout ? spout : GetComponent<ph::ColliderBase>();
  if (!ownCollider_) spout->SetEnabled(false);
  effect = FirstParticleNode(GetNode());
  Show(effect.Get(), false);
}

void Topple_Goods::Start() { PourWhileHeld(this, &Topple_Goods::Down, &Topple_Goods::Up); }

void Topple_Goods::Down() {
  if (ph::ColliderBase* c = toHit_Coll.Get()) c->SetEnabled(true);
  Show(effect.Get(), true);
  // The part that turns is set through a field here, where Topple derives it from its effect.
  Tilt(rotate_Tween, rotate_Tf.Get(), DragRotate_Z);
  StopRoutine(pour_);
  pour_ = StartRoutine(AddWater());
}

void Topple_Goods::Up() {
  Show(effect.Get(), false);
  Tilt(rotate_Tween, rotate_Tf.Get(), 0);
  StopRoutine(pour_);
  pour_ = {};
  if (ph::ColliderBase* c = toHit_Coll.Get(); c && !ownCollider_) c->SetEnabled(false);
}

ph::Routine Topple_Goods::AddWater() {
  for (;;) {
    ph::ColliderBase* spout = toHit_Coll.Get();
    if (!spout) co_return;
    PourCheck(spout, hitEnum, hitColl, canAddWater, onHitIn);
    // Zero or a negative interval falls back to half a second. At 0.2 a target gets its first
    // onHitIn about 0.2 s after it is first seen.
    co_await ph::WaitForSeconds(detectionTimer > 0 ? detectionTimer : 0.5f);
  }
}

// ---- pots and stove ----

void Dining_Guo::Start() {
  vessel = GetNode()->GetComponentInChildren<Vessel>(true);
  Vessel* v = vessel.Get();
  if (!v) return;
  v->onChildAdded.AddListener([this](ph::Node* item) {
    // Looked up on each add, since the pot can be carried from one stove to another or stand on
    // none.
    Stove* stove = GetNode()->GetComponentInParent<Stove>(true);
    if (stove && stove->isFireOpen) ShowHideSmokeEffect(true, item);
  }, this);
  v->onChildRemoved.AddListener([this](ph::Node* item) { ShowHideSmokeEffect(false, item); }, this);
}

// Starts or ends the steam on one item. A null item means the last child of the vessel, which is
// how the stove calls it; the vessel's own listeners name the item, because a removed one can no
// longer be found there. With nothing to act on it does nothing.
void Dining_Guo::ShowHideSmokeEffect(bool isShow, ph::Node* item) {
  Vessel* v = vessel.Get();
  if (!item && v && v->itemCount > 0 && v->GetNode()->ChildCount() > 0)
    item = v->GetNode()->GetChild(v->GetNode()->ChildCount() - 1);
  if (!item) return;
  const ph::TemplatePtr& steam = MyGlobal::Instances()->HotSmoke_Effect();
  if (!steam) return;
  const std::string& name = steam->Name();
  if (isShow) {
    if (!v || v->itemCount <= 0) return;
    // One steam per item: showing again while it steams changes nothing.
    if (ph::Node* live = DirectChild(item, name); live && !live->IsDestroyPending()) return;
    ph::Node* made = ph::Instantiate(steam, item->Position(), ph::Quaternion::identity(), item);
    // Named after the template, because both the test above and the hiding loop find the steam by
    // that name.
    if (made) made->SetName(name);
    return;
  }
  // Walks all the children from the end, so any steam with the live name is stopped, while one
  // already fading has another name and is passed over.
  for (int i = item->ChildCount() - 1; i >= 0; --i) {
    ph::Node* c = item->GetChild(i);
    if (c->Name() != name) continue;
    // The steam stops rising now and is gone 2 s later; renamed so a new steam may start meanwhile.
    for (ph::ParticleSystem* p : c->GetComponentsInChildren<ph::ParticleSystem>(true)) p->Stop();
    c->SetName(name + " (fading)");
    ph::Destroy(c, 2.0f);
  }
}

void Stove::Start() {
  MyCollButton::Start();
  StartRoutine(Setup());
}

Dining_Guo* Stove::PotOnHob() const {
  MyTitle* hob = hob_.Get();
  // The hob node has children of its own, such as the point at index 0, so itemCount must confirm
  // a placed item before the last child is taken for it. An item that is no Dining_Guo gives null.
  if (!hob || hob->itemCount <= 0) return nullptr;
  ph::Node* n = hob->GetNode();
  return n->ChildCount() > 0 ? n->GetChild(n->ChildCount() - 1)->GetComponent<Dining_Guo>() : nullptr;
}

ph::Routine Stove::Setup() {
  ph::Node* node = GetNode();
  hob_ = GetComponent<MyTitle>();
  // Read before any pot is added, while child 0 is still the hob's marker.
  if (node->ChildCount() > 0) hobPoint_ = node->GetChild(0);
  blueFire = FindHelper::FindChild(node, "BlueFire");
  Show(blueFire.Get(), isFireOpen);
  if (MyTitle* hob = hob_.Get()) {
    hob->onChildAdded.AddListener([this](ph::Node* pot) {
      Goods* g = pot->GetComponent<Goods>();
      ph::Node* point = FindHelper::FindChild(pot, "Point");
      if (g && point && hobPoint_) {
        g->localMove_Tween.Kill();
        // Moves the pot so that its "Point" lands on the hob's point: with the hob point at (1, 2)
        // and the pot's at (0, -0.5), the pot goes to (1, 2.5). This holds for an unrotated pot at
        // scale 1. The earlier move is killed first, or both would pull at the pot.
        g->localMove_Tween = ph::Tweens::LocalMove(pot, hobPoint_->LocalPosition() - point->LocalPosition(), 0.2f);
      }
      // Covers a filled pot set on a lit hob: its contents were added earlier, away from this
      // fire, so the vessel's listener did not start their steam.
      if (auto* guo = pot->GetComponent<Dining_Guo>(); guo && isFireOpen) guo->ShowHideSmokeEffect(true, nullptr);
    }, this);
    hob->onChildRemoved.AddListener([](ph::Node* pot) {
      if (auto* guo = pot->GetComponent<Dining_Guo>()) guo->ShowHideSmokeEffect(false, nullptr);
    }, this);
  }
  OnMouseClick.AddListener(this, &Stove::Tap);
  // A pot already on the hob needs the vessel that its own Start finds before it can steam, so
  // this check waits for the end of the frame.
  co_await ph::EndOfFrame();
  if (isFireOpen)
    if (Dining_Guo* guo = PotOnHob()) guo->ShowHideSmokeEffect(true, nullptr);
}

void Stove::Tap() {
  isFireOpen = !isFireOpen;
  Show(blueFire.Get(), isFireOpen);
  // Flame and steam follow the new flag together. With no pot on the hob just the flame changes,
  // and a pot added later reads the flag.
  if (Dining_Guo* guo = PotOnHob()) guo->ShowHideSmokeEffect(isFireOpen, nullptr);
}

void Guo::Start() {
  smoke_Obj = FindHelper::FindChild(GetNode(), "Smoke");
  MyTitle* slot = GetComponent<MyTitle>();
  if (!slot) return;
  slot->onChildAdded.AddListener([this](ph::Node*) { Show(smoke_Obj.Get(), true); }, this);
  // It smokes while anything is still in it.
  slot->onChildRemoved.AddListener([this, slot](ph::Node*) { Show(smoke_Obj.Get(), slot->itemCount > 0); }, this);
}

// ---- coffee machine ----

void CoffeeMechine::Start() {
  bar = FindHelper::FindChild(GetNode(), "bar");
  coffee = FindHelper::FindChild(GetNode(), "coffee");
  // Height zero hides the stream while leaving the node active, so AddCoffee can grow it by scale
  // alone.
  if (ph::Node* c = coffee.Get()) c->SetLocalScale({1, 0, 1});
  MyTitle* slot = GetComponent<MyTitle>();
  if (!slot) return;
  slot->onChildAdded.AddListener([this](ph::Node* cup) {
    // A new cup restarts the sequence from the beginning.
    StopRoutine(addCoff);
    addCoff = StartRoutine(AddCoffee(cup));
  }, this);
  slot->onChildRemoved.AddListener([this](ph::Node*) { Reset(); }, this);
}

void CoffeeMechine::Reset() {
  // Taking the cup away in mid-pour ends the sequence, so a cup removed before the fill step stays
  // empty. The bar swings back and the stream vanishes at once.
  StopRoutine(addCoff);
  addCoff = {};
  tween_bar.Kill();
  tween_coffee.Kill();
  if (ph::Node* b = bar.Get()) tween_bar = ph::Tweens::LocalRotate(b, {0, 0, 0}, 0.3f);
  if (ph::Node* c = coffee.Get()) c->SetLocalScale({1, 0, 1});
}

// Fills one cup in timed steps: after 0.5 s the bar turns and the stream grows, at 0.9 s the cup
// counts as full, and at 1.1 s the bar returns and the stream is hidden. The cup comes in as a Ref
// because it may be destroyed during a wait.
ph::Routine CoffeeMechine::AddCoffee(ph::Ref<ph::Node> cupNode) {
  ph::Node* n = cupNode.Get();
  Cup* cup = n ? n->GetComponent<Cup>() : nullptr;
  // Leaves out anything that is not a cup, a cup without its own "coffee" child, and one that
  // already holds a drink, so the machine does not run for them.
  if (!cup || !DirectChild(n, "coffee") || !cup->isEmpty) co_return;
  tween_bar.Kill();
  tween_coffee.Kill();
  co_await ph::WaitForSeconds(0.5f);
  if (ph::Node* b = bar.Get()) tween_bar = ph::Tweens::LocalRotate(b, {0, 0, 30}, 0.3f);
  if (ph::Node* c = coffee.Get()) tween_coffee = ph::Tweens::ScaleY(c, 1, 0.3f);
  placement::PlayOnce(SoundType::coffeeMechine);
  co_await ph::WaitForSeconds(0.4f);
  // Looked up again after the waits; the pointers from before may no longer be valid.
  n = cupNode.Get();
  cup = n ? n->GetComponent<Cup>() : nullptr;
  if (!cup) co_return;
  if (ph::Node* fill = DirectChild(n, "coffee")) fill->SetActive(true);
  cup->isEmpty = false;
  co_await ph::WaitForSeconds(0.2f);
  if (ph::Node* b = bar.Get()) tween_bar = ph::Tweens::LocalRotate(b, {0, 0, 0}, 0.3f);
  if (ph::Node* c = coffee.Get()) c->SetLocalScale({1, 0, 1});
}

// ---- slots with effects ----

void EffectVessel::Start() {
  vessel = GetComponent<MyTitle>();
  MyTitle* slot = vessel.Get();
  if (!slot) return;
  slot->onChildAdded.AddListener([this](ph::Node*) { Show(effect_Obj.Get(), true); }, this);
  // The effect stays on until the last item has left, so taking one of two changes nothing.
  slot->onChildRemoved.AddListener([this, slot](ph::Node*) { Show(effect_Obj.Get(), slot->itemCount > 0); }, this);
}

void RotateInVessel::Start() {
  MyTitle* slot = GetComponent<MyTitle>();
  if (!slot) return;
  slot->onChildAdded.AddListener([this](ph::Node* item) {
    Goods* g = item->GetComponent<Goods>();
    if (!g) return;
    g->rotateTween.Kill();
    ph::Node* node = GetNode();
    // Child 0 of the slot gives the angles an item is turned to; without any child that is no
    // rotation.
    ph::Vector3 pose = node->ChildCount() > 0 ? node->GetChild(0)->LocalEulerAngles() : ph::Vector3{};
    g->rotateTween = ph::Tweens::LocalRotate(item, pose, 0.3f);
  }, this);
  slot->onChildRemoved.AddListener([](ph::Node* item) {
    // An item that leaves before the turn is finished must not go on turning elsewhere.
    if (Goods* g = item->GetComponent<Goods>()) g->rotateTween.Kill();
  }, this);
}

void Marshmallow_Vessel::Start() {
  // This class is itself the slot, so it listens to its own onChildAdded after the base class has
  // set up.
  Vessel::Start();
  onChildAdded.AddListener([this](ph::Node* item) {
    Goods* g = item->GetComponent<Goods>();
    if (!g || GetNode()->ChildCount() == 0) return;
    g->rotateTween.Kill();
    g->rotateTween = ph::Tweens::LocalRotate(item, GetNode()->GetChild(0)->EulerAngles(), 0.2f);
  }, this);
}

void Ins_Oven::Start() {
  MyTitle* slot = GetComponent<MyTitle>();
  if (!slot) return;
  slot->onChildAdded.AddListener([](ph::Node* item) {
    // Acts on entry alone; an item without Food is ignored.
    if (Food* f = item->GetComponent<Food>()) f->ShowHotSmoke();
  }, this);
}

// ---- tap and puddles ----

void WaterPool::Start() {
  ph::Node* node = GetNode();
  // Children are told apart by position: the running water is first, the puddle second. Reordering
  // them in the scene would swap their roles.
  if (node->ChildCount() > 0) water = node->GetChild(0);
  if (node->ChildCount() > 1) pool = node->GetChild(1);
  // Must be read before the puddle is rescaled below; Tap uses it as the smallest visible size.
  if (ph::Node* p = pool.Get()) startPoolScale = p->LocalScale();
  if (ph::Node* w = water.Get()) w->SetLocalScale(isOpenWater ? ph::Vector3{1, 1, 1} : ph::Vector3{1, 0, 1});
  if (ph::Node* p = pool.Get()) p->SetLocalScale(isOpenWater ? ph::Vector3{1, 1, 1} : ph::Vector3{0, 0, 0});
  if (MyCollButton* b = GetComponent<MyCollButton>()) b->OnMouseClick.AddListener(this, &WaterPool::Tap);
}

void WaterPool::OnEnable() {
  // Starts the sound whenever the object is enabled with the tap open, since Tap plays it just at
  // the moment of opening.
  if (isOpenWater) sourceItem.Play(SoundType::waterPool);
}

void WaterPool::Tap() {
  // A drain still running must end before the tap reopens, or its completion would set the
  // refilling puddle to zero.
  pool_Tween.Kill();
  water_Tween.Kill();
  isOpenWater = !isOpenWater;
  ph::Node* w = water.Get();
  ph::Node* p = pool.Get();
  if (!isOpenWater) {
    sourceItem.Stop();
    if (w) w->SetLocalScale({1, 0, 1});
    if (p) {
      ph::Ref<ph::Node> puddle(p);
      // Closing cuts the water off at once, while the puddle shrinks to its starting size over 2 s
      // and then disappears. The Ref guards against the puddle being destroyed first.
      pool_Tween = ph::Tweens::Scale(p, startPoolScale, 2.0f).OnComplete([puddle] {
        if (ph::Node* n = puddle.Get()) n->SetLocalScale({0, 0, 0});
      });
    }
    return;
  }
  sourceItem.Play(SoundType::waterPool);
  if (w) water_Tween = ph::Tweens::ScaleY(w, 1, 0.5f);
  if (p) {
    // A puddle that has vanished starts again from its small size; one still draining grows on
    // from its present size. The comparison allows for rounding near zero.
    if (p->LocalScale().SqrMagnitude() < 1e-10f) p->SetLocalScale(startPoolScale);
    pool_Tween = ph::Tweens::Scale(p, ph::Vector3{1, 1, 1}, 2.0f);
  }
}

void Ice_WaterInGround::Start() {
  Vessel::Start();
  SR = GetComponent<ph::SpriteRenderer>();
  // Each time the ice room finishes loading, the puddle is back at full opacity, undoing what
  // HitSth_Drag wiped away.
  MyEvent::Instances()->LoadSceneDone.AddListener([this](SceneNameType room) {
    if (room != SceneNameType::Ice_Room) return;
    if (ph::SpriteRenderer* sr = SR.Get()) sr->color = ph::Color::white();
  }, this);
}

void Ice_WaterInGround::HitSth_Drag() {
  ph::SpriteRenderer* sr = SR.Get();
  if (!sr) return;
  // Each call takes off a hundredth, so a fully opaque puddle is gone after about 100 calls; the
  // clamp keeps alpha from going negative.
  sr->color.a = std::max(0.0f, sr->color.a - 0.01f);
}

void Ice_TuoBa::OnTouchDrag() {
  Toys::OnTouchDrag();
  // Tests the separate hitColl against puddles, in addition to what the base class does on a drag.
  if (ph::ColliderBase* head = hitColl.Get()) hitSth()->_HitVessel_OnDrag(head, _MyTitleEnum::groundWater);
}

// Registers what data may set by name. Parts that Start finds itself, such as the effect and the
// drag component, are not listed.
PH_COMPONENT(Cup) {
  Base<Goods>();
  Field("isEmpty", &Cup::isEmpty);
  Method("ChangeEmpty", &Cup::ChangeEmpty);
}
PH_COMPONENT(Kettle) {
  Field("waterName", &Kettle::waterName);
  Field("foodEnums", &Kettle::foodEnums);
}
PH_COMPONENT(Topple) {
  Field("DragRotate_Z", &Topple::DragRotate_Z);
  Field("hitEnum", &Topple::hitEnum);
  Field("onHitIn", &Topple::onHitIn);
}
// rotate_Tf has to be set here for the can to tilt; left empty, pouring still works without the
// turn.
PH_COMPONENT(Topple_Goods) {
  Field("rotate_Tf", &Topple_Goods::rotate_Tf);
  Field("DragRotate_Z", &Topple_Goods::DragRotate_Z);
  Field("detectionTimer", &Topple_Goods::detectionTimer);
  Field("hitEnum", &Topple_Goods::hitEnum);
  Field("onHitIn", &Topple_Goods::onHitIn);
}
PH_COMPONENT(Stove) {
  Base<MyCollButton>();
  Field("isFireOpen", &Stove::isFireOpen);
}
PH_COMPONENT(Guo) {}
PH_COMPONENT(Dining_Guo) {}
PH_COMPONENT(CoffeeMechine) {}
PH_COMPONENT(EffectVessel) { Field("effect_Obj", &EffectVessel::effect_Obj); }
PH_COMPONENT(RotateInVessel) {}
PH_COMPONENT(Marshmallow_Vessel) { Base<Vessel>(); }
PH_COMPONENT(WaterPool) { Field("isOpenWater", &WaterPool::isOpenWater); }
PH_COMPONENT(Ins_Oven) {}
PH_COMPONENT(Ice_WaterInGround) { Base<Vessel>(); }
PH_COMPONENT(Ice_TuoBa) {
  Base<Toys>();
  Field("hitColl", &Ice_TuoBa::hitColl);
}
