// A room to touch things in: a fresh data folder and store, a scratch assets folder with click sounds, a
// 1920 x 1080 screen, the main and reference cameras, a room wider than the screen with a ground line
// that is not flat, and the scene hub that has announced the room. Fingers are injected through
// ph::Input and the world steps at 60 Hz.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "placement/Goods.h"
#include "placement/MyTitle.h"
#include "placement/TouchItem.h"
#include "platform/assets/Content.h"
#include "platform/assets/Resources.h"
#include "platform/audio/Audio.h"
#include "platform/camera/Camera.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/store/DataFolder.h"
#include "platform/store/PrefsStore.h"
#include "platform/sdk/Dialog.h"
#include "rooms/AudioManager.h"
#include "rooms/SaveReadInfo.h"
#include "shell/DontDestory.h"
#include "shell/MyGlobal.h"
#include "placement/MyGroundLine.h"

namespace placetest {

inline std::filesystem::path MakeTempDir(const char* what) {
  std::string pattern =
      (std::filesystem::path(::testing::TempDir()) / (std::string("playhouse-place-") + what + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
  return pattern;
}

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A short 16-bit mono WAV.
inline void WriteWav(const std::filesystem::path& file, double seconds) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  uint32_t frames = static_cast<uint32_t>(seconds * 22050 + 0.5);
  out.write("RIFF", 4);
  put(36 + frames * 2, 4);
  out.write("WAVEfmt ", 8);
  put(16, 4), put(1, 2), put(1, 2), put(22050, 4), put(22050 * 2, 4), put(2, 2), put(16, 2);
  out.write("data", 4);
  put(frames * 2, 4);
  for (uint32_t i = 0; i < frames; ++i) put(static_cast<uint16_t>((i % 64) * 100), 2);
}

// A prop with the usual drag cycle: follow the finger while held, drop where it is let go.
class TestProp : public Goods {
 public:
  int downs = 0, clicks = 0, ups = 0;
  std::vector<char> order;

 protected:
  void Start() override {
    Goods::Start();
    MyOnTouchDown.AddListener([this] {
      ++downs;
      order.push_back('d');
      canMove = true;
      if (MyTitle* slot = MyTitle::SlotOf(GetNode())) slot->TakeOut(GetNode());
      KillTweens();
      GetNode()->SetParent(MyGlobal::Instances()->ActiveScene_Tf(), true);
      SetThisSortingOrder(500);
      ph::Vector3 p = GetNode()->Position();
      GetNode()->SetPosition({p.x, p.y, -10});
    }, this);
    MyOnTouchClick.AddListener([this] { ++clicks, order.push_back('c'); }, this);
    MyOnTouchUp.AddListener([this] {
      ++ups;
      order.push_back('u');
      canMove = false;
      SetThisSortingOrder(0);
      HitVessel();
    }, this);
  }
};

// Which room the fixture builds: a bare one, or the apartment's kitchen from the game's own content
// (its templates under Rooms/Apartment, seen through the main scene's camera settings).
enum class RoomKind { Bare, Kitchen };

class Room : public ::testing::Test {
 protected:
  explicit Room(RoomKind kind = RoomKind::Bare)
      : data_(MakeTempDir("data")), assets_(MakeTempDir("assets")), oldRoot_(ph::Resources::Root()) {
    ph::DataFolder::SetOverride(data_);
    EXPECT_TRUE(ph::PrefsStore::Open(data_).ok);
    for (const char* c : {"click1", "click2", "click3", "click4", "compoundFood", "eatFood1", "eatFood2"})
      WriteWav(assets_ / "Resources" / "Sounds" / (std::string(c) + ".wav"), 0.1);
    ph::Resources::SetRoot(kind == RoomKind::Kitchen ? std::string(PLAYHOUSE_SOURCE_DIR "/assets") : assets_.string());
    ph::Resources::ClearCache();
    ph::Audio::Close();
    ph::Audio::Open(ph::AudioMode::Simulated);
    world = std::make_unique<ph::World>();
    ph::Input::Reset();
    // The rating prompt of the first apartment visit is modal; these rooms are played as if it had been
    // answered before.
    ph::Dialogs::Reset();
    DontDestory::AllTitleColl.clear();
    DontDestory::AllFoodTitleColl.clear();
    ph::Screen::SetSize(1920, 1080);

    bool kitchen = kind == RoomKind::Kitchen;
    camera = ph::Node::Create("Main Camera");
    camera->SetTag("MainCamera");
    ph::Camera* main = camera->AddComponent<ph::Camera>();
    ph::Node* refNode = ph::Node::Create("Reference Camera");
    ph::Camera* ref = refNode->AddComponent<ph::Camera>();
    for (ph::Camera* c : {main, ref}) {
      c->orthographicSize = kitchen ? 5.4f : 5.0f;
      if (kitchen) c->nearClipPlane = -100;
      c->GetNode()->SetPosition({0, 0, kitchen ? -20.0f : -50.0f});
    }

    room = ph::Node::Create("Apartment");
    if (kitchen) {
      // The apartment's limits in Main: the bedroom, living room and bathroom left of the hall.
      ph::Node::Create("Left", room.Get())->SetPosition({-94.2f, 0, 0});
      ph::Node::Create("Right", room.Get())->SetPosition({30.6f, -4.4f, 0});
      for (auto& part : ph::Resources::LoadAll<ph::Template>("Rooms/Apartment")) {
        ph::Node* copy = ph::Instantiate(part, room.Get());
        EXPECT_TRUE(copy) << part->ResourcePath();
        if (copy) copy->SetName(part->Name());
      }
    } else {
      ph::Node::Create("Left", room.Get())->SetPosition({-20, 0, 0});
      ph::Node::Create("Right", room.Get())->SetPosition({20, -4, 0});
      ph::Node* line = ph::Node::Create("GroundLine", room.Get());
      ph::Node::Create("p0", line)->SetPosition({-20, -3, 0});
      ph::Node::Create("p1", line)->SetPosition({0, -2, 0});
      ph::Node::Create("p2", line)->SetPosition({20, -3, 0});
    }

    ph::Node* hubNode = ph::Node::Create("Global");
    hubNode->SetActive(false);
    SaveReadInfo::Instances()->DataInfo().isClose = true;
    hub = hubNode->AddComponent<MyGlobal>();
    hub->ActiveScene_Enum = SceneNameType::Apartment;
    hub->sceneObj.emplace_back(room.Get());
    hub->referenceCamera = ref;
    hubNode->SetActive(true);
    TouchFrame::Instances();  // the scene's touch reader
    world->StepFrames(2);  // the hub announces the room: limits, ground line
  }
  ~Room() override {
    world.reset();
    ph::Dialogs::Reset();
    ph::Audio::Close();
    ph::PrefsStore::Close();
    ph::DataFolder::SetOverride({});
    ph::Resources::SetRoot(oldRoot_);
    ph::Resources::ClearCache();
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
    std::filesystem::remove_all(assets_, ec);
  }

  // ---- building ----
  template <class P = TestProp>
  P* Prop(const std::string& name, ph::Vector3 at, ph::Vector2 size = {1, 1}, ph::Node* parent = nullptr) {
    ph::Node* n = ph::Node::Create(name, parent ? parent : room.Get());
    n->SetPosition(at);
    n->AddComponent<ph::BoxCollider>()->size = {size.x, size.y, 20};
    return n->AddComponent<P>();
  }
  template <class V = Vessel>
  V* Container(const std::string& name, ph::Vector3 at, ph::Vector2 size, _MyTitleEnum kind,
               std::vector<ph::Vector3> localPoints = {}) {
    ph::Node* n = ph::Node::Create(name, room.Get());
    n->SetPosition(at);
    n->AddComponent<ph::BoxCollider2D>()->size = size;
    for (size_t i = 0; i < localPoints.size(); ++i)
      ph::Node::Create("pt" + std::to_string(i), n)->SetLocalPosition(localPoints[i]);
    V* v = n->AddComponent<V>();
    v->Mytitle = kind;
    return v;
  }

  // ---- fingers (world positions through the main camera as it is now) ----
  ph::Vector2 ScreenOf(ph::Vector3 w) const {
    ph::Vector3 s = ph::Camera::Main()->WorldToScreenPoint(w);
    return {s.x, s.y};
  }
  void Finger(int id, ph::TouchPhase phase, ph::Vector3 at, int frames = 1) {
    ph::Input::InjectTouch(id, phase, ScreenOf(at));
    world->StepFrames(frames);
  }
  void FingerScreen(int id, ph::TouchPhase phase, ph::Vector2 screen, int frames = 1) {
    ph::Input::InjectTouch(id, phase, screen);
    world->StepFrames(frames);
  }
  size_t BusySounds() const { return AudioManager::Instances()->usedSoundAudioSourceList.size(); }
  int FingerCount() const { return TouchFrame::Instances()->fingerCount; }

  std::filesystem::path data_, assets_;
  std::string oldRoot_;
  std::unique_ptr<ph::World> world;
  ph::Ref<ph::Node> camera, room;
  MyGlobal* hub = nullptr;
};

}  // namespace placetest
