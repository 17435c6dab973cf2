// A furniture silhouette. Tapped, it opens the number-painting game for its suite; the real furniture
// shows instead once the suite is in the shown room's painted list (unlockSuites of the saved record).
// The praise and the reveal after painting come with the painting game.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Node.h"
#include "shell/Enums.h"

class SuiteShadow : public ph::Component {
 public:
  std::string suiteName;          // the node's name
  ph::Ref<ph::Node> unlockSuite;  // the real furniture; by default the node's parent

  // Set by the painting game: paint `suite` for `room` (called as the switch to its scene starts).
  static inline std::function<void(const std::string& suite, SceneNameType room)> startPaint;

  void LoadPaintScene();
  // Whether the shown room's painted list holds this suite.
  bool Unlocked() const;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void OnTap();
  void ShowState();
};
