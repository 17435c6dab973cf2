// A cover-flow scroller: its cards sit on a parameter v and follow three curves of v (position,
// scale, alpha). A drag moves every card, cards wrap round at both ends, and a release snaps to the
// next slot in the drag's direction. Bigger cards are drawn over smaller ones.
#pragma once

#include <vector>

#include "platform/assets/Curve.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

class UI_Control_ScrollFlow;

class UI_Control_ScrollFlow_Item : public ph::Component {
 public:
  ph::Ref<UI_Control_ScrollFlow> parent;
  ph::Ref<ph::RectTransform> rect;
  ph::Ref<ph::Image> img;
  float v = 0;
  ph::Vector3 p;
  ph::Vector3 s{1, 1, 1};
  float sv = 1;
  ph::Color color = ph::Color::white();

  void Init(UI_Control_ScrollFlow* scroller);
  // Moves the card by d in v and lays it out from the curves.
  void Drag(float d);
};

class UI_Control_ScrollFlow : public ph::Component,
                              public ph::BeginDragHandler,
                              public ph::DragHandler,
                              public ph::EndDragHandler,
                              public ph::PointerClickHandler {
 public:
  ph::Ref<ph::Node> Rect_;
  std::vector<ph::Ref<UI_Control_ScrollFlow_Item>> Items;  // ascending v
  float Width = 500;
  float MaxScale = 1;
  float StartValue = 0.1f;
  float AddValue = 0.2f;
  float VMin = 0.1f, VMax = 0.9f;
  ph::AnimationCurve PositionCurve, ScaleCurve, ApaCurve;
  ph::Vector2 start_point, add_vect;
  bool anim = false;
  float anim_speed = 1;
  float v = 0;
  ph::Event<UI_Control_ScrollFlow_Item*> MoveEnd;
  float AddV = 0, Vk = 0, CurrentV = 0, Vtotal = 0, VT = 0;
  ph::Ref<UI_Control_ScrollFlow_Item> Current;

  void Refresh();
  void AnimToEnd(float k);
  void ToLaster(UI_Control_ScrollFlow_Item* item);

  void OnBeginDrag(ph::PointerEventData& e) override;
  void OnDrag(ph::PointerEventData& e) override;
  void OnEndDrag(ph::PointerEventData& e) override;
  void OnPointerClick(ph::PointerEventData& e) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Step(float d);  // every card by d
  void Wrap(float d);
  void FindCurrent();
  void SortDraw();
  std::vector<ph::Ref<UI_Control_ScrollFlow_Item>> GotoFirstItems, GotoLaserItems, SortValues;
};
