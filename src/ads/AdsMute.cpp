/*
 * Keeps a set of holder addresses and derives both volumes from it: 0 while it has entries, 1 once
 * it is empty.
 */
#include "ads/AdsMute.h"

#include <set>

#include "rooms/AudioManager.h"

namespace {
std::set<const void*>& Holders() {
  static std::set<const void*> h;
  return h;
}
}  // namespace

void AdsMute::Hold(const void* holder, bool muted) {
  std::set<const void*>& h = Holders();
  if (muted) h.insert(holder);
  else h.erase(holder);
  if (!muted && !h.empty()) return;  // another ad is still up
  AudioManager* audio = AudioManager::Instances();
  // The holder stays recorded even when there is no audio manager to change.
  if (!audio) return;
  float v = h.empty() ? 1.0f : 0.0f;
  audio->ChangeSoundVolume(v);
  audio->ChangeMusicVolume(v);
}

bool AdsMute::Held() { return !Holders().empty(); }

void AdsMute::Clear() { Holders().clear(); }
