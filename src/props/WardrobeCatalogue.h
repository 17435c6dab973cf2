// The wardrobe's catalogue: a cover-flow strip of clothes cards over the wardrobe. When a swipe ends,
// the centred set and the ones after it hang in the wardrobe's spots, so every set can be reached
// from four spots.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/ui/EventSystem.h"
#include "props/ScrollFlow.h"

class WardrobeClothes;

class WardrobeCatalogue : public ph::Component, public ph::PointerDownHandler, public ph::PointerUpHandler {
 public:
  ph::Ref<UI_Control_ScrollFlow> flow;
  std::string wardrobePath;  // from the room root; its spots are filled in child order from the centred card on
  ph::Ref<ph::Node> wardrobe;

  // The set a card shows: its picture's name up to the first "_".
  static std::string SetOf(const UI_Control_ScrollFlow_Item* card);
  // Hangs the centred card's set and those after it (in the strip's order) in the spots.
  void Restock(UI_Control_ScrollFlow_Item* current);
  // A swipe on the strip turns the cards, not the room.
  void OnPointerDown(ph::PointerEventData& e) override;
  void OnPointerUp(ph::PointerEventData& e) override;

 protected:
  void Awake() override;
  void Start() override;
  // Switched off under a finger (the room is left): no release comes, so panning is given back here.
  void OnDisable() override;

 private:
  bool pressed_ = false;
};
