// The big map: an endless town in which each building stands for one of the maker's apps. Shown over
// the room with its own camera; dragged sideways, glides on release; taps (press and release at the
// same point) open a building's store page behind the gate, rate the game, or go back. While it shows,
// the room camera is switched off, so nothing of the room is drawn or touched.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "shell/MonoSingleton.h"

namespace CPNS {

struct MySystem {
  std::string ios, android;
};

struct MyGameAdress {
  // App key -> its store links, from the app details table (one row per promoted app).
  static std::map<std::string, MySystem>& MyAdress();
  static void Reset();
};

class BigMap : public MonoSingleton<BigMap> {
 public:
  static constexpr float kTilePeriod = 93.6f;
  ph::Ref<ph::Button> back_Btn;
  ph::Vector3 mainCamPos;
  ph::Ref<ph::Node> BMCam;
  ph::Vector3 startRefPos, lastRefPos, nowRefPos;
  ph::Tween camTween;
  float disBetweenFrame = 0;

  void ShowBigMap();
  void ContinueShow();
  void BackToScene();
  bool Shown() const { return GetNode()->ActiveSelf(); }
  // The map in this world, shown or hidden; null when the scene has none.
  static BigMap* Find();
  // Whether the last press and release happened at the same point (a tap, not a drag).
  bool IsTap() const;

 protected:
  void Start() override;
  void Update() override;

 private:
  ph::Vector3 PointerWorld() const;
  // A tap reaches the building or sign under it, seen through the map's own camera.
  void TapAt(ph::Vector2 screen);
  bool pressed_ = false;
  bool mainCamWasOn_ = true;
  std::vector<ph::Ref<ph::Canvas>> hiddenCanvases_;
};

class MapItem : public ph::Component {
 public:
  std::string itemName;
  void Tapped();

 protected:
  void Start() override;

 private:
  ph::Tween bob_;
};

class BM_Bg : public ph::Component {
 public:
  float width = 0;

 protected:
  void Start() override;
  void Update() override;
};

class BM_Back : public ph::Component {
 public:
  void Tapped();
};

class BM_HaoPing : public ph::Component {
 public:
  void Tapped();
};

// The maker's page in the store; its address is the setting "promo.developerPage".
class BigMap_Btn : public ph::Component {
 public:
  static std::string DeveloperPage();
  void OnClick();

 protected:
  void Start() override;
};

}  // namespace CPNS
