/*
 * Carries a character between the tray's row and the rooms, and keeps its place in a room while
 * that room is away. A touch runs MouseDown, then OnTouchDrag for each move, then MouseUp, which
 * decides between tray, room floor and open door. On leaving a room PutBackBan stores pose, face
 * and order in a CharacterPoint and parks the character in the tray; OnRoomEntry finds that point
 * by name and PutBackScene restores it. Whether a character is in the tray is read from its
 * parent, so the order of reparenting matters throughout.
 */
#include "props/Character.h"

#include <algorithm>
#include <string>

#include "placement/HitSth.h"
#include "placement/MyTitle.h"
#include "placement/TouchUtil.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "props/BanShi.h"
#include "props/CharacterPoint.h"
#include "props/Clothes.h"
#include "props/DoorLink.h"
#include "props/FitScroll.h"
#include "rooms/ClothesSavePos.h"
#include "rooms/GameObjectPool.h"
#include "shell/DelayToInvoke.h"
#include "shell/DontDestory.h"
#include "shell/FindHelper.h"
#include "shell/FoodTitle.h"
#include "shell/MyConst.h"
#include "shell/MyEvent.h"
#include "shell/MyGlobal.h"

namespace {

template <class K>
void AddOnce(OrderedMap<K, std::vector<ph::Ref<ph::ColliderBase>>>& registry, K key, ph::ColliderBase* c) {
  // Indexing creates the list for a kind seen for the first time. The search keeps a collider from
  // being listed twice when the character is enabled again.
  auto& list = registry[key];
  if (std::find(list.begin(), list.end(), ph::Ref<ph::ColliderBase>(c)) == list.end()) list.emplace_back(c);
}

template <class K>
void RemoveFrom(OrderedMap<K, std::vector<ph::Ref<ph::ColliderBase>>>& registry, K key, ph::ColliderBase* c) {
  // A kind with no list is left alone rather than created. Entries whose collider has since been
  // destroyed are swept out at the same time.
  if (auto* list = registry.Get(key)) {
    std::erase(*list, ph::Ref<ph::ColliderBase>(c));
    std::erase_if(*list, [](const ph::Ref<ph::ColliderBase>& r) { return !r; });
  }
}

constexpr const char* kTrayContent = "ScrollRange";

void SetCollidersOf(ph::Node* n, bool on) {
  for (ph::ColliderBase* c : n->GetComponents<ph::ColliderBase>()) c->SetEnabled(on);
}

// Parent for a carried character: the hub's ondragParent if there is one, otherwise the root of
// the room shown.
ph::Node* DragParent() {
  MyGlobal* hub = MyGlobal::Instances();
  if (ph::Node* cam = hub->ondragParent.Get()) return cam;
  return hub->ActiveScene_Tf();
}

void SetWorldZ(ph::Node* n, float z) {
  ph::Vector3 p = n->Position();
  n->SetPosition({p.x, p.y, z});
}

}  // namespace

Character::Character() {
  hitTitles = {_MyTitleEnum::justCharacter, _MyTitleEnum::chair, _MyTitleEnum::rock};
  ignoreUI = true;
}

// Walks inactive children too, so slots and foods that are hidden at this moment are also listed.
// Removal looks under the kind each has now, so a kind must not change while the character is
// enabled, or its collider stays in the old list.
void Character::Register(bool on) {
  for (MyTitle* slot : GetNode()->GetComponentsInChildren<MyTitle>(true))
    for (ph::ColliderBase* c : slot->GetNode()->GetComponents<ph::ColliderBase>()) {
      if (on) AddOnce(DontDestory::AllTitleColl, slot->Mytitle, c);
      else RemoveFrom(DontDestory::AllTitleColl, slot->Mytitle, c);
    }
  for (FoodTitle* kind : GetNode()->GetComponentsInChildren<FoodTitle>(true))
    for (ph::ColliderBase* c : kind->GetNode()->GetComponents<ph::ColliderBase>()) {
      if (on) AddOnce(DontDestory::AllFoodTitleColl, kind->foodType, c);
      else RemoveFrom(DontDestory::AllFoodTitleColl, kind->foodType, c);
    }
}

void Character::OnEnable() {
  Goods::OnEnable();
  Register(true);
}

void Character::OnDisable() {
  Goods::OnDisable();
  Register(false);
}

void Character::Awake() {
  Goods::Awake();
  // If no tray exists yet, ban_Coll stays unset and MouseUp skips its test for a drop on the tray.
  if (BanShi* tray = BanShi::Existing())
    if (ph::Node* ban = tray->Ban()) ban_Coll = ban->GetComponent<ph::ColliderBase>();
  MyEvent* hub = MyEvent::Instances();
  hub->BackScene_Click.AddListener(this, &Character::BackScene_Click);
  hub->LoadSceneDone.AddListener(this, &Character::OnRoomEntry);
  hub->GetMyData.AddListener(this, &Character::OnRoomLeave);
}

void Character::Start() {
  Goods::Start();
  ph::Node* node = GetNode();
  if (ph::Node* arm = FindHelper::FindChild(node, "LArm")) lArm_Hand = arm->GetComponent<CharacterHand>();
  if (ph::Node* arm = FindHelper::FindChild(node, "RArm")) rArm_Hand = arm->GetComponent<CharacterHand>();
  LLeg_Tf = FindHelper::FindChild(node, "LLeg");
  RLeg_Tf = FindHelper::FindChild(node, "RLeg");
  if (ph::Node* head = FindHelper::FindChild(node, "Head")) face_UAC = head->GetComponentInChildren<ph::Armature>(true);
  dragMoveCam = GetComponent<DragMoveCam>();
  if (ph::Node* body = FindHelper::FindChild(node, "Body")) body_Coll = body->GetComponent<ph::ColliderBase>();
  if (ph::RectTransform* r = ph::RectTransform::Of(node)) endPos = r->AnchoredPosition();
  // The cast differ in size: a character grows and shrinks around its own scale when picked up.
  startScale = node->LocalScale();
  if (SetClothes* wear = GetComponent<SetClothes>()) {
    wear->forHitColl = body_Coll;
    // The garment worn at start is known only from the body sprite's name, so clothesName is
    // derived from it here.
    if (ph::Node* cbody = node->Find("Body/CBody"))
      if (auto* r = cbody->GetComponent<ph::SpriteRenderer>(); r && r->sprite)
        wear->clothesName = std::string(ClothesName(r->sprite->Name()));
    SetClothes::BindCharacter(wear, this);
  }
  // The image is the touch area of the tray's scroll view: on only while the character is in the row.
  if (auto* img = GetComponent<ph::Image>()) img->SetEnabled(InTray());
  ChangeFace(CharacterFace::moren);
  MyOnTouchDown.AddListener(this, &Character::MouseDown);
  MyOnTouchUp.AddListener(this, &Character::MouseUp);
  for (MyTitle* slot : node->GetComponentsInChildren<MyTitle>(true)) {
    slot->onChildAdded.AddListener(
        [this](ph::Node* item) {
          // In the row, an item put on the character loses its colliders so that it cannot be
          // picked off there. Placing it also restarts the tray's countdown, since it counts as
          // use.
          if (!InTray()) return;
          SetCollidersOf(item, false);
          if (BanShi* tray = BanShi::Existing()) tray->CloseBanshi_Coro();
        },
        this);
    slot->onChildRemoved.AddListener([](ph::Node* item) { SetCollidersOf(item, true); }, this);
  }
  if (ph::Node* head = FindHelper::FindChild(node, "Head"))
    if (MyTitle* hat = head->GetComponent<MyTitle>()) hat->onChildAdded.AddListener(this, &Character::PutSthInHead);
  if (ph::Resources::Exists("CharacterPoint")) characterPoint = ph::Resources::Load<ph::Template>("CharacterPoint");
}

// There is no separate flag: the parent's name decides. Any SetParent changes the answer at once,
// so work that needs the row has to come before it.
bool Character::InTray() const {
  const ph::Node* parent = GetNode()->Parent();
  return parent && parent->Name() == kTrayContent;
}

// ---- carrying ----

void Character::MouseDown() {
  ph::Node* node = GetNode();
  KillTweens();
  ph::Tweens::Scale(node, startScale * 1.2f, 0.1f);
  ChangeFace(CharacterFace::xiao);
  // The slot must release the character while it is still the parent; the SetParent below would
  // hide which slot it came from.
  if (MyTitle* slot = MyTitle::SlotOf(node)) slot->TakeOut(node);
  if (InTray()) {
    if (BanShi* tray = BanShi::Existing()) tray->CloseBanshi_Coro();
    // In the row a press may be the start of a scroll, so the character does not follow the finger
    // yet. PullOut sets canMove once the finger has risen far enough.
    canMove = false;
    if (auto* view = node->Parent()->GetComponentInParent<ph::ScrollRect>(true)) view->SetEnabled(true);
  } else {
    canMove = true;
    if (DragMoveCam* cam = dragMoveCam.Get()) cam->canMove = true;
    node->SetParent(DragParent(), true);
    SetWorldZ(node, static_cast<float>(MyGlobal::Instances()->ondragZPos));
  }
  rotateTween = ph::Tweens::Rotate(node, {0, 0, 0}, 0.2f);
  SetThisSortingOrder(MyConst::DragAddSorting);
  // Taken after reparenting, so the first drag step measures its movement from here and not from
  // the end of an earlier drag.
  last_V3 = node->Position().xy();
}

// Limb angles in degrees from one step's movement. Sideways movement swings both sides the same
// way, vertical movement swings them in opposite ways. For dx 0.1 and dy 0.2 the left arm gets 40
// - 10 = 30, the right arm -10 - 40 = -50, clamped to -45, the left leg -8 + 26 = 18 and the right
// leg -8 - 26 = -34.
float Character::LeftArmAngle(float dx, float dy) { return std::clamp(200 * dy - 100 * dx, -90.0f, 45.0f); }
float Character::RightArmAngle(float dx, float dy) { return std::clamp(-100 * dx - 200 * dy, -45.0f, 90.0f); }
float Character::LeftLegAngle(float dx, float dy) { return std::clamp(-80 * dx + 130 * dy, -80.0f, 80.0f); }
float Character::RightLegAngle(float dx, float dy) { return std::clamp(-80 * dx - 130 * dy, -80.0f, 80.0f); }

void Character::Swing(ph::Node* limb, ph::Tween& tween, float angle) {
  if (!limb) return;
  // A drag asks for a new angle at each step, long before the 0.2 s are over; without the kill,
  // old and new tweens would pull at the same limb.
  tween.Kill();
  tween = ph::Tweens::LocalRotate(limb, {0, 0, angle}, 0.2f);
}

// Returns false while the finger is still scrolling the row. Leaving takes two calls: the one that
// finds the finger a full unit higher only sets canMove, and the next one detaches the character.
// A rise of 0.6 gives false, a rise of 1.1 arms it, and the following step pulls it out.
bool Character::PullOut() {
  if (DragMoveCam* cam = dragMoveCam.Get()) cam->canMove = false;
  ph::Node* node = GetNode();
  if (!canMove) {
    // The finger scrolls the row until it has risen a unit above where it pressed.
    if (touchPos.y - startTouchPos.y < 1.0f) return false;
    canMove = true;
    return true;
  }
  ignoreUI = false;
  // The voice is the node's name in lower case, so renaming a character node also changes which
  // sound is looked up. An unknown name is logged and the character is pulled out silently.
  std::string voice(node->Name());
  std::transform(voice.begin(), voice.end(), voice.begin(), [](unsigned char c) { return std::tolower(c); });
  if (auto id = ParseSoundType(voice)) placement::PlayOnce(*id);
  else ph::Log::Warning("Character " + node->Path() + ": no voice named \"" + voice + "\"");
  // Kept before the parent changes, because the row and its scroll view can be reached only
  // through the old parent.
  ph::Node* content = node->Parent();
  node->SetParent(DragParent(), true);
  KillTweens();
  if (FitScroll* row = content->GetComponent<FitScroll>()) row->RemoveCharacter(node);
  // Switched off so that the same drag does not go on scrolling the row; MouseUp switches it back
  // on when no finger is left.
  if (auto* view = content->GetComponentInParent<ph::ScrollRect>(true)) view->SetEnabled(false);
  SetWorldZ(node, static_cast<float>(MyGlobal::Instances()->ondragZPos));
  if (auto* img = GetComponent<ph::Image>()) img->SetEnabled(false);
  if (DragMoveCam* cam = dragMoveCam.Get()) cam->canMove = true;
  return true;
}

void Character::OnTouchDrag() {
  if (InTray() && !PullOut()) return;
  ph::Vector2 now = GetNode()->Position().xy();
  float dx = now.x - last_V3.x, dy = now.y - last_V3.y;
  // An arm that holds something is left still, so the thing in its hand does not swing about.
  if (!(lArm_Hand && lArm_Hand->isHold)) Swing(Arm(lArm_Hand), lArm_Tween, LeftArmAngle(dx, dy));
  if (!(rArm_Hand && rArm_Hand->isHold)) Swing(Arm(rArm_Hand), rArm_Tween, RightArmAngle(dx, dy));
  Swing(LLeg_Tf.Get(), LLeg_Tween, LeftLegAngle(dx, dy));
  Swing(RLeg_Tf.Get(), RLeg_Tween, RightLegAngle(dx, dy));
  last_V3 = now;
}

void Character::MouseUp() {
  ph::Node* node = GetNode();
  KillTweens();
  SetThisSortingOrder(0);
  ph::Tweens::Scale(node, startScale, 0.1f);
  BanShi* tray = BanShi::Existing();
  // PullOut may have switched the scroll view off. It comes back only after the last finger is
  // lifted, so another character still being dragged does not scroll the row.
  if (TouchFrame::Instances()->fingerCount <= 0 && tray)
    if (ph::Node* ban = tray->Ban())
      if (ph::Node* view = FindHelper::FindChild(ban, "RenWu"))
        if (auto* scroll = view->GetComponent<ph::ScrollRect>()) scroll->SetEnabled(true);
  ResetLimbsRotate();
  ChangeFace(CharacterFace::moren);
  if (DragMoveCam* cam = dragMoveCam.Get()) cam->canMove = false;
  canMove = false;

  // Pressed in the row but never pulled out: it stays where the row put it, even if the tray slid shut
  // meanwhile (it would otherwise drop into the room from below the screen).
  if (InTray()) {
    if (tray) tray->CloseBanshi_Coro();
    return;
  }
  ph::ColliderBase* own = This_Coll();
  ph::ColliderBase* ban = ban_Coll.Get();
  if (ban && own && ban->Usable() && HitSth::Overlap(ban, own)) {
    if (tray) tray->CloseBanshi_Coro();
    // Inside the tray the things on the character must not take touches of their own; the
    // character is handled as one piece until it is back in a room.
    SetChildCanDrag(false);
    ignoreUI = true;
    if (ph::Node* content = tray ? tray->Content() : nullptr) {
      PutInBanShi(content);
      return;
    }
  }
  SetChildCanDrag(true);
  placement::ToActiveRoot(node);
  // Let go in this room, the character now lives here, so the points that name it in other rooms
  // are freed. Otherwise entering one of those rooms would fetch it away.
  ForgetPlacesElsewhere();
  if (DontDestory::AllTitleColl.Get(_MyTitleEnum::door))
    if (ph::ColliderBase* door = hitSth()->_HitDoor(own)) {
      DoorLink* link = nullptr;
      // Takes the first component on the door's node that is also a DoorLink; a door without one,
      // or one that is shut, is treated as plain floor.
      for (ph::Component* c : door->GetNode()->GetComponents<ph::Component>())
        if ((link = dynamic_cast<DoorLink*>(c)) != nullptr) break;
      if (link && link->IsDoorOpen()) {
        // Both ends of the walk are noted before the load is requested, so that OnRoomEntry can
        // tell this entry from any other that happens first.
        isThroughDoor = true;
        doorFrom_ = MyGlobal::Instances()->ActiveScene_Enum;
        doorTo_ = link->NextScene();
        // Through the door into the room the child came from is the way back, as a tap on that door
        // is: entering would leave this room on the back stack for a later "back" to land in.
        DontDestory* dd = DontDestory::Instances();
        bool back = !dd->sceneNameLayer.empty() && dd->sceneNameLayer.back() == doorTo_;
        dd->LoadSceneFakeAsync(doorTo_, !back);
      }
    }
  HitVessel();  // it falls in this room first; the room switch carries it on
}

void Character::ResetArmRotate() {
  // The swings are stopped for both arms, but only an arm that holds nothing turns back to zero; a
  // holding arm keeps the angle it has.
  lArm_Tween.Kill();
  rArm_Tween.Kill();
  if (!(lArm_Hand && lArm_Hand->isHold))
    if (ph::Node* a = Arm(lArm_Hand)) lArm_Tween = ph::Tweens::LocalRotate(a, {0, 0, 0}, 0.5f);
  if (!(rArm_Hand && rArm_Hand->isHold))
    if (ph::Node* a = Arm(rArm_Hand)) rArm_Tween = ph::Tweens::LocalRotate(a, {0, 0, 0}, 0.5f);
}

void Character::ResetLimbsRotate() {
  ResetArmRotate();
  LLeg_Tween.Kill();
  RLeg_Tween.Kill();
  if (ph::Node* l = LLeg_Tf.Get()) LLeg_Tween = ph::Tweens::LocalRotate(l, {0, 0, 0}, 0.5f);
  if (ph::Node* r = RLeg_Tf.Get()) RLeg_Tween = ph::Tweens::LocalRotate(r, {0, 0, 0}, 0.5f);
}

void Character::SetChildCanDrag(bool canDrag) {
  for (TouchItem* t : GetNode()->GetComponentsInChildren<TouchItem>(true))
    if (t != this)
      if (ph::ColliderBase* c = t->GetComponent<ph::ColliderBase>()) c->SetEnabled(canDrag);
}

void Character::SetBodyVesselCanUse(bool canUse) {
  for (MyTitle* slot : GetNode()->GetComponentsInChildren<MyTitle>(true)) SetCollidersOf(slot->GetNode(), canUse);
}

// Finds the place in the row from the world x where the character was let go, so it is reparented
// with its world position kept. The children must stand in order from left to right for the search
// to find the right gap.
void Character::PutInBanShi(ph::Node* content) {
  ph::Node* node = GetNode();
  node->SetParent(content, true);
  node->SetAsLastSibling();
  node->SetLocalScale(startScale);  // every character stands in the row at its own size
  ph::RectTransform* rect = ph::RectTransform::Of(node);
  auto place = [&](ph::Vector2 at) {
    if (rect) rect->SetAnchoredPosition(at);
    else node->SetLocalPosition({at.x, at.y, node->LocalPosition().z});
  };
  // The count includes the character itself, now the last child, so the former last one is at n -
  // 2.
  int n = content->ChildCount();
  if (n < 2) {
    node->SetLocalPosition({0, -1.37f, 0});
    endPos = rect ? rect->AnchoredPosition() : node->LocalPosition().xy();
  } else {
    float x = node->Position().x;
    ph::Node* right = content->GetChild(n - 2);
    Goods* nb = nullptr;
    ph::Node* nbNode = nullptr;
    float side = 1;
    if (x > right->Position().x) {
      nbNode = right;
    } else {
      // Looks for the first character at or right of x and goes in front of it. With neighbours at
      // 0, 2 and 4 and a drop at 2.6, the one at 4 is found, the new index is 2 and side is -1.
      // The search cannot come up empty, since x is not beyond the last neighbour.
      for (int i = 0; i < n - 1; ++i)
        if (content->GetChild(i)->Position().x >= x) {
          nbNode = content->GetChild(i);
          node->SetSiblingIndex(i);
          side = -1;
          break;
        }
    }
    nb = nbNode ? nbNode->GetComponent<Goods>() : nullptr;
    if (nb) {
      // Half the neighbour's width plus a gap of 0.1 to the chosen side. With a neighbour at 4
      // that is 1.2 wide and side -1, this gives 4 - 0.7 = 3.3.
      endPos.x = nb->endPos.x + side * (FitScroll::CardWidth(nbNode) * 0.5f + 0.1f);
      endPos.y = nb->endPos.y;
    }
    place(endPos);
  }
  if (auto* img = GetComponent<ph::Image>()) img->SetEnabled(true);
  if (FitScroll* row = content->GetComponent<FitScroll>()) row->AddCharacter(node);
}

void Character::PutSthInHead(ph::Node* item) {
  // Other items put on the head get neither sound nor smoke. The smoke appears at the mouth, or at
  // the character's own position if it has no "Mouth".
  if (!item || item->Name() != "huazhuang") return;
  placement::PlayOnce(SoundType::huaZhuang);
  ph::Node* mouth = FindHelper::FindChild(GetNode(), "Mouth");
  ph::Vector3 at = mouth ? mouth->Position() : GetNode()->Position();
  GameObjectPool::Instances()->CreateObject("Effect/Smoke_Food", MyGlobal::Instances()->Smoke_Food(), at,
                                            ph::Quaternion::identity());
}

void Character::JianYing(bool on) {
  // Switching off paints the sprites plain white instead of bringing back earlier colours, so a
  // tint or transparency set elsewhere is lost.
  ph::Color c = on ? ph::Color(0, 0, 0, 1) : ph::Color(1, 1, 1, 1);
  for (ph::SpriteRenderer* r : GetNode()->GetComponentsInChildren<ph::SpriteRenderer>(true)) r->color = c;
}

void Character::BackScene_Click() {
  // A negative id means that no finger holds the character, so there is nothing to let go.
  if (FingerID < 0) return;
  // The finger is let go here, so the touch reader's count of held fingers must follow.
  TouchFrame::Instances()->fingerCount -= 1;
  FingerID = -1;
  touchOn = false;
  canMove = false;
  // Ends the drag like an ordinary release. The count above has to be lowered first, because
  // MouseUp reads it to decide whether the row may scroll again.
  MouseUp();
}

// ---- places across rooms ----

void Character::LeaveTray() {
  // Takes the character off the row's list and hides its touch image but does not reparent it.
  // Call it while the character is still under the row, and give it a new parent afterwards; after
  // a SetParent it would do nothing.
  ph::Node* node = GetNode();
  if (!InTray()) return;
  if (FitScroll* row = node->Parent()->GetComponent<FitScroll>()) row->RemoveCharacter(node);
  if (auto* img = GetComponent<ph::Image>()) img->SetEnabled(false);
}

void Character::OnRoomLeave() {
  if (!InTray()) PutBackBan();
}

// Saves everything about the character's place before changing it: the later steps reset order,
// face, limbs, rotation and scale, so a value read after its reset would be lost. The point gets
// the character's own parent, which may be a slot such as a chair.
void Character::PutBackBan() {
  ph::Node* node = GetNode();
  MyGlobal* hub = MyGlobal::Instances();
  BanShi* tray = BanShi::Existing();
  ph::Node* content = tray ? tray->Content() : nullptr;
  if (!content) {
    ph::Log::Error("Character " + node->Path() + ": no tray to keep it while its room is away");
    return;
  }
  KillTweens();
  // A character held by a finger hangs under the camera, which belongs to no room: its place is the
  // room it was carried in, as if let go there.
  ph::Node* parent = node->Parent();
  ph::Node* room = hub->ActiveScene_Tf();
  if (room && parent != room && !parent->IsChildOf(room)) parent = room;
  // Without the template a bare node serves as the point, and the component is added below if the
  // node lacks it.
  ph::Node* pointNode = characterPoint ? ph::Instantiate(characterPoint, node->Position(), ph::Quaternion::identity(), parent)
                                       : ph::Node::Create("CharacterPoint", parent);
  pointNode->SetPosition(node->Position());
  CharacterPoint* point = pointNode->GetComponent<CharacterPoint>();
  if (!point) point = pointNode->AddComponent<CharacterPoint>();
  hub->characterPoints[hub->ActiveScene_Enum].emplace_back(point);

  point->characterName = std::string(node->Name());
  point->sortingOrder = ThisSortingOrder();
  SetThisSortingOrder(0);
  pointNode->SetLocalRotation(node->LocalRotation());
  pointNode->SetLocalScale(node->LocalScale());
  point->face = lastFace_;
  // The animation last played wins over lastFace_ if its name is a known face; for another name
  // the face from the last ChangeFace is kept.
  if (ph::Armature* a = face_UAC.Get())
    if (auto f = ParseEnum<CharacterFace>(a->LastAnimationName())) point->face = *f;
  ChangeFace(CharacterFace::moren);
  SetChildCanDrag(false);
  ignoreUI = true;
  // Read before the next line switches the slot colliders on, which would make a disabled body
  // look enabled.
  point->body_Coll = body_Coll && body_Coll->Enabled();
  SetBodyVesselCanUse(true);
  point->body_Rotate = node->LocalRotation();
  if (ph::Node* a = Arm(lArm_Hand)) point->LArm_Rotate = a->LocalRotation();
  if (ph::Node* a = Arm(rArm_Hand)) point->RArm_Rotate = a->LocalRotation();
  if (ph::Node* l = LLeg_Tf.Get()) point->LLeg_Rotate = l->LocalRotation();
  if (ph::Node* r = RLeg_Tf.Get()) point->RLeg_Rotate = r->LocalRotation();
  ResetLimbsRotate();
  node->SetLocalRotation(ph::Quaternion::identity());
  PutInBanShi(content);
}

// The reverse of PutBackBan, and it uses the point up: the name is cleared, the entry erased and
// the node destroyed. The character takes the point's parent, position, scale, order, face and
// limb angles.
void Character::PutBackScene(CharacterPoint* point) {
  ph::Node* node = GetNode();
  ph::Node* pointNode = point->GetNode();
  MyGlobal* hub = MyGlobal::Instances();
  point->characterName.clear();
  std::erase(hub->characterPoints[hub->ActiveScene_Enum], ph::Ref<CharacterPoint>(point));
  canMove = false;
  KillTweens();
  // Must come before SetParent, since the row is found through the current parent.
  LeaveTray();
  node->SetParent(pointNode->Parent(), true);
  node->SetPosition(pointNode->Position());
  node->SetLocalScale(pointNode->LocalScale());
  SetThisSortingOrder(point->sortingOrder);
  ChangeFace(point->face);
  SetChildCanDrag(true);
  ignoreUI = false;
  // The body's saved state is applied to the slots' colliders as a whole, so a character whose
  // body collider was off comes back with its slots unusable too.
  SetBodyVesselCanUse(point->body_Coll);
  // The limb tweens of the trip to the tray would undo the pose.
  for (ph::Tween* t : {&lArm_Tween, &rArm_Tween, &LLeg_Tween, &RLeg_Tween}) t->Kill();
  node->SetLocalRotation(point->body_Rotate);
  if (ph::Node* a = Arm(lArm_Hand)) a->SetLocalRotation(point->LArm_Rotate);
  if (ph::Node* a = Arm(rArm_Hand)) a->SetLocalRotation(point->RArm_Rotate);
  if (ph::Node* l = LLeg_Tf.Get()) l->SetLocalRotation(point->LLeg_Rotate);
  if (ph::Node* r = RLeg_Tf.Get()) r->SetLocalRotation(point->RLeg_Rotate);
  ph::Destroy(pointNode);
}

// A point that keeps nobody any more: switched off, and the slot it stood in counts it no longer.
static void FreePoint(CharacterPoint* point) {
  // The entry stays in the hub's list, which lets callers free points while looping over it. With
  // an empty name it no longer matches a character.
  point->characterName.clear();
  point->GetNode()->SetActive(false);
  if (MyTitle* slot = point->GetNode()->Parent() ? point->GetNode()->Parent()->GetComponent<MyTitle>() : nullptr)
    slot->itemCount -= 1;
}

void Character::OnRoomEntry(SceneNameType room) {
  MyGlobal* hub = MyGlobal::Instances();
  if (isThroughDoor) {
    // Cleared whatever room this is, so a walk counts for one entry only. If another room opens
    // than the door's, or the previous room is not the one walked out of, the ordinary search
    // below is used.
    isThroughDoor = false;
    if (room == doorTo_ && DontDestory::Instances()->lastSceneName == doorFrom_) return EnterThroughDoor();
  }
  std::string_view name = GetNode()->Name();
  for (const ph::Ref<CharacterPoint>& ref : hub->characterPoints[hub->ActiveScene_Enum]) {
    // A point gone with its room's content (or switched off) keeps nobody: the character stays in the tray.
    CharacterPoint* point = ref.Get();
    if (!point || point->IsDestroyPending() || point->characterName != name) continue;
    if (!point->GetNode()->Parent() || !point->GetNode()->ActiveInHierarchy()) continue;
    // A first place from the room's design never pulls a character the child left in another room.
    if (point->GetComponent<CharacterPoint_Default>() && LeftInAnotherRoom()) {
      FreePoint(point);
      continue;
    }
    PutBackScene(point);
    // Has to leave the loop here: PutBackScene has just erased an entry from the very list being
    // walked, so going on would use a dead iterator.
    return;
  }
}

// Every point of the rooms not shown that names this character, until `visit` returns true.
template <class Visit>
static bool AnyPlaceElsewhere(std::string_view name, Visit visit) {
  MyGlobal* hub = MyGlobal::Instances();
  for (auto& [room, points] : hub->characterPoints) {
    if (room == hub->ActiveScene_Enum) continue;
    // Points without a match are passed over, and the first visit that returns true ends the whole
    // search.
    for (const ph::Ref<CharacterPoint>& ref : points)
      if (CharacterPoint* point = ref.Get(); point && point->characterName == name && visit(point)) return true;
  }
  return false;
}

bool Character::LeftInAnotherRoom() const {
  return AnyPlaceElsewhere(GetNode()->Name(), [](CharacterPoint* point) {
    // Asks for the point's own switch and not its parents', so a point still counts when the room
    // around it is switched off.
    return !point->IsDestroyPending() && point->GetNode()->ActiveSelf() && !point->GetComponent<CharacterPoint_Default>();
  });
}

void Character::ForgetPlacesElsewhere() {
  // The visit returns false each time, so the search goes on and frees each match instead of
  // stopping at the first.
  AnyPlaceElsewhere(GetNode()->Name(), [](CharacterPoint* point) { return FreePoint(point), false; });
}

void Character::EnterThroughDoor() {
  MyGlobal* hub = MyGlobal::Instances();
  ph::Node* root = hub->ActiveScene_Tf();
  if (!root) return;
  std::vector<CharacterThroughDoorPoint*> arrivals;
  for (CharacterThroughDoorPoint* p : root->GetComponentsInChildren<CharacterThroughDoorPoint>(false))
    if (p->IsActiveAndEnabled()) arrivals.push_back(p);
  // Checked before anything is freed or moved, so a room without arrival points leaves both the
  // tray and the kept places as they were.
  if (arrivals.empty()) return;  // no place to arrive: it waits in the tray, its old place kept
  std::string_view name = GetNode()->Name();
  // The place kept for it in the room it walked out of goes too: it now lives in one room only.
  for (SceneNameType kept : {hub->ActiveScene_Enum, doorFrom_})
    for (const ph::Ref<CharacterPoint>& ref : hub->characterPoints[kept]) {
      CharacterPoint* point = ref.Get();
      if (!point || point->characterName != name) continue;
      FreePoint(point);
    }
  SetChildCanDrag(true);
  LeaveTray();
  KillTweens();
  SceneNameType from = DontDestory::Instances()->lastSceneName;
  ph::Node* node = GetNode();
  for (CharacterThroughDoorPoint* p : arrivals) {
    // An arrival point serves only the rooms in its list, so the character comes in at the door
    // that leads back to the room it left.
    if (std::find(p->lastSceneName.begin(), p->lastSceneName.end(), from) == p->lastSceneName.end()) continue;
    node->SetParent(p->GetNode()->Parent(), true);
    node->SetPosition(p->GetNode()->Position());
    node->SetLocalScale(startScale);
    SetThisSortingOrder(p->sortingOrder);
    ignoreUI = false;
  }
}

// ---- faces ----

void Character::ChangeFace(CharacterFace face) {
  // Drops a delayed change still waiting, so it cannot replace the face set now. The face is
  // remembered even without an armature, and PutBackBan saves it.
  StopRoutine(changeFace_Coro);
  changeFace_Coro = {};
  lastFace_ = face;
  if (ph::Armature* a = face_UAC.Get()) a->Play(std::string(EnumName(face)));
}

// Shows the face at once and runs endOfChange after the delay; a negative delay means a random 2
// to 4 s, while 0 is used as given. The routine has to start after ChangeFace, which stops
// whatever changeFace_Coro holds.
void Character::ChangeFaceAMinites(CharacterFace face, float delayTime, CallBack<> endOfChange) {
  StopRoutine(changeFace_Coro);
  ChangeFace(face);
  if (delayTime < 0) delayTime = ph::Random::Range(2.0f, 4.0f);
  changeFace_Coro = StartRoutine(DelayToInvoke::DelayToInvokeDo(std::move(endOfChange), delayTime));
}

PH_COMPONENT(Character) {
  Base<Goods>();
  Field("isThroughDoor", &Character::isThroughDoor);
  Method("ChangeFace", &Character::ChangeFace);
  Method("JianYing", &Character::JianYing);
  Method("ResetLimbsRotate", &Character::ResetLimbsRotate);
}
