// The touch room of the placement tests, with a stand-in character (arms, head, mouth, a face
// armature) and foods built in code.
#pragma once

#include <random>
#include <vector>

#include "../placement/PlacementTestSupport.h"
#include "placement/CharacterParts.h"
#include "placement/HitSth.h"
#include "platform/anim/Armature.h"
#include "platform/anim/ArmatureData.h"
#include "platform/assets/Content.h"
#include "platform/render/SpriteRenderer.h"
#include "props/Character.h"
#include "props/Food.h"
#include "props/Mouth.h"
#include "shell/FoodTitle.h"

namespace placetest {

class KidRoom : public Room {
 protected:
  KidRoom() {
    std::string error;
    faces = ph::ArmatureData::Parse(R"({"bones": [{"name": "face"}], "animations": [
        {"name": "moren", "duration": 1}, {"name": "xiao", "duration": 1},
        {"name": "chi", "duration": 1}, {"name": "shuijiao", "duration": 1}]})",
                                    "faces", error);
    EXPECT_TRUE(faces) << error;
  }

  // A character standing at `at`: arms at (-/+0.6, 0.4), head at (0, 1.3), mouth at (0, 0.9).
  Character* Kid(const std::string& name, ph::Vector3 at) {
    ph::Node* kid = ph::Node::Create(name, room.Get());
    kid->SetActive(false);
    kid->SetPosition(at);
    for (const char* side : {"LArm", "RArm"}) {
      ph::Node* arm = ph::Node::Create(side, kid);
      arm->SetLocalPosition({side[0] == 'L' ? -0.6f : 0.6f, 0.4f, 0});
      arm->AddComponent<ph::BoxCollider>()->size = {0.5f, 0.8f, 20};
      MyTitle* slot = arm->AddComponent<MyTitle>();
      slot->Mytitle = _MyTitleEnum::characters_hand;
      slot->maxCount = 1;
      arm->AddComponent<CharacterHand>();
    }
    ph::Node* head = ph::Node::Create("Head", kid);
    head->SetLocalPosition({0, 1.3f, 0});
    head->AddComponent<ph::BoxCollider>()->size = {0.8f, 0.6f, 20};
    MyTitle* hat = head->AddComponent<MyTitle>();
    hat->Mytitle = _MyTitleEnum::characters_Tou;
    hat->maxCount = 1;
    ph::Node::Create("GlassesPos", head)->SetLocalPosition({0, -0.1f, 0});
    ph::Node* face = ph::Node::Create("Face", head);
    face->AddComponent<ph::Armature>()->SetData(faces);
    ph::Node* mouth = ph::Node::Create("Mouth", kid);
    mouth->SetLocalPosition({0, 0.9f, 0});
    mouth->AddComponent<ph::BoxCollider>()->size = {0.4f, 0.3f, 20};
    MyTitle* bite = mouth->AddComponent<MyTitle>();
    bite->Mytitle = _MyTitleEnum::character_Mouth;
    mouth->AddComponent<CantEatTitle>();
    mouth->AddComponent<Mouth>();
    Character* c = kid->AddComponent<Character>();
    kid->SetActive(true);
    return c;
  }

  Food* MakeFood(const std::string& name, FoodEnum kind, ph::Vector3 at, ph::Vector2 size = {0.6f, 0.6f},
                 ph::Node* parent = nullptr) {
    ph::Node* n = ph::Node::Create(name, parent ? parent : room.Get());
    n->SetActive(false);
    n->SetPosition(at);
    n->AddComponent<ph::BoxCollider>()->size = {size.x, size.y, 20};
    n->AddComponent<FoodTitle>()->foodType = kind;
    n->AddComponent<ph::SpriteRenderer>();
    Food* f = n->AddComponent<Food>();
    n->SetActive(true);
    return f;
  }

  // Drags with finger 0 from `from` to `to` (world, a few frames) and lets go.
  void Drag(ph::Vector3 from, ph::Vector3 to, int frames = 6) {
    Finger(0, ph::TouchPhase::Began, from);
    for (int i = 1; i <= frames; ++i)
      Finger(0, ph::TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
    Finger(0, ph::TouchPhase::Ended, to);
  }

  static std::string FaceOf(Character* c) { return c->face_UAC ? c->face_UAC->LastAnimationName() : ""; }

  std::shared_ptr<ph::ArmatureData> faces;
};

// ---- the monkeys ----

// Every active prop in the world.
inline std::vector<Goods*> LiveProps(const ph::World& world) {
  std::vector<Goods*> out;
  world.ForEachNode(
      [&](ph::Node* n) {
        if (Goods* g = n->GetComponent<Goods>(); g && n->ActiveInHierarchy()) out.push_back(g);
        return true;
      },
      false);
  return out;
}

// Every finger counted holds exactly one item; every 16th frame, every slot counts the props it holds
// (bins, which count nothing, left out when asked).
inline void CheckMonkeyBooks(const ph::World& world, int fingerCount, long frame, bool skipBins) {
  int held = 0;
  for (auto& ref : TouchFrame::Instances()->touchItems)
    if (TouchItem* t = ref.Get(); t && t->FingerID != -1) ++held;
  ASSERT_EQ(fingerCount, held) << "frame " << frame;
  if (frame % 16 != 0) return;
  world.ForEachNode(
      [&](ph::Node* n) {
        for (MyTitle* slot : n->GetComponents<MyTitle>()) {
          if (skipBins && dynamic_cast<Trash*>(slot)) continue;
          int props = 0;
          for (int i = 0; i < n->ChildCount(); ++i)
            if (n->GetChild(i)->ActiveSelf() && n->GetChild(i)->GetComponent<Goods>()) ++props;
          EXPECT_EQ(slot->itemCount, props) << n->Path() << " frame " << frame;
        }
        return true;
      },
      false);
}

// Five fingers at random on a 1920 x 1080 screen: now and then a new touch, most of them aimed at a
// prop; wandering moves (a share of them far jumps); lifts.
struct MonkeyFingers {
  float aimShare = 0.5f;  // of new touches, aimed at a prop
  float farShare = 0;     // of moves, a jump of 900 pixels instead of 60 (0: never drawn)
  int firstFinger = 0;    // fingers firstFinger..4 are used (a test may keep the first ones for itself)
  int touches = 0;
  struct Finger {
    bool down = false;
    ph::Vector2 at;
  } fingers[5];

  // props() is asked only when a touch aims at one.
  template <class Rng, class PropsFn, class ScreenOfFn>
  void Step(Rng& rng, PropsFn props, ScreenOfFn screenOf) {
    std::uniform_real_distribution<float> unit(0, 1);
    const float w = 1920, h = 1080;
    auto onScreen = [&](ph::Vector2 p) {
      return ph::Vector2{ph::Mathf::Clamp(p.x, 0, w - 1), ph::Mathf::Clamp(p.y, 0, h - 1)};
    };
    for (int id = firstFinger; id < 5; ++id) {
      Finger& f = fingers[id];
      if (!f.down) {
        if (unit(rng) > 0.03f) continue;
        f.at = {unit(rng) * w, unit(rng) * h};
        if (unit(rng) < aimShare) {
          std::vector<Goods*> aims = props();
          if (!aims.empty()) {
            Goods* g = aims[static_cast<size_t>(unit(rng) * static_cast<float>(aims.size())) % aims.size()];
            f.at = onScreen(screenOf(g->GetNode()->Position()) + ph::Vector2{unit(rng) * 20 - 10, unit(rng) * 20 - 10});
          }
        }
        f.down = true;
        ++touches;
        ph::Input::InjectTouch(id, ph::TouchPhase::Began, f.at);
      } else if (unit(rng) < 0.04f) {
        f.down = false;
        ph::Input::InjectTouch(id, ph::TouchPhase::Ended, f.at);
      } else if (unit(rng) < 0.8f) {
        float reach = farShare > 0 && unit(rng) < farShare ? 900.0f : 60.0f;
        f.at = onScreen(f.at + ph::Vector2{(unit(rng) * 2 - 1) * reach, (unit(rng) * 2 - 1) * reach});
        ph::Input::InjectTouch(id, ph::TouchPhase::Moved, f.at);
      }
    }
  }
  void LiftAll() {
    for (int id = 0; id < 5; ++id)
      if (fingers[id].down) ph::Input::InjectTouch(id, ph::TouchPhase::Ended, fingers[id].at);
  }
};

}  // namespace placetest
