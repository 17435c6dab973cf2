// The touch room of the placement tests, with a stand-in character (arms, head, mouth, a face
// armature) and foods built in code.
#pragma once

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

}  // namespace placetest
