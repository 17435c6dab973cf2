/*
 * Connects sounds and the review flow to taps: on Start a component subscribes to the touch item
 * or button on its node, or to its own click for the review button. A touch sound without a
 * TouchItem stays idle.
 */
#include "props/InteractionSounds.h"

#include "parents/InAppReview.h"
#include "placement/TouchItem.h"
#include "platform/assets/Registry.h"
#include "rooms/AudioManager.h"

void PlaySound_TouchItem::Start() {
  auto* item = GetComponent<TouchItem>();
  if (!item) return;
  item->MyOnTouchDown.AddListener([this] { AudioManager::Instances()->PlaySound(soundType, true, false); }, this);
}

void ClickPlaySound::Awake() {
  // Done in Awake so that Start finds the button.
  if (!GetComponent<MyCollButton>()) GetNode()->AddComponent<MyCollButton>();
}

void ClickPlaySound::Start() {
  auto* button = GetComponent<MyCollButton>();
  if (!button) return;
  button->OnMouseClick.AddListener([this] { AudioManager::Instances()->PlaySound(soundType, true, false); }, this);
}

void HaoPingBtn::Start() {
  MyCollButton::Start();
  OnMouseClick.AddListener([] { InAppReview::Instances()->Review(); }, this);
}

PH_COMPONENT(PlaySound_TouchItem) { Field("soundType", &PlaySound_TouchItem::soundType); }
PH_COMPONENT(ClickPlaySound) { Field("soundType", &ClickPlaySound::soundType); }
PH_COMPONENT(HaoPingBtn) { Base<MyCollButton>(); }
