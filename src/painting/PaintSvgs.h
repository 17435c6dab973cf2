// The number-paint picture: built from its vector layers, its numbered regions tapped and filled, the
// earlier progress restored, the next colour chosen by itself, the selected number pulsing, the picture
// kept inside the painting frame, and the one-time zoom hint.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "painting/NumberPaint.h"
#include "painting/PaintData.h"
#include "platform/anim/VectorLayer.h"
#include "platform/core/Node.h"
#include "platform/core/Routine.h"
#include "platform/tween/Tween.h"

namespace ph {
class BoxCollider2D;
}

class PaintSvgs : public ph::Component {
 public:
  paint::Info dataInfo;
  std::map<int, std::vector<ph::Ref<ph::VectorRenderer>>> plane_SVG;  // regions per colour number
  std::map<int, std::vector<ph::Ref<ph::VectorRenderer>>> num_SVG;    // labels per colour number
  ph::Ref<ph::BoxCollider2D> coll2D;  // frame box, from the node's origin to the regions' far corner
  ph::Vector3 startCenterPos;
  ph::Vector3 startScale{1, 1, 1};
  bool built = false;

  // Builds the picture of the game; on any missing or broken file: a log line, nothing kept, and the
  // game goes back to the room.
  void Inited();
  void FillOne(NumPaintGlobal::Fill fill);
  void HitNextArea(int nowNum);
  ph::Routine HintScale();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  bool Build(std::string& error);
  void Abandon();
  ph::Routine Centre();
  std::vector<ph::Ref<ph::Node>> made_;
};

// A paintable region (added to each region layer node by the picture).
class FillColor : public ph::Component {
 public:
  ph::Ref<ph::Node> num_Obj;  // its label
  int num = 0;
  ph::Tween hitTween;
  ph::Vector2 startTouchPos;

  bool Painted() const { return !num_Obj || !num_Obj->ActiveSelf(); }
  void FillColor_(ph::Color color, bool isInit);

  void OnMouseDown() override;
  void OnMouseUpAsButton() override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnHit(int n);
  ph::VectorRenderer* Renderer() const { return GetComponent<ph::VectorRenderer>(); }
};

// Keeps at least 2 units of the picture's frame box inside the painting frame after a lift.
class LimitedPos : public ph::Component {
 public:
  static constexpr float kMargin = 2;
  ph::Tween moveX_Tween, moveY_Tween;
  bool limited = true;

  void MouseDown();
  void MouseUp();
  void LimitPos();
  void KillTween();

 private:
  ph::Routine Limited();
  ph::RoutineHandle limited_;
};

// The hand of the zoom hint: its frames shown one after another.
class HintScale : public ph::Component {
 public:
  std::vector<ph::Ref<ph::Node>> hands;
  int index = 0;
  void HideAll();

 protected:
  void Start() override;

 private:
  ph::Routine Animate();
};
