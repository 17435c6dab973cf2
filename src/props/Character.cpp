#include "props/Character.h"

#include <algorithm>
#include <string>

#include "placement/MyTitle.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Random.h"
#include "shell/DelayToInvoke.h"
#include "shell/DontDestory.h"
#include "shell/FindHelper.h"
#include "shell/FoodTitle.h"

namespace {

template <class K>
void AddOnce(OrderedMap<K, std::vector<ph::Ref<ph::ColliderBase>>>& registry, K key, ph::ColliderBase* c) {
  auto& list = registry[key];
  if (std::find(list.begin(), list.end(), ph::Ref<ph::ColliderBase>(c)) == list.end()) list.emplace_back(c);
}

template <class K>
void RemoveFrom(OrderedMap<K, std::vector<ph::Ref<ph::ColliderBase>>>& registry, K key, ph::ColliderBase* c) {
  if (auto* list = registry.Get(key)) {
    std::erase(*list, ph::Ref<ph::ColliderBase>(c));
    std::erase_if(*list, [](const ph::Ref<ph::ColliderBase>& r) { return !r; });
  }
}

}  // namespace

Character::Character() {
  hitTitles = {_MyTitleEnum::justCharacter, _MyTitleEnum::chair, _MyTitleEnum::rock};
  ignoreUI = true;
}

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
  ChangeFace(CharacterFace::moren);
  if (ph::Resources::Exists("CharacterPoint")) characterPoint = ph::Resources::Load<ph::Template>("CharacterPoint");
}

void Character::ChangeFace(CharacterFace face) {
  StopRoutine(changeFace_Coro);
  changeFace_Coro = {};
  if (ph::Armature* a = face_UAC.Get()) a->Play(std::string(EnumName(face)));
}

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
}
