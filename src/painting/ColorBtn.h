// The palette: numbered colour buttons laid out in a grid of rows per column; button k carries the
// colour of the regions numbered k. The grid is laid once; a finished colour's button hides and leaves
// its place empty.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/tween/Tween.h"

class ColorBtnItem;

class ColorBtn : public ph::Component {
 public:
  std::vector<ph::Ref<ColorBtnItem>> colorBtns;  // in child order; index i carries number i + 1
  // The grid: first cell's local position, the step between cells, cells per column.
  ph::Vector2 gridStart{-7.79f, 3.2f};
  ph::Vector2 cellSize{1.9f, 1.5f};
  ph::Vector2 spacing{13.68f, 0.2f};  // x: between columns; y: between rows, which run downwards
  int constraintCount = 2;
  bool gridEnabled = true;

  void SetBtnColor();
  // Lays the buttons out now (while the grid is enabled).
  void LayOut();
  int ActiveCount() const;
  ColorBtnItem* Button(int index) const;  // null when out of range

 protected:
  void Awake() override;
  void Start() override;

 private:
  ph::Routine FreezeGrid();
};

class ColorBtnItem : public ph::Component {
 public:
  int num = 0;
  ph::Tween scale_Tween;

  ph::Color ThisColor() const { return thisColor_; }
  void ThisColor(ph::Color c);
  void Pulse(int n);  // the pulse of number n: this one pulses, every other rests

  void OnMouseUpAsButton() override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  ph::Color thisColor_ = ph::Color::white();
};
