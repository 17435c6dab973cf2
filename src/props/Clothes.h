// Clothes sets: a set is worn whole, replacing the five body-part sprites of a wearer at once. Wearers
// (characters, wardrobe spots, hangers) carry a SetClothes; a set lying around is an UndressedClothes.
// Dropping a loose set on a wearer dresses it, and what it wore comes off as a loose set beside it.
//
// A set is in one place at a time: a wearer never ends with two or none by a drop. A set missing from
// the placement table is refused (the wearer keeps its own, the loose set stays loose).
#pragma once

#include <string>

#include "placement/Goods.h"
#include "placement/MoveCam.h"
#include "platform/core/Event.h"
#include "platform/physics/Collider.h"

class Character;
namespace ph {
class SpriteRenderer;
}  // namespace ph

class SetClothes : public ph::Component {
 public:
  std::string clothesName;              // the set worn; empty when none
  ph::Ref<ph::ColliderBase> forHitColl;  // where a loose set lands to dress this wearer
  ph::Event<> undressClothes;            // show nothing
  ph::Event<std::string> changeClothes;  // show the set

  void UndressClothes();
  void ChangeClothes(const std::string& name);

  // Whether the placement table knows the set (a set it does not know cannot be shown on a body).
  static bool Wearable(const std::string& name);
  // Binds a character's callbacks: its five part renderers show the set's pieces where the table says.
  static void BindCharacter(SetClothes* wearer, Character* character);
};

class UndressedClothes : public Goods {
 public:
  std::string clothesName;
  ph::Ref<DragMoveCam> dragMoveCam;
  ph::Ref<ph::ColliderBase> clothesColl;
  ph::Ref<ph::Node> target_Tf;  // the hand reached in this drag

  UndressedClothes();
  // Shows the set's floor picture.
  void SetClothes(const std::string& name);
  void MouseDown();
  void MouseUp();
  void OnTouchDrag() override;

  // A loose set of `name` at `at` under the room shown, dropped again one unit towards the middle of
  // the screen (the old set coming off a wearer at `at`).
  static UndressedClothes* ComeOff(const std::string& name, ph::Vector3 at);

 protected:
  void Start() override;
  void OnDisable() override;
};

// A spot in the wardrobe: pressed, its set comes out as a loose set that follows the finger.
class WardrobeClothes : public TouchItem {
 public:
  ph::Ref<::SetClothes> setclothes;
  ph::Ref<ph::SpriteRenderer> clothes_SR;
  ph::Ref<UndressedClothes> undressClothes;  // the loose set it made last

  void MouseDown();

 protected:
  void Awake() override;
  void Start() override;
};
