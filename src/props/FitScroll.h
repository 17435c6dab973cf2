// The tray's row of characters: its width fits the characters, and it makes room for one put in or
// closes the gap of one taken out. Each card carries a Goods whose endPos is its resting anchored
// position; the row is centred on its pivot, so cards move outwards from where one was added.
#pragma once

#include "platform/core/Object.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

class FitScroll : public ph::Component, public ph::PointerDownHandler, public ph::PointerUpHandler {
 public:
  ph::Ref<ph::RectTransform> rect;

  static constexpr float kGap = 0.2f;  // between neighbours and at both ends

  // Width = sum of the card widths + (count + 1) gaps.
  void Fit();
  void AddCharacter(ph::Node* card);
  void RemoveCharacter(ph::Node* card);
  // Width of a card: the x of its rectangle's size (0 without one).
  static float CardWidth(const ph::Node* card);

  // A press on the row holds camera panning and restarts the tray's countdown.
  void OnPointerDown(ph::PointerEventData& e) override;
  void OnPointerUp(ph::PointerEventData& e) override;

 protected:
  void Start() override;

 private:
  void Shift(ph::Node* card, float sign);
  void FitWithout(const ph::Node* leaving);
  ph::RectTransform* Rect();
};
