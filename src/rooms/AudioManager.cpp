#include "rooms/AudioManager.h"

#include "platform/assets/Registry.h"
#include <string>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"

namespace {
ph::AudioClipPtr ClipOf(SoundType id) {
  std::string name(SoundTypeName(id));
  for (const char* folder : {"Sounds/", "Sounds_en/"}) {
    std::string path = folder + name;
    if (ph::Resources::Exists(path, {".wav", ".ogg"})) return ph::AudioClip::Load(path);
  }
  return nullptr;
}
}  // namespace

void AudioManager::Awake() {
  musicAudioSource = GetNode()->AddComponent<ph::AudioSource>();
  musicAudioSource->SetMusicChannel(true);
  musicAudioSource->SetPlayOnAwake(false);
}

void AudioManager::Start() { ph::World::Current()->KeepAcrossLoads(GetNode()); }

void AudioManager::PlayMusic(SoundType id, bool loop) {
  ph::AudioSource* src = musicAudioSource.Get();
  if (!src) return;
  ph::Ref<ph::AudioSource> source = src;
  ph::Ref<AudioManager> self = this;
  ph::Tweens::To([source] { return source ? source->Volume() : 0.0f; },
                 [source](float v) {
                   if (source) source->SetVolume(v);
                 },
                 0.0f, 0.5f)
      .SetTarget(src->GetNode())
      .OnComplete([source, self, id, loop] {
        if (!source || !self) return;
        ph::AudioClipPtr clip = ClipOf(id);
        if (!clip) {
          ph::Log::Warning(std::string(SoundTypeName(id)) + "声音不存在");
          return;
        }
        source->SetClip(clip);
        source->SetLoop(loop);
        source->SetVolume(self->musicVolume);
        source->Play();
      });
}

PH_COMPONENT(AudioManager) {
  Field("musicVolume", &AudioManager::musicVolume);
}
