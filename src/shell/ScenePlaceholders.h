// Stand-ins in the engine scenes until the real pieces come: the start screen's button, the doors and
// back signs of the placeholder rooms, and the builder that fills each room root with its content.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "shell/Enums.h"

// A sprite with a collider that reacts to a tap (press and release over it): it dips while pressed.
class TapButton : public ph::Component {
 public:
  void OnMouseDown() override;
  void OnMouseUp() override;
  void OnMouseUpAsButton() override { Tapped(); }

 protected:
  void Awake() override { baseScale_ = GetNode()->LocalScale(); }
  virtual void Tapped() = 0;

 private:
  void ScaleTo(float factor, float seconds);
  ph::Vector3 baseScale_{1, 1, 1};
  ph::Tween dip_;
};

// Tapped: AsyncLoad(nextName) (the start screen's start button).
class AsyncLoadButton : public TapButton {
 public:
  SceneNameType nextName = SceneNameType::Apartment;

 protected:
  void Tapped() override;
};

// Tapped: LoadSceneFakeAsync(target, inOrOut). Going back also raises BackScene_Click first, as the
// room's back button does.
class RoomLinkButton : public TapButton {
 public:
  SceneNameType target = SceneNameType::Apartment;
  bool inOrOut = true;

 protected:
  void Tapped() override;
};

// Fills room roots with their content when the scene is made: every template under
// "<folder>/<root name>/" (in path order) is copied under the root, named as its template. So a room's
// parts (its backdrop, its kitchen, ...) are files of their own, added without touching the scene. A
// part named like a child the root already has ("GroundLine", "Left", "Right") takes that child's place.
class RoomContent : public ph::Component {
 public:
  std::string folder = "Rooms";
  std::vector<ph::Ref<ph::Node>> rooms;

 protected:
  void Awake() override;
};
