/*
 * Fills and lays out the palette, and turns a tap on a button into the game's selected colour.
 * SetBtnColor fetches the colours for the chosen picture, gives colour i to button i, hides the
 * buttons left over and places the others in columns. A tapped button passes its colour and number
 * to NumPaintGlobal, whose OnHitPaintArea event drives Pulse.
 */
#include "painting/ColorBtn.h"

#include <algorithm>

#include "painting/NumberPaint.h"
#include "painting/PaintData.h"
#include "platform/assets/Registry.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text.h"
#include "rooms/AudioManager.h"

namespace {
NumPaintGlobal* GameOf(const ph::Component* c) { return c->GetNode()->GetComponentInParent<NumPaintGlobal>(true); }
}  // namespace

// ---- ColorBtn

void ColorBtn::Awake() {
  if (colorBtns.empty())
    for (ColorBtnItem* b : GetNode()->GetComponentsInChildren<ColorBtnItem>(true)) colorBtns.emplace_back(b);
}

void ColorBtn::Start() { SetBtnColor(); }

ColorBtnItem* ColorBtn::Button(int index) const {
  if (index < 0 || index >= static_cast<int>(colorBtns.size())) return nullptr;
  return colorBtns[static_cast<size_t>(index)].Get();
}

int ColorBtn::ActiveCount() const {
  int n = 0;
  for (auto& b : colorBtns)
    if (b && b->GetNode()->ActiveSelf()) ++n;
  return n;
}

void ColorBtn::SetBtnColor() {
  NumPaintGlobal* game = GameOf(this);
  paint::ColourLine line;
  if (game) line = paint::FindColours(game->ColourTable(), game->selectPaintGoodsName);
  if (!line.error.empty()) ph::Log::Error("Paint/colors: " + line.error);
  const int n = static_cast<int>(line.colours.size());
  // Up to three colours stand in one column; more are split over two, the first taking the odd
  // one: 5 colours give 3 rows.
  constraintCount = n <= 3 ? std::max(n, 1) : (n + 1) / 2;
  for (int i = 0; i < static_cast<int>(colorBtns.size()); ++i) {
    ColorBtnItem* b = Button(i);
    if (!b) continue;
    if (i < n) b->ThisColor(line.colours[static_cast<size_t>(i)]);
    b->GetNode()->SetActive(i < n);
  }
  // An earlier FreezeGrid may have switched the grid off, and LayOut would then place nothing.
  gridEnabled = true;
  LayOut();
  StartRoutine(FreezeGrid());
}

void ColorBtn::LayOut() {
  if (!gridEnabled) return;
  int cell = 0;
  const int rows = std::max(constraintCount, 1);
  for (auto& ref : colorBtns) {
    ColorBtnItem* b = ref.Get();
    // Hidden buttons use up no cell, so a layout after a colour is finished would move the
    // remaining buttons; FreezeGrid prevents that.
    if (!b || !b->GetNode()->ActiveSelf()) continue;
    // Cells fill downwards first. With 3 rows and the default sizes, cell 4 is column 1, row 1: x
    // = -7.79 + 15.58 = 7.79, y = 3.2 - 1.7 = 1.5.
    const int column = cell / rows, row = cell % rows;
    ph::Vector3 p = b->GetNode()->LocalPosition();
    b->GetNode()->SetLocalPosition({gridStart.x + column * (cellSize.x + spacing.x), gridStart.y - row * (cellSize.y + spacing.y), p.z});
    ++cell;
  }
}

ph::Routine ColorBtn::FreezeGrid() {
  co_await ph::WaitForSeconds(0.1f);
  gridEnabled = false;  // finished colours leave their places empty
}

// ---- ColorBtnItem

void ColorBtnItem::Awake() {
  // Taken from the place among siblings, so the buttons must be their parent's first children, in
  // palette order, for number k to match colour k - 1.
  num = GetNode()->SiblingIndex() + 1;
  if (auto* label = GetNode()->GetComponentInChildren<ph::TextMesh>(true)) label->text = std::to_string(num);
  if (NumPaintGlobal* game = GameOf(this)) game->OnHitPaintArea.AddListener(this, &ColorBtnItem::Pulse);
}

void ColorBtnItem::Start() {}

void ColorBtnItem::OnDestroy() {
  if (NumPaintGlobal* game = GameOf(this)) game->OnHitPaintArea.RemoveListener(this, &ColorBtnItem::Pulse);
}

void ColorBtnItem::ThisColor(ph::Color c) {
  thisColor_ = c;
  if (auto* image = GetComponent<ph::SpriteRenderer>()) image->color = c;
}

void ColorBtnItem::Pulse(int n) {
  // The reset to scale 1 comes before the number is compared, so the button that pulsed last comes
  // to rest.
  scale_Tween.Kill();
  ph::Node* self = GetNode();
  ph::Vector3 s = self->LocalScale();
  self->SetLocalScale({1, 1, s.z});
  if (n != num) return;
  scale_Tween = ph::Tweens::Scale(self, ph::Vector3{0.8f, 0.8f, s.z}, 0.5f)
                    .SetEase(ph::Ease::InOutQuad)
                    .SetLoops(-1, ph::LoopType::Yoyo)
                    .SetTarget(self);
}

void ColorBtnItem::OnMouseUpAsButton() {
  NumPaintGlobal* game = GameOf(this);
  if (!game || game->state != NumPaintGlobal::State::Painting) return;
  AudioManager::Instances()->PlaySound(SoundType::selectColor, true, false);
  // Colour and number are set before the call, so whatever it triggers sees the new selection.
  NumPaintGlobal::selectColor = thisColor_;
  game->selectColorNum = num;
  game->_OnHitPaintArea(num);
}

PH_COMPONENT(ColorBtn) {
  Field("gridStart", &ColorBtn::gridStart);
  Field("cellSize", &ColorBtn::cellSize);
  Field("spacing", &ColorBtn::spacing);
}
PH_COMPONENT(ColorBtnItem) {}
