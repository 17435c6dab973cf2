#include "props/Toys.h"

#include <algorithm>

#include "placement/HitSth.h"
#include "placement/MyTitle.h"
#include "placement/TouchUtil.h"
#include "props/Gadgets.h"
#include "platform/assets/Registry.h"
#include "rooms/GameObjectPool.h"
#include "shell/DontDestory.h"
#include "shell/MyConst.h"
#include "shell/MyGlobal.h"

Toys::Toys() {
  hitTitles = {_MyTitleEnum::shelf, _MyTitleEnum::chair, _MyTitleEnum::rock};
  canHitCharacter = true;
  canRebuild = true;
  canInTrash = true;
}

void Toys::Start() {
  Goods::Start();
  RememberStart(*this);
  dragMoveCam = GetComponent<DragMoveCam>();
  MyOnTouchDown.AddListener(this, &Toys::MouseDown);
  MyOnTouchUp.AddListener(this, &Toys::MouseUp);
}

void LiftForDrag(Goods& g, float tiltZ, DragMoveCam* cam) {
  g.canMove = true;
  ph::Node* node = g.GetNode();
  if (MyTitle* slot = MyTitle::SlotOf(node)) slot->TakeOut(node);
  g.KillTweens();
  placement::ToActiveRoot(node);
  g.rotateTween = ph::Tweens::Rotate(node, {0, 0, tiltZ}, 0.2f);
  g.SetThisSortingOrder(MyConst::DragAddSorting);
  ph::Tweens::Scale(node, 1.2f, 0.1f);
  ph::Vector3 p = node->Position();
  node->SetPosition({p.x, p.y, static_cast<float>(MyGlobal::Instances()->ondragZPos)});
  if (cam) cam->canMove = true;
}

void RememberStart(Goods& g) {
  ph::Node* node = g.GetNode();
  g.startPos = node->LocalPosition();
  g.startParent = node->Parent();
  g.startScale = node->LocalScale();
  g.startSortingOrder = g.ThisSortingOrder();
}

void PutBackAtStart(Goods& g) {
  ph::Node* node = g.GetNode();
  if (MyTitle* slot = MyTitle::SlotOf(node)) slot->TakeOut(node);
  if (ph::Node* parent = g.startParent.Get()) node->SetParent(parent, true);
  else placement::ToActiveRoot(node);
  node->SetLocalPosition(g.startPos);
  node->SetLocalScale(g.startScale);
  g.SetThisSortingOrder(g.startSortingOrder);
}

void Toys::MouseDown() { LiftForDrag(*this, DragRotateZ, dragMoveCam.Get()); }

void Toys::OnTouchDrag() {
  ph::Node* hand = nullptr;
  if (canHitCharacter) hitSth()->_HitHand_OnDrag(This_Coll(), hand);
  hand_Tf = hand;
  if (!hand && canInTrash) hitSth()->_HitVessel_OnDrag(This_Coll(), _MyTitleEnum::trash);
}

void Toys::MouseUp() {
  canMove = false;
  ph::Node* node = GetNode();
  ph::Tweens::Scale(node, 1.0f, 0.1f);
  SetThisSortingOrder(0);
  ph::Node* hand = hand_Tf.Get();
  hand_Tf.Reset();
  HitSth* hit = hitSth();
  if (hand) hit->_HitHand(hand, node, 0.6f);
  else if (!canHitCharacter || !hit->_HitTou(This_Coll())) HitVessel();
  if (DragMoveCam* cam = dragMoveCam.Get()) cam->canMove = false;
}

void Toys::RebuildThis() { PutBackAtStart(*this); }

void Toys::RebuildAndInVessel() {
  if (canRebuild) RebuildThis();
  Goods::RebuildAndInVessel();
}

namespace {

// Food finds mouths among the registered slots, which only characters fill: a creature's mouth
// registers its own slot while it is enabled, or nothing could ever feed it.
void RegisterMouth(ph::Component* self, bool on) {
  MyTitle* slot = self->GetComponent<MyTitle>();
  if (!slot) return;
  auto& list = DontDestory::AllTitleColl[slot->Mytitle];
  for (ph::ColliderBase* c : self->GetNode()->GetComponents<ph::ColliderBase>()) {
    ph::Ref<ph::ColliderBase> ref(c);
    if (!on) std::erase(list, ref);
    else if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
  }
}

}  // namespace

void DragonMouth::OnEnable() { RegisterMouth(this, true); }
void DragonMouth::OnDisable() { RegisterMouth(this, false); }
void DragonMouthDB::OnEnable() { RegisterMouth(this, true); }
void DragonMouthDB::OnDisable() { RegisterMouth(this, false); }

void DragonMouth::Start() {
  if (MyTitle* slot = GetComponent<MyTitle>()) slot->onEatFood.AddListener(this, &DragonMouth::Eat);
}

void DragonMouth::Eat() {
  placement::PlayOnce(SoundType::CEEat);
  const ph::TemplatePtr& puff = MyGlobal::Instances()->Smoke_Food();
  if (!puff) return;
  ph::ColliderBase* c = GetComponent<ph::ColliderBase>();
  ph::Vector3 at = c ? c->Bounds().center : GetNode()->Position();
  GameObjectPool::Instances()->CreateObject(puff->Name(), puff, at, ph::Quaternion::identity(),
                                            MyGlobal::Instances()->ActiveScene_Tf());
}

void DragonMouthDB::Start() {
  if (!playAnimRandom) playAnimRandom = GetComponent<PlayAnimRandom>();
  if (MyTitle* slot = GetComponent<MyTitle>()) slot->onEatFood.AddListener(this, &DragonMouthDB::Eat);
}

void DragonMouthDB::Eat() {
  if (PlayAnimRandom* anim = playAnimRandom.Get()) anim->PlayDBAmin(eatAnimName);
  if (delayTime > 0) StartRoutine(Crunch(delayTime));
  else placement::PlayOnce(SoundType::CEEat);
}

ph::Routine DragonMouthDB::Crunch(float seconds) {
  co_await ph::WaitForSeconds(seconds);
  placement::PlayOnce(SoundType::CEEat);
}

PH_COMPONENT(Toys) {
  Base<Goods>();
  Field("DragRotateZ", &Toys::DragRotateZ);
  Method("MouseDown", &Toys::MouseDown);
  Method("MouseUp", &Toys::MouseUp);
  Method("RebuildAndInVessel", &Toys::RebuildAndInVessel);
}
PH_COMPONENT(DragonMouth) {}
PH_COMPONENT(DragonMouthDB) {
  Field("playAnimRandom", &DragonMouthDB::playAnimRandom);
  Field("eatAnimName", &DragonMouthDB::eatAnimName);
  Field("delayTime", &DragonMouthDB::delayTime);
}
