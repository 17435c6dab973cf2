/*
 * Remembers both the channel and the clip it began with, so that Play and Stop, through Running,
 * can tell their own loop from a later sound on the same channel.
 */
#include "props/HomeSounds.h"

#include <algorithm>

#include "rooms/AudioManager.h"

bool LoopingSound::Running() const {
  AudioSourceItem* item = item_.Get();
  if (!item || !clip_) return false;
  auto& busy = AudioManager::Instances()->usedSoundAudioSourceList;
  if (std::find(busy.begin(), busy.end(), ph::Ref<AudioSourceItem>(item)) == busy.end()) return false;
  ph::AudioSource* source = item->audioSource.Get();
  return source && source->Clip() == clip_;
}

void LoopingSound::Play(SoundType id) {
  if (Running()) return;
  AudioSourceItem* item = AudioManager::Instances()->PlaySound(id, false, true);
  item_ = item;
  // Null when nothing started, so Running then reports false.
  clip_ = item && item->audioSource ? item->audioSource->Clip() : nullptr;
}

void LoopingSound::Stop() {
  if (Running()) AudioManager::Instances()->StopSound(item_.Get());
  item_.Reset();
  clip_.reset();
}
