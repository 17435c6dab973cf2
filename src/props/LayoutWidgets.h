// Small layout pieces: a hover enlargement, the switch that hides the big-map button, and the safe
// area and banner handling of the game camera.
#pragma once

#include "platform/camera/Camera.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/ui/EventSystem.h"
#include "shell/Enums.h"
#include "shell/MonoSingleton.h"

// Grows to 1.2 while a pointer is over it.
class UIChange : public ph::Component, public ph::PointerEnterHandler, public ph::PointerExitHandler {
 public:
  void OnPointerEnter(ph::PointerEventData& e) override;
  void OnPointerExit(ph::PointerEventData& e) override;
};

// Hides its "BigMap_Btn" whenever a room has loaded.
class MyUI : public MonoSingleton<MyUI> {
 public:
  ph::Ref<ph::Node> bigMap;

 protected:
  void Start() override;

 private:
  void Hide(SceneNameType);
};

// The viewports the game camera may take: the whole screen, or clear of a notch on either side.
class NotchScreen : public MonoSingleton<NotchScreen> {
 public:
  ph::Event<ph::Rect> onScreenRotate;
  int32_t screenOrientation = 0;
  ph::Rect nowCamRect{0, 0, 1, 1};

  // Right of the safe area's left edge / left of its right edge; computed on first read, then kept.
  ph::Rect LandScapeLeftRect();
  ph::Rect LandScapeRightRect();

 protected:
  void Awake() override;

 private:
  ph::Rect left_{0, 0, 0, 0}, right_{0, 0, 0, 0};
};

// On the game camera: follows the notch viewport and leaves the banner's height free at the top.
class NotchScreen_Cam : public ph::Component {
 public:
  ph::Ref<ph::Camera> cam;

  void SetCamRect(ph::Rect r);
  // h: the banner's height in pixels.
  void SetSizeH(float h);

 protected:
  void Start() override;
  void OnDestroy() override;
};
