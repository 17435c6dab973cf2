// Free drawing: a board the finger draws on with the chosen brush (an opaque white brush erases), and
// the brushes that choose colour and size. The board is a sprite over a CPU texture of its size in
// pixels (100 a world unit); a stroke stamps brush disks every half screen pixel along its path.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/render/Texture.h"
#include "shell/MonoSingleton.h"

class AudioSourceItem;
class Brush;

class Paint : public ph::Component {
 public:
  ph::Vector2 size{6, 4};  // the board in world units
  bool canDraw = false;  // off until a brush is chosen
  std::shared_ptr<ph::Texture2D> MyTex;
  int mWidth = 0, mHeight = 0;
  int brushSize = 50;          // radius in pixels
  float brushLerpSize = 0.5f;  // screen pixels between stamps
  ph::Color choosedColor = ph::Color::white();
  ph::Ref<AudioSourceItem> sourceItem;
  bool startDraw = false;
  bool twoPoints = false;
  ph::Vector2 lastPos;

  // One brush disk at a screen position; the texture is sent at the end of the frame.
  void CheckPoint(ph::Vector2 screen);
  // One disk at texture coordinates around the board's centre (pixels, y up), written in place.
  void Stamp(float x, float y);
  // Whether pixel (i, j) lies in the disk of radius r around (x, y); every stamp decides by this.
  static bool InDisk(int i, int j, float x, float y, int r) {
    const float di = static_cast<float>(i) - x, dj = static_cast<float>(j) - y;
    return di * di + dj * dj <= static_cast<float>(r) * static_cast<float>(r);
  }

  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void StopEraser();
  bool dirty_ = false;
};

class Brush : public ph::Component {
 public:
  int brushSize = 20;
  ph::Color color = ph::Color::white();
  ph::Vector3 startLocalPos;
  bool isChoosed = false;
  static constexpr float kLift = 0.2f;  // how far a chosen brush stands up

  void SetChoose(bool choosed);
  void OnMouseUpAsButton() override;

 protected:
  void Awake() override;
};

class MyPainter : public MonoSingleton<MyPainter> {
 public:
  Paint* GetPaint();
  const std::vector<Brush*>& Brushes();
  void ChooseBrush(Brush* choosedBrush, bool canPaint);

 private:
  ph::Ref<Paint> paint_;
  std::vector<Brush*> brushes_;
  bool brushesFound_ = false;
};
