// A character's mouth: chews what its slot swallows.
#pragma once

#include "platform/assets/Content.h"
#include "platform/core/Object.h"

class Character;

class Mouth : public ph::Component {
 public:
  ph::TemplatePtr foodEffect;    // "Effect/Smoke_Food"
  ph::Ref<Character> character;  // among the parents; without one the mouth does nothing

 protected:
  void Start() override;

 private:
  void Bite();
};
