/*
 * Lets the player paint on a texture with a chosen brush. A press or drag on Paint goes through
 * CheckPoint, which turns a screen point into board pixels, to Stamp, which fills a disk in the
 * texture's memory; LateUpdate uploads the result. Tapping a Brush toggles it and calls
 * MyPainter::ChooseBrush, which lowers the others and gives the board its size, colour and leave
 * to draw. MoveCam is locked while a stroke runs.
 */
#include "painting/FreeDrawing.h"

#include <algorithm>
#include <cmath>

#include "placement/MoveCam.h"
#include "platform/assets/Registry.h"
#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "rooms/AudioManager.h"

// ---- Paint

void Paint::Awake() {
  // 100 pixels per unit, the factor CheckPoint uses too: a size of 4.5 gives 450 pixels.
  mWidth = std::max(1, static_cast<int>(std::lround(size.x * 100)));
  mHeight = std::max(1, static_cast<int>(std::lround(size.y * 100)));
  MyTex = std::make_shared<ph::Texture2D>(mWidth, mHeight);
  MyTex->Fill({0, 0, 0, 0});
  MyTex->Apply();
  auto* shown = GetComponent<ph::SpriteRenderer>();
  if (!shown) shown = GetNode()->AddComponent<ph::SpriteRenderer>();
  shown->sprite = ph::Sprite::Create(MyTex, {0, 0, static_cast<float>(mWidth), static_cast<float>(mHeight)});
}

void Paint::Stamp(float x, float y) {
  const int w = mWidth, h = mHeight, hw = w / 2, hh = h / 2, r = brushSize;
  // x and y count from the board's centre. The negated form turns back NaN as well.
  if (!(x > -w / 2.0f && x < w / 2.0f && y > -h / 2.0f && y < h / 2.0f) || r <= 0) return;
  const int X = static_cast<int>(x), Y = static_cast<int>(y);
  const ph::Pixel32 colour = ph::ToPixel32(choosedColor);
  ph::Pixel32* rows = MyTex->RawRows();
  // Starts as an empty box; maxX stays below 0 if no row of the disk meets the board, and then
  // nothing is marked dirty.
  int minX = w, maxX = -1, minRow = h, maxRow = -1;
  for (int j = Y - r; j <= Y + r - 1; ++j) {
    const int py = j + hh;
    if (py < 0 || py >= h) continue;
    const float dj = static_cast<float>(j) - y;
    const float rest = static_cast<float>(r) * static_cast<float>(r) - dj * dj;
    if (rest < 0) continue;
    // The row's span from the square root, then settled by the same test a pixel-by-pixel walk makes.
    const float s = std::sqrt(rest);
    int i0 = std::max(X - r, static_cast<int>(std::ceil(x - s)));
    int i1 = std::min(X + r - 1, static_cast<int>(std::floor(x + s)));
    while (i0 > X - r && InDisk(i0 - 1, j, x, y, r)) --i0;
    while (i0 <= i1 && !InDisk(i0, j, x, y, r)) ++i0;
    while (i1 < X + r - 1 && InDisk(i1 + 1, j, x, y, r)) ++i1;
    while (i1 >= i0 && !InDisk(i1, j, x, y, r)) --i1;
    const int p0 = std::max(i0 + hw, 0), p1 = std::min(i1 + hw, w - 1);
    if (p0 > p1) continue;
    // y runs up while the rows in memory run down: with h = 200, py 0 is row 199.
    const int row = h - 1 - py;
    // Pixels are replaced, not blended, so overlapping stamps of a stroke leave an even colour.
    std::fill(rows + static_cast<size_t>(row) * w + p0, rows + static_cast<size_t>(row) * w + p1 + 1, colour);
    minX = std::min(minX, p0), maxX = std::max(maxX, p1), minRow = std::min(minRow, row), maxRow = std::max(maxRow, row);
  }
  if (maxX < 0) return;
  MyTex->MarkRawDirty(minX, minRow, maxX - minX + 1, maxRow - minRow + 1);
  dirty_ = true;
}

void Paint::CheckPoint(ph::Vector2 screen) {
  ph::Camera* cam = ph::Camera::Main();
  if (!cam || !MyTex) return;
  ph::Vector3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  // The point is moved to the board's depth before it is taken into local space.
  world.z = GetNode()->Position().z;
  ph::Vector3 local = GetNode()->InverseTransformPoint(world);
  Stamp(local.x * 100, local.y * 100);
}

// One upload per frame, of what the frame's stamps changed.
void Paint::LateUpdate() {
  if (!dirty_) return;
  dirty_ = false;
  MyTex->Apply();
}

void Paint::OnMouseDown() {
  if (!canDraw) return;
  if (choosedColor == ph::Color::white()) {
    // A sound still held here would be lost when sourceItem is overwritten, and could no longer be
    // stopped through it.
    StopEraser();
    sourceItem = AudioManager::Instances()->PlaySound(SoundType::eraser, false, true);
  }
  if (MoveCam* cam = MoveCam::Existing()) cam->canUse = false;
  startDraw = true;
  // The stroke runs on from the press itself: a first drag that only took its place would leave a
  // gap between the press and the finger's first move.
  lastPos = ph::Input::MousePosition();
  twoPoints = true;
  CheckPoint(lastPos);
}

void Paint::OnMouseDrag() {
  if (!canDraw || !startDraw) return;
  const ph::Vector2 now = ph::Input::MousePosition();
  if (!twoPoints) {
    twoPoints = true;
    lastPos = now;
    return;
  }
  if (now == lastPos) return;  // held still: nothing new to draw
  CheckPoint(now);
  const ph::Vector2 d = now - lastPos;
  const float length = d.Magnitude(), s = brushLerpSize;
  if (length > s && s > 0) {
    const ph::Vector2 dir = d / length;
    // Fills the gap a fast move leaves: for 10 pixels and s = 3 there are stamps at 3, 6 and 9,
    // besides the one already made at the end.
    const int steps = static_cast<int>(length / s);
    for (int k = 1; k <= steps; ++k) CheckPoint(lastPos + dir * (s * static_cast<float>(k)));
  }
  lastPos = now;
}

void Paint::OnMouseUp() {
  // Comes before the canDraw test, so the sound ends even if drawing was switched off in
  // mid-stroke.
  StopEraser();
  if (!canDraw) return;
  if (MoveCam* cam = MoveCam::Existing()) cam->canUse = true;
  startDraw = false;
  twoPoints = false;
}

void Paint::StopEraser() {
  if (AudioSourceItem* item = sourceItem.Get()) AudioManager::Instances()->StopSound(item);
  sourceItem.Reset();
}

void Paint::OnDisable() {
  StopEraser();
  // The camera is given back only if this board has a stroke running; otherwise the lock may
  // belong to someone else.
  if (startDraw)
    if (MoveCam* cam = MoveCam::Existing()) cam->canUse = true;
  startDraw = twoPoints = false;
}

// ---- Brush

void Brush::Awake() { startLocalPos = GetNode()->LocalPosition(); }

void Brush::SetChoose(bool choosed) {
  // Measured from the stored rest place, so repeated calls don't add up the lift.
  GetNode()->SetLocalPosition(startLocalPos + ph::Vector3{0, choosed ? kLift : 0, 0});
}

void Brush::OnMouseUpAsButton() {
  isChoosed = !isChoosed;
  if (MyPainter* painter = GetNode()->GetComponentInParent<MyPainter>(true)) painter->ChooseBrush(this, isChoosed);
}

// ---- MyPainter

Paint* MyPainter::GetPaint() {
  // Searched again as long as none is found, whereas Brushes searches once and keeps even an empty
  // result.
  if (!paint_) paint_ = GetNode()->GetComponentInChildren<Paint>(true);
  return paint_.Get();
}

const std::vector<Brush*>& MyPainter::Brushes() {
  if (!brushesFound_) {
    brushes_ = GetNode()->GetComponentsInChildren<Brush>(true);
    brushesFound_ = true;
  }
  return brushes_;
}

void MyPainter::ChooseBrush(Brush* choosedBrush, bool canPaint) {
  for (Brush* b : Brushes()) {
    b->SetChoose(false);
    // The chosen brush keeps its flag, which its own tap has just toggled.
    if (b != choosedBrush) b->isChoosed = false;
  }
  Paint* board = GetPaint();
  if (board) board->canDraw = canPaint;
  // A second tap on the same brush comes with canPaint false: all brushes are down, drawing is
  // off, and the board keeps its last size and colour.
  if (!canPaint || !choosedBrush) return;
  choosedBrush->SetChoose(true);
  if (board) {
    board->brushSize = choosedBrush->brushSize;
    board->choosedColor = choosedBrush->color;
  }
}

PH_COMPONENT(Paint) {
  Field("size", &Paint::size);
  Field("canDraw", &Paint::canDraw);
  Field("brushSize", &Paint::brushSize);
}
PH_COMPONENT(Brush) {
  Field("brushSize", &Brush::brushSize);
  Field("color", &Brush::color);
}
PH_COMPONENT(MyPainter) {}
