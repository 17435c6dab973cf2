/*
 * Answers a swallow at the mouth's slot with a chewing sound, a run of faces and a pooled effect.
 * Start takes the effect from MyGlobal, finds the character among the parents and hooks Bite to
 * the MyTitle on the same node.
 */
#include "props/Mouth.h"

#include "placement/MyTitle.h"
#include "placement/TouchUtil.h"
#include "platform/assets/Registry.h"
#include "platform/core/Random.h"
#include "props/Character.h"
#include "rooms/GameObjectPool.h"
#include "shell/MyGlobal.h"

void Mouth::Start() {
  foodEffect = MyGlobal::Instances()->Smoke_Food();
  character = GetNode()->GetComponentInParent<Character>(true);
  if (!character) return;
  if (MyTitle* slot = GetComponent<MyTitle>()) slot->onEatFood.AddListener(this, &Mouth::Bite);
}

void Mouth::Bite() {
  Character* c = character.Get();
  if (!c) return;
  placement::PlayOnce(ph::Random::Value() < 0.5f ? SoundType::eatFood1 : SoundType::eatFood2);
  ph::Ref<Character> ref(c);
  // Each face is asked for in the callback of the one before: chi for 1 s, xiao for 0.6 s, then
  // moren. The Ref is tested again each time, as the character may be gone by then.
  c->ChangeFaceAMinites(CharacterFace::chi, 1.0f, [ref] {
    if (Character* ch = ref.Get())
      ch->ChangeFaceAMinites(CharacterFace::xiao, 0.6f, [ref] {
        if (Character* ch2 = ref.Get()) ch2->ChangeFace(CharacterFace::moren);
      });
  });
  if (!foodEffect) return;
  ph::Vector3 at = GetNode()->Position();
  if (auto* coll = GetComponent<ph::ColliderBase>()) at = coll->Bounds().center;
  GameObjectPool::Instances()->CreateObject(foodEffect->Name(), foodEffect, at, ph::Quaternion::identity(),
                                            placement::ActiveRoot());
}

PH_COMPONENT(Mouth) {
  Field("foodEffect", &Mouth::foodEffect);
  Field("character", &Mouth::character);
}
