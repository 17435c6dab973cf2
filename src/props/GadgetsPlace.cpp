// The pieces props and characters are put on: the hoop, the slide, the mine cart, the branch, the
// floating stone, and the barn.
#include <cmath>

#include "placement/Goods.h"
#include "placement/MyGroundLine.h"
#include "platform/tween/TweenAnimation.h"
#include "props/Character.h"
#include "props/Gadgets.h"
#include "rooms/AudioManager.h"
#include "shell/MyEvent.h"
#include "shell/MyGlobal.h"

namespace {

ph::Node* RoomRoot() { return MyGlobal::Instances()->ActiveScene_Tf(); }

// A node put back into the room shown, where it falls onto the ground line.
void DropIntoRoom(ph::Node* n) {
  if (ph::Node* room = RoomRoot()) n->SetParent(room, true);
  MyGroundLine::Instances()->DropDown(n);
}

}  // namespace

// ---- Basketry

void Basketry::Start() {
  if (auto* slot = GetComponent<MyTitle>()) slot->onChildAdded.AddListener(this, &Basketry::OnBall);
}

void Basketry::OnBall(ph::Node* ball) { StartRoutine(Shoot(ph::Ref<ph::Node>(ball))); }

// Carries the ball from the slot to the hoop's first child, then hands it back to the room. The
// parent is tested after the frame wait and again when the tween ends, because the ball can be
// taken away or destroyed before either point.
ph::Routine Basketry::Shoot(ph::Ref<ph::Node> ball) {
  // After the slot has laid the ball out, so its settling tweens are there to be killed.
  co_await ph::EndOfFrame();
  ph::Node* b = ball.Get();
  MyTitle* slot = GetComponent<MyTitle>();
  if (!b || !slot || b->Parent() != GetNode()) co_return;  // taken out again in the meantime
  ph::Node* point = GetNode()->ChildCount() > 0 ? GetNode()->GetChild(0) : GetNode();
  Goods* goods = b->GetComponent<Goods>();
  ph::Tweens::KillTarget(b);
  ph::Tween through = ph::Tweens::Move(b, point->Position(), 0.3f).OnComplete([this, ball] {
    ph::Node* node = ball.Get();
    MyTitle* s = GetComponent<MyTitle>();
    if (!node || !s || node->Parent() != GetNode()) return;
    // The slot's bookkeeping is done by hand: the count goes down and the ball is in the room
    // before onChildRemoved tells the listeners.
    --s->itemCount;
    DropIntoRoom(node);
    s->onChildRemoved.Invoke(node);
  });
  if (goods) {
    // The old tweens are cleared before the new one is stored in move_Tween, so that the cleanup
    // cannot reach it.
    goods->KillTweens();
    goods->move_Tween = through;
  }
}

// ---- HuaTi

namespace {
ph::TweenAnimation* FindRide(ph::Node* slide) {
  for (ph::TweenAnimation* a : slide->GetComponentsInChildren<ph::TweenAnimation>(true))
    if (a->id == "huati1") return a;
  return nullptr;
}
void SetColliders(ph::Node* n, bool on) {
  for (ph::ColliderBase* c : n->GetComponents<ph::ColliderBase>()) c->SetEnabled(on);
}
}  // namespace

// Starts three things side by side: the ride that moves the seat, the tilt of the rider, and the
// timed routine that ends in Finish. The colliders on the rider and on the slide stay off until
// Finish switches them on again.
void HuaTi::PlayHuati(ph::Node* character) {
  if (!character || rider_) return;  // one rider at a time
  rider_ = character;
  if (auto* goods = character->GetComponent<Goods>()) goods->KillTweens();
  SetColliders(character, false);
  // The rider sits on the node the ride moves, so it goes down the slide with it.
  ph::TweenAnimation* ride = FindRide(GetNode());
  character->SetParent(ride ? ride->GetNode() : GetNode(), true);
  tilt_ = ph::Tweens::NewSequence()
              .Append(ph::Tweens::LocalRotate(character, {0, 0, static_cast<float>(fromRotateZ)}, 0.2f))
              .Append(ph::Tweens::LocalRotate(character, {0, 0, static_cast<float>(toRotateZ)}, HuaTiTime));
  if (ride) {
    ride->Restart();
  } else {
    ph::Tweens::RestartById("huati1");
  }
  SetColliders(GetNode(), false);
  ride_ = StartRoutine(Ride(rider_));
}

ph::Routine HuaTi::Ride(ph::Ref<ph::Node> rider) {
  co_await ph::WaitForSeconds(HuaTiTime);
  Finish(true);
}

// Ends a ride. With drop the rider falls to the ground line of the shown room; without it the
// rider is set down directly, with no tweens. A rider destroyed on the way still leaves the slide
// rewound and its colliders on.
void HuaTi::Finish(bool drop) {
  ph::Node* rider = rider_.Get();
  rider_ = {};
  // The tilt lasts 0.2 s plus HuaTiTime, but the routine waits only HuaTiTime: for 2 s the tilt
  // would end at 2.2 s. Left alive, it would work against the upright turn below.
  tilt_.Kill();
  if (ph::TweenAnimation* ride = FindRide(GetNode())) {
    ride->Rewind();
  } else {
    ph::Tweens::RewindById("huati1");
  }
  SetColliders(GetNode(), true);
  if (!rider) return;
  SetColliders(rider, true);
  if (drop) {
    DropIntoRoom(rider);
    ph::Tweens::Rotate(rider, {0, 0, 0}, 0.2f);
    return;
  }
  // Its own room, which may no longer be the one shown: left upright at the foot of the slide.
  MyGlobal* hub = MyGlobal::Instances();
  ph::Node* home = nullptr;
  for (auto& root : hub->sceneObj)
    if (root && GetNode()->IsChildOf(root.Get())) home = root.Get();
  rider->SetParent(home ? home : RoomRoot(), true);
  rider->SetPosition({GetNode()->Position().x, GetNode()->Position().y, rider->Position().z});
  rider->SetLocalEulerAngles({0, 0, 0});
}

void HuaTi::OnDisable() {
  // A room switched off mid-ride: the rider gets off now, or it would be left on the slide untouchable.
  if (rider_) {
    // Stopped first, or the pending wait could call Finish a second time.
    StopRoutine(ride_);
    Finish(false);
  }
}

// ---- KuangChe

void KuangChe::Start() {
  ph::Vector3 p = GetNode()->Position();
  startY = p.y;
  startZ = p.z;
  if (!lWheel) lWheel = GetNode()->Find("WheelL");
  if (!rWheel) rWheel = GetNode()->Find("WheelR");
  if (!dragMoveCam) dragMoveCam = GetComponent<DragMoveCam>();
  MyOnTouchDown.AddListener([this] {
    // The wheel turns by the touch movement since lastPos; starting from the new touch avoids a
    // jump from where the last drag ended.
    lastPos = touchPos;
    canMove = true;
    if (dragMoveCam) dragMoveCam->canMove = true;
  }, this);
  MyOnTouchUp.AddListener([this] {
    canMove = false;
    if (dragMoveCam) dragMoveCam->canMove = false;
  }, this);
}

// The base step runs first; this then limits x, restores the starting y and z, and turns the
// wheels by the touch movement. With wheelRotate 100, a touch moving 0.2 to the right takes 20
// degrees off the wheel's z.
void KuangChe::DragMove() {
  TouchItem::DragMove();
  OnKuangCheMove();
  ph::Node* n = GetNode();
  // A missing left limit becomes the cart's own x, and a missing right limit becomes the left one,
  // so with both missing the clamp leaves x alone.
  const float leftX = left_Tf ? left_Tf->Position().x : n->Position().x;
  const float rightX = right_Tf ? right_Tf->Position().x : leftX;
  const float x = n->Position().x;
  // x is the position before clamping, so at or past a limit the wheel stands still even while the
  // finger moves on.
  if (x > leftX && x < rightX && lWheel) {
    ph::Vector3 e = lWheel->LocalEulerAngles();
    lWheel->SetLocalEulerAngles({e.x, e.y, e.z - wheelRotate * (touchPos.x - lastPos.x)});
  }
  // std::clamp needs low <= high; the max covers limits placed the wrong way round.
  n->SetPosition({std::clamp(x, leftX, std::max(leftX, rightX)), startY, startZ});
  lastPos = touchPos;
  if (lWheel && rWheel) rWheel->SetLocalRotation(lWheel->LocalRotation());
}

// ---- TreePoint

void TreePoint::Start() {
  Vessel::Start();
  onChildAdded.AddListener(this, &TreePoint::Added);
  onChildRemoved.AddListener(this, &TreePoint::Removed);
  MyEvent::Instances()->GetMyData.AddListener(this, &TreePoint::LeaveRoom);
  MyEvent::Instances()->LoadSceneDone.AddListener(this, &TreePoint::EnterRoom);
}

void TreePoint::HowDoInVessel(ph::Node* tran, ph::Vector3 dropPos) {
  ph::Node* grip = GetNode()->ChildCount() > 0 ? GetNode()->GetChild(0) : GetNode();
  if (auto* goods = tran->GetComponent<Goods>()) {
    goods->move_Tween.Kill();
    goods->move_Tween = ph::Tweens::Move(tran, grip->Position(), 0.3f);
  } else {
    ph::Tweens::Move(tran, grip->Position(), 0.3f);
  }
}

// Hangs a character on the branch: body tilted 15 degrees, right arm raised to 80, hand unable to
// hold. Items without a Character are left as they are.
void TreePoint::Added(ph::Node* item) {
  Character* c = item->GetComponent<Character>();
  if (!c) return;
  chara_InVessel.emplace_back(c);
  c->rArm_Tween.Kill();
  ph::Tweens::Rotate(item, {0, 0, 15}, 0.5f);
  if (ph::Node* arm = item->Find("RArm")) c->rArm_Tween = ph::Tweens::LocalRotate(arm, {0, 0, 80}, 0.3f).SetDelay(0.1f);
  // At once rather than with the arm: a character taken down within the 0.1 s keeps a free hand.
  if (c->rArm_Hand) c->rArm_Hand->canHold = false;
}

void TreePoint::Removed(ph::Node* item) {
  Character* c = item->GetComponent<Character>();
  if (!c) return;
  std::erase_if(chara_InVessel, [c](const ph::Ref<Character>& r) { return !r || r.Get() == c; });
  // Limbs back to rest.
  c->rArm_Tween.Kill();
  if (ph::Node* arm = item->Find("RArm")) arm->SetLocalEulerAngles({0, 0, 0});
  item->SetLocalEulerAngles({0, 0, 0});
  if (c->rArm_Hand) c->rArm_Hand->canHold = true;
}

bool TreePoint::InShownRoom() const {
  ph::Node* room = RoomRoot();
  return room && GetNode()->IsChildOf(room);
}

// Frees the hands but keeps the list, which EnterRoom uses to lock them again.
void TreePoint::LeaveRoom() {
  if (!InShownRoom()) return;
  for (auto& c : chara_InVessel)
    if (c && c->rArm_Hand) c->rArm_Hand->canHold = true;
}

void TreePoint::EnterRoom(SceneNameType) {
  if (!InShownRoom()) return;
  // Characters destroyed or moved elsewhere are dropped here, which is why the loop below uses c
  // unchecked.
  std::erase_if(chara_InVessel, [this](const ph::Ref<Character>& c) { return !c || c->GetNode()->Parent() != GetNode(); });
  for (auto& c : chara_InVessel)
    if (c->rArm_Hand) c->rArm_Hand->canHold = false;
}

// ---- Dining_FloatStone

void Dining_FloatStone::Start() {
  if (!floatStone_Obj) floatStone_Obj = GetNode()->Find("FloatStone");
  if (!sortingGroup) sortingGroup = GetComponent<ph::SortingGroup>();
  startLocalY = GetNode()->LocalPosition().y;
  floatY = startLocalY + 1.325f;
  slot_ = GetComponent<MyTitle>();
  if (slot_) {
    slot_->onChildAdded.AddListener(this, &Dining_FloatStone::Put);
    slot_->onChildRemoved.AddListener(this, &Dining_FloatStone::Taken);
  }
}

void Dining_FloatStone::Put(ph::Node* item) {
  StopRoutine(rise_);
  rise_ = StartRoutine(Rise(ph::Ref<ph::Node>(item)));
}

// Waits for the item to land, then lifts the stone and starts the bobbing. The item is tested
// again after each wait, since it may be destroyed or taken off by then.
ph::Routine Dining_FloatStone::Rise(ph::Ref<ph::Node> item) {
  co_await ph::WaitForSeconds(0.02f);
  if (!item) co_return;
  AudioManager::Instances()->PlaySound(SoundType::characterFloat, true, false);
  moveYTween.Kill();
  // Rise once the item has landed on it.
  if (Goods* goods = item->GetComponent<Goods>()) {
    auto landed = [goods = ph::Ref<Goods>(goods)] { return !goods || !goods->moveY_Tween.IsActive(); };
    co_await ph::WaitUntil(landed);
  }
  if (!item || item->Parent() != GetNode()) co_return;
  if (floatStone_Obj) floatStone_Obj->SetActive(true);
  ph::Node* n = GetNode();
  // Rises at 0.6 units a second: the full 1.325 takes about 2.2 s, and a start from part-way up
  // takes less.
  const float distance = std::fabs(floatY - n->LocalPosition().y);
  moveYTween = ph::Tweens::LocalMoveY(n, floatY, distance / 0.6f).OnComplete([this] {
    ph::Node* self = GetNode();
    moveYTween = ph::Tweens::LocalMoveY(self, self->LocalPosition().y + 0.6f, 1.0f)
                     .SetEase(ph::Ease::InOutSine)
                     .SetLoops(-1, ph::LoopType::Yoyo);
  });
}

void Dining_FloatStone::Taken(ph::Node*) {
  StopRoutine(rise_);
  moveYTween.Kill();
  ph::Node* n = GetNode();
  // The duration equals the distance, so the stone sinks at 1 unit a second: 1.925 s from the top
  // of the bob.
  const float distance = std::fabs(n->LocalPosition().y - startLocalY);
  moveYTween = ph::Tweens::LocalMoveY(n, startLocalY, distance).OnComplete([this] {
    if (floatStone_Obj) floatStone_Obj->SetActive(false);
  });
}

// ---- Rest_SpaceBarn

void Rest_SpaceBarn::Start() {
  // Read before the doors are moved to their open places below, or closing would send them to the
  // open position.
  if (leftDoor) left_ClosePos = leftDoor->LocalPosition();
  if (rightDoor) right_ClosePos = rightDoor->LocalPosition();
  if (!opened_Obj) opened_Obj = GetNode()->Find("Opened");
  if (opened_Obj) opened_Obj->SetActive(isOpened);
  if (isOpened) {
    if (leftDoor) leftDoor->SetLocalPosition(left_OpenPos);
    if (rightDoor) rightDoor->SetLocalPosition(right_OpenPos);
  }
  if (auto* button = GetComponent<MyCollButton>()) button->OnMouseClick.AddListener(this, &Rest_SpaceBarn::OpenCloseBarn);
}

void Rest_SpaceBarn::PlayDoorSound(SoundType type) {
  AudioSourceItem* item = AudioManager::Instances()->PlaySound(type, true, false);
  sourceItem = item;
  // Forgotten once it ends: the channel is handed out again, and must not be stopped for another sound.
  if (item) item->OnComplete.AddListener([this] { sourceItem = {}; }, this);
}

void Rest_SpaceBarn::OpenCloseBarn() {
  if (AudioSourceItem* playing = sourceItem.Get()) AudioManager::Instances()->StopSound(playing);
  sourceItem = {};
  isOpened = !isOpened;
  leftDoor_MoveTween.Kill();
  rightDoor_MoveTween.Kill();
  if (isOpened) {
    PlayDoorSound(openBarn_SoundType);
    if (opened_Obj) opened_Obj->SetActive(true);
    if (leftDoor) leftDoor_MoveTween = ph::Tweens::LocalMove(leftDoor.Get(), left_OpenPos, duration);
    if (rightDoor) rightDoor_MoveTween = ph::Tweens::LocalMove(rightDoor.Get(), right_OpenPos, duration);
  } else {
    PlayDoorSound(closeBarn_SoundType);
    if (leftDoor) leftDoor_MoveTween = ph::Tweens::LocalMove(leftDoor.Get(), left_ClosePos, duration);
    if (rightDoor) {
      // The end of the right door's move also hides opened_Obj. Reopening kills this tween first,
      // so that its callback cannot hide the object behind open doors; without a right door it is
      // hidden at once.
      rightDoor_MoveTween = ph::Tweens::LocalMove(rightDoor.Get(), right_ClosePos, duration).OnComplete([this] {
        if (opened_Obj) opened_Obj->SetActive(false);
      });
    } else if (opened_Obj) {
      opened_Obj->SetActive(false);
    }
  }
}
