/*
 * Keeps a hand's isHold in step with the slot on its node through the slot's added and removed
 * events, adds a sound and smoke for one particular item, and turns the arm. The mouth's refusals
 * are a plain list search.
 */
#include "placement/CharacterParts.h"

#include <algorithm>

#include "placement/MyTitle.h"
#include "placement/TouchUtil.h"
#include "platform/assets/Registry.h"
#include "rooms/GameObjectPool.h"
#include "shell/MyGlobal.h"

void CharacterHand::Start() {
  MyTitle* slot = GetComponent<MyTitle>();
  if (!slot) return;
  slot->onChildAdded.AddListener(this, &CharacterHand::OnAdded);
  slot->onChildRemoved.AddListener(this, &CharacterHand::OnRemoved);
}

void CharacterHand::OnAdded(ph::Node* item) {
  isHold = true;
  // isHold is already set, so this filter limits only the effect.
  if (!item || item->Name() != "huazhuang") return;
  placement::PlayOnce(SoundType::huaZhuang);
  ph::Node* parent = GetNode()->Parent();
  // The mouth is sought under the hand's parent.
  ph::Node* mouth = parent ? parent->Find("Mouth") : nullptr;
  const ph::TemplatePtr& smoke = MyGlobal::Instances()->Smoke_Food();
  if (mouth && smoke)
    GameObjectPool::Instances()->CreateObject(smoke->Name(), smoke, mouth->Position(), ph::Quaternion::identity());
}

void CharacterHand::OnRemoved(ph::Node*) { isHold = false; }

void CharacterHand::TurnArm(float z) {
  // While turning to 30, another request for 30 is ignored; a request for 0 kills that turn and
  // starts from the current angle.
  if (armTween_.IsActive() && armTarget_ == z) return;
  armTween_.Kill();
  armTarget_ = z;
  armTween_ = ph::Tweens::LocalRotate(GetNode(), {0, 0, z}, 0.2f);
}

bool CantEatTitle::Refuses(FoodEnum kind) const {
  return std::find(CantEat.begin(), CantEat.end(), kind) != CantEat.end();
}

PH_COMPONENT(CharacterHand) {
  Field("canHold", &CharacterHand::canHold);
  Field("isHold", &CharacterHand::isHold);
}

PH_COMPONENT(CantEatTitle) { Field("CantEat", &CantEatTitle::CantEat); }
