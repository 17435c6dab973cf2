#include "rooms/AudioManager.h"

#include <algorithm>
#include <string>

#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"

namespace {

void WarnMissing(SoundType id) { ph::Log::Warning(std::string(SoundTypeName(id)) + "声音不存在"); }

// Index of `item` in `list`, or -1.
int IndexOf(const std::vector<ph::Ref<AudioSourceItem>>& list, const AudioSourceItem* item) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Get() == item) return static_cast<int>(i);
  return -1;
}

// The manager whose node holds the channel's node.
AudioManager* OwnerOf(const AudioSourceItem* item) {
  ph::Node* parent = item->GetNode()->Parent();
  return parent ? parent->GetComponent<AudioManager>() : nullptr;
}

}  // namespace

// ---- AudioSourceItem ----

AudioSourceItem* AudioSourceItem::PlaySound(ph::AudioClipPtr clip, bool autoKill, bool loop) {
  if (!clip) {
    ph::Log::Warning("AudioSourceItem: no clip to play");
    return this;
  }
  ph::AudioSource* source = audioSource.Get();
  if (!source) {
    source = GetNode()->AddComponent<ph::AudioSource>();
    source->SetPlayOnAwake(false);
    // The channel takes the effect volume it would have received had it existed at the last change.
    if (AudioManager* owner = OwnerOf(this)) source->SetVolume(owner->soundVolume);
    audioSource = source;
  }
  source->SetClip(std::move(clip));
  source->SetLoop(loop);
  source->Play();
  stopSounds = autoKill;
  return this;
}

void AudioSourceItem::StopImmediately() {
  stopSounds = false;
  // Listeners of the stopped sound must not fire when the channel's next sound ends.
  OnComplete.RemoveAllListeners();
  if (AudioManager* owner = OwnerOf(this)) owner->UsedToUnused(this);
}

void AudioSourceItem::Update() {
  if (!stopSounds) return;
  ph::AudioSource* source = audioSource.Get();
  if (source && source->IsPlaying()) return;
  stopSounds = false;
  OnComplete.Invoke();
  OnComplete.RemoveAllListeners();
  // A listener may have stopped this channel already; UsedToUnused leaves idle items alone.
  if (AudioManager* owner = OwnerOf(this)) owner->UsedToUnused(this);
}

// ---- AudioManager ----

void AudioManager::Awake() {
  ph::World::Current()->KeepAcrossLoads(GetNode());
  BuildCatalogue();
  ph::AudioSource* music = GetNode()->AddComponent<ph::AudioSource>();
  music->SetMusicChannel(true);
  music->SetPlayOnAwake(false);
  musicAudioSource = music;
  unusedSoundAudioSourceList.clear();
  usedSoundAudioSourceList.clear();
}

void AudioManager::BuildCatalogue() {
  myAudioClip.clear();
  for (const char* folder : {"Sounds", "Sounds_en"}) {
    for (ph::AudioClipPtr& clip : ph::AudioClip::LoadAll(folder)) {
      // A stray or repeated name is a fault of the resource set: say which clip, keep the rest usable.
      std::optional<SoundType> id = ParseSoundType(clip->Name());
      if (!id) {
        ph::Log::Error("Audio clip '" + clip->ResourcePath() + "' is named after no SoundType; left out");
        continue;
      }
      if (!myAudioClip.emplace(*id, clip).second)
        ph::Log::Error("Audio clip '" + clip->ResourcePath() + "' repeats the name " + clip->Name() +
                       "; the first one is kept");
    }
  }
  ph::Log::Info("ClipsLength:" + std::to_string(myAudioClip.size()));
}

void AudioManager::PlayMusic(SoundType id, bool loop) {
  auto found = myAudioClip.find(id);
  if (found == myAudioClip.end()) {
    WarnMissing(id);
    return;
  }
  ph::AudioSource* music = musicAudioSource.Get();
  if (!music) return;
  ph::Ref<ph::AudioSource> source = music;
  ph::Ref<AudioManager> self = this;
  ph::AudioClipPtr clip = found->second;
  ph::Tweens::To([source] { return source ? source->Volume() : 0.0f; },
                 [source](float v) {
                   if (ph::AudioSource* s = source.Get()) s->SetVolume(v);
                 },
                 0.0f, 0.5f)
      .SetTarget(music->GetNode())
      .OnComplete([source, self, clip, loop] {
        ph::AudioSource* s = source.Get();
        AudioManager* m = self.Get();
        if (!s || !m) return;
        // Clips are decoded when loaded, so there is no audio data left to ask for.
        s->SetClip(clip);
        s->SetLoop(loop);
        s->SetVolume(m->musicVolume);
        s->Play();
      });
}

AudioSourceItem* AudioManager::PlaySound(SoundType id, bool autoKill, bool loop) {
  auto found = myAudioClip.find(id);
  if (found == myAudioClip.end()) {
    WarnMissing(id);
    return nullptr;
  }
  return PlaySound(found->second, autoKill, loop);
}

AudioSourceItem* AudioManager::PlaySound(ph::AudioClipPtr clip, bool autoKill, bool loop) {
  if (!clip) {
    ph::Log::Warning("AudioManager: PlaySound without a clip");
    return nullptr;
  }
  if (unusedSoundAudioSourceList.empty()) AddAudioSource();
  AudioSourceItem* item = UnusedToUsed();
  if (!item) return nullptr;
  // The channel's volume is left as it last received it (ChangeSoundVolume, or its creation).
  return item->PlaySound(std::move(clip), autoKill, loop);
}

void AudioManager::StopSound(AudioSourceItem* item) {
  if (item) item->StopImmediately();
}

void AudioManager::StopAllSound() {
  for (size_t i = usedSoundAudioSourceList.size(); i-- > 0;) {
    if (i >= usedSoundAudioSourceList.size()) continue;
    if (AudioSourceItem* item = usedSoundAudioSourceList[i].Get())
      item->StopImmediately();
    else
      usedSoundAudioSourceList.erase(usedSoundAudioSourceList.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void AudioManager::ChangeMusicVolume(float volume) {
  musicVolume = volume;
  if (ph::AudioSource* music = musicAudioSource.Get()) music->SetVolume(volume);
}

void AudioManager::ChangeSoundVolume(float volume) {
  soundVolume = volume;
  for (auto* list : {&unusedSoundAudioSourceList, &usedSoundAudioSourceList})
    for (const ph::Ref<AudioSourceItem>& item : *list)
      if (AudioSourceItem* it = item.Get())
        if (ph::AudioSource* source = it->audioSource.Get()) source->SetVolume(volume);
}

AudioSourceItem* AudioManager::AddAudioSource() {
  ph::Node* node = ph::Node::Create("MyAudioSource", GetNode());
  AudioSourceItem* item = node->AddComponent<AudioSourceItem>();
  unusedSoundAudioSourceList.emplace_back(item);
  return item;
}

AudioSourceItem* AudioManager::UnusedToUsed() {
  while (!unusedSoundAudioSourceList.empty()) {
    AudioSourceItem* item = unusedSoundAudioSourceList.front().Get();
    unusedSoundAudioSourceList.erase(unusedSoundAudioSourceList.begin());
    if (!item) continue;  // a channel node someone destroyed: forget it
    usedSoundAudioSourceList.emplace_back(item);
    return item;
  }
  return nullptr;
}

void AudioManager::UsedToUnused(AudioSourceItem* item) {
  int at = IndexOf(usedSoundAudioSourceList, item);
  if (at < 0) return;
  if (ph::AudioSource* source = item->audioSource.Get(); source && source->IsPlaying()) source->SetClip(nullptr);
  usedSoundAudioSourceList.erase(usedSoundAudioSourceList.begin() + at);
  unusedSoundAudioSourceList.emplace_back(item);
}

PH_COMPONENT(AudioSourceItem) {}
PH_COMPONENT(AudioManager) {
  Field("musicVolume", &AudioManager::musicVolume);
  Field("soundVolume", &AudioManager::soundVolume);
}
