// Sounds and the review flow attached to taps and touches without code: content puts one of these
// beside a MyCollButton or TouchItem.
#pragma once

#include "placement/MyCollButton.h"
#include "shell/SoundType.h"

// Plays soundType once on each touch-down of the TouchItem on its node.
class PlaySound_TouchItem : public ph::Component {
 public:
  SoundType soundType = SoundType::click1;

 protected:
  void Start() override;
};

// Plays soundType once on each click of the MyCollButton on its node (one is added when missing).
class ClickPlaySound : public ph::Component {
 public:
  SoundType soundType = SoundType::click1;

 protected:
  void Awake() override;
  void Start() override;
};

// A collider button in a room whose click runs the in-app review flow.
class HaoPingBtn : public MyCollButton {
 protected:
  void Start() override;
};
