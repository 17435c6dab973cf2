/*
 * Thin helpers that pass sound, UI and scene requests to the shared shell and audio singletons and
 * keep no state.
 */
#include "placement/TouchUtil.h"

#include "platform/core/Random.h"
#include "rooms/AudioManager.h"
#include "shell/DontDestory.h"
#include "shell/MyGlobal.h"

namespace placement {

void PlayOnce(SoundType id) { AudioManager::Instances()->PlaySound(id, true, false); }

void PlayClick() {
  int pick = ph::Random::Range(0, 4);
  // pick runs from 0 to 3, so the ids click1 to click4 must stay consecutive.
  PlayOnce(static_cast<SoundType>(static_cast<int32_t>(SoundType::click1) + pick));
}

bool PointerOverUI(ph::Vector2 screen) { return DontDestory::IsPointerOverGameObject(screen); }

ph::Node* ActiveRoot() {
  MyGlobal* hub = MyGlobal::Instances();
  return hub ? hub->ActiveScene_Tf() : nullptr;
}

void ToActiveRoot(ph::Node* node) {
  if (node) node->SetParent(ActiveRoot(), true);
}

}  // namespace placement
