// The kid room with the home's sounds, legs on the kid, and taps on buttons.
#pragma once

#include <string>
#include <vector>

#include "PropsTestSupport.h"
#include "placement/MyCollButton.h"
#include "platform/audio/AudioClip.h"

namespace placetest {

class HomeRoom : public KidRoom {
 protected:
  HomeRoom() {
    AudioManager* audio = AudioManager::Instances();
    for (SoundType s : {SoundType::openChouTi, SoundType::closeChouTi, SoundType::clickLight, SoundType::lianzi,
                        SoundType::sports_Door, SoundType::CEEat, SoundType::huasa, SoundType::openCloseShelf,
                        SoundType::dropWater, SoundType::addCoffee, SoundType::coffeeMechine, SoundType::waterPool}) {
      std::string name(SoundTypeName(s));
      WriteWav(assets_ / "Resources" / "Sounds" / (name + ".wav"), 0.3);
      audio->myAudioClip[s] = ph::AudioClip::Load("Sounds/" + name);
    }
  }

  // A kid with legs.
  Character* LeggedKid(const std::string& name, ph::Vector3 at) {
    Character* c = Kid(name, at);
    for (const char* leg : {"LLeg", "RLeg"}) ph::Node::Create(leg, c->GetNode())->SetLocalPosition({0, -0.6f, 0});
    return c;
  }

  MyCollButton* Button(const std::string& name, ph::Vector3 at, ph::Node* parent = nullptr) {
    ph::Node* n = ph::Node::Create(name, parent ? parent : room.Get());
    n->SetPosition(at);
    n->AddComponent<ph::BoxCollider>()->size = {1, 1, 20};
    return n->AddComponent<MyCollButton>();
  }

  // A press and release on the spot (screen point fixed first: a finger also pans the room).
  void Tap(ph::Vector3 at) {
    ph::Vector2 s = ScreenOf(at);
    FingerScreen(0, ph::TouchPhase::Began, s);
    FingerScreen(0, ph::TouchPhase::Ended, s);
  }

  // Names of the clips playing now.
  std::vector<std::string> Playing() const {
    std::vector<std::string> out;
    for (auto& item : AudioManager::Instances()->usedSoundAudioSourceList)
      if (item && item->audioSource && item->audioSource->Clip()) out.push_back(item->audioSource->Clip()->Name());
    return out;
  }
  bool IsPlaying(const std::string& name) const {
    for (const std::string& p : Playing())
      if (p == name) return true;
    return false;
  }
};

}  // namespace placetest
