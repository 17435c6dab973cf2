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
  // the screen (the old set coming off a wearer at `at`). A wearer seated on a chair that pushes out
  // to its end point keeps its seat: the set does not drop back into that chair.
  static UndressedClothes* ComeOff(const std::string& name, ph::Vector3 at, ph::Node* wearer = nullptr);
  // Dresses the wearer with `name` (the old set coming off beside it) and lets a character smile.
  static void DressWearer(::SetClothes* wearer, const std::string& name);

 protected:
  void Start() override;
  void OnDisable() override;
};

// The picture that follows the finger when a set is taken off a hanger. Let go over a character, it
// dresses it; anywhere else it becomes a loose set.
class DragedClothes : public Goods {
 public:
  std::string clothesName;
  ph::Ref<DragMoveCam> dragMoveCam;
  ph::Ref<ph::ColliderBase> clothesColl;
  ph::Ref<ph::Node> target_Tf;
  ph::Ref<::SetClothes> setclothes;
  ph::Ref<ph::SpriteRenderer> clothes_SR;  // its "CBody" picture

  void _StartDrag(const std::string& name);
  void _MouseUp();
  void OnTouchDrag() override;

 protected:
  void Awake() override;
  void Start() override;
};

// A hanger: pressed, its set comes off as a DragedClothes that follows the finger. A loose set
// dropped on an empty hanger hangs there again.
class YijiaClothes : public TouchItem {
 public:
  ph::Ref<DragedClothes> dragClothes_Obj;  // the dragged set it made last
  ph::Event<> onUndressClothes;
  ph::Ref<::SetClothes> setclothes;
  ph::Ref<ph::SpriteRenderer> clothes_SR;  // "CBody"

  void MouseDown();
  void MouseUp();

 protected:
  void Awake() override;
  void Start() override;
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
