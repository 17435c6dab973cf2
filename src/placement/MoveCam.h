// Camera panning: a free finger drags the room sideways with a rubber-band overscroll, a spring back
// and a glide; a dragged prop near a screen edge scrolls the camera on its own.
#pragma once

#include <cstdint>

#include "platform/camera/Camera.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"
#include "platform/tween/Tween.h"
#include "shell/MonoSingleton.h"

class MoveCam : public MonoSingleton<MoveCam> {
 public:
  float moveScale = 1;   // share of the finger's motion that moves the camera (lowered in the overscroll)
  ph::Vector3 lastRefPos;  // finger's world position last frame (through the reference camera)
  ph::Vector3 nowRefPos;   // finger's world position this frame
  float disBetweenFrame = 0;  // last frame's x motion: lastRefPos.x - nowRefPos.x
  ph::Tween camTween;         // the glide or spring back
  bool canUse = true;         // panning follows the finger only while set
  int32_t fingerID = -1;      // the panning finger; -1 when none

  // A new touch that grabbed no item: that finger pans from now on.
  void TouchDown(const ph::Touch& touch);
  // Any ended touch; only the panning finger's matters.
  void TouchUp(const ph::Touch& touch);
  // Input was reset: the panning finger is gone, so panning ends as if it had been lifted.
  void FingerLost();
  // Springs the camera back inside the room when a viewport edge lies beyond a limit.
  void HuiTan();
  // One frame of panning under the panning finger. TouchFrame runs it after its own dispatch, so a
  // finger lifted this frame has already stopped panning and its glide takes the motion of the frame
  // before (a finger's last frame rarely moves).
  void PanFrame();

 private:
  // Finger position through the reference camera; false when the scene has none.
  static bool RefWorld(ph::Vector2 screen, ph::Vector3& out);
};

// Edge scrolling while a prop is dragged near the left or right screen edge.
class DragMoveCam : public ph::Component {
 public:
  bool canMove = false;  // the item is being dragged (its own touch handlers set it)
  ph::Ref<ph::Node> mainCam;
  int32_t CenterX = 0;  // half the screen width in whole pixels
  float letf = 0;       // end of the left edge zone (pixels)
  float right = 0;      // start of the right edge zone (pixels)

  // One step of edge scrolling for the pointer's screen x (called every frame while dragged).
  void OnMouseDrag() override;

 protected:
  void Start() override;

 private:
  // The edge zones from the screen width; again whenever the window's width changes.
  void MeasureScreen();
};

// Follows a target sideways, within fixed limits.
class CameTaget : public ph::Component {
 public:
  ph::Ref<ph::Node> Target;
  ph::Vector3 offset;

 protected:
  void Update() override;
};

// Fits the authored orthographic size (made for 1920 x 1080) to the screen's aspect.
class CameraUtil : public ph::Component {
 public:
  static constexpr float kReferenceWidth = 1920, kReferenceHeight = 1080;

 protected:
  void Awake() override;
};
