// A furniture silhouette. Tapped, it opens the number-painting game for its suite; the real furniture
// shows instead once the suite is in the shown room's painted list (unlockSuites of the saved record).
// Shown again right after its picture was finished, it praises and reveals the suite.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Node.h"
#include "shell/Enums.h"

class SuiteShadow : public ph::Component {
 public:
  std::string suiteName;          // the node's name
  ph::Ref<ph::Node> unlockSuite;  // the real furniture; by default the node's parent

  // Tests replace the painting game with this (called as the switch to its scene starts).
  static inline std::function<void(const std::string& suite, SceneNameType room)> startPaint;

  // Starts the switch to the painting room and the game for this suite; a picture that can't be
  // painted is a log line and the player stays.
  void LoadPaintScene();
  void FinishedThisSuite();
  // Whether the shown room's painted list holds this suite.
  bool Unlocked() const;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void OnTap();
  void ShowState();
  void Praise();
};
