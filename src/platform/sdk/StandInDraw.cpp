/*
 * Measures and draws text in screen pixels with one font shared by the whole process. The
 * measuring and the drawing path build their style through the same helper, so a height measured
 * for a size and width fits text drawn later with the same font. The font is read whenever a style
 * is built, so setting another one affects the next measurement or draw.
 */
#include "platform/sdk/StandInDraw.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Screen.h"
#include "platform/render/Renderer.h"

namespace ph::standin {

// With 1620 rows this gives 1.5, so a size of 30 * Unit() is 45 pixels.
float Unit() {
  int h = Screen::Height();
  return h > 0 ? static_cast<float>(h) / 1080.0f : 1.0f;
}

namespace {
std::shared_ptr<Font>& SharedFont() {
  static std::shared_ptr<Font> font;
  return font;
}

TextStyle Style(float pixelSize, Color color, TextAnchor anchor, bool wrap) {
  TextStyle style;
  style.font = SharedFont();
  // Whole pixels, never below 1: 20.4 becomes 20 and 0.3 becomes 1.
  style.fontSize = std::max(1.0f, std::round(pixelSize));
  style.color = color;
  style.anchor = anchor;
  // Lines align left only for these two anchors; any other anchor centres them.
  style.alignment = anchor == TextAnchor::UpperLeft || anchor == TextAnchor::MiddleLeft ? TextAlignment::Left
                                                                                        : TextAlignment::Center;
  style.wrap = wrap;
  return style;
}
}  // namespace

void SetFont(std::shared_ptr<Font> font) { SharedFont() = std::move(font); }

float TextHeight(const std::string& text, float pixelSize, float width) {
  if (text.empty()) return 0;
  TextLayout layout;
  layout.Build(text, Style(pixelSize, Color::white(), TextAnchor::UpperCenter, width > 0), {0, 0, width, 0});
  if (!layout.GetFont()) return 0;
  return layout.Extents().height;
}

void DrawText(ScreenDraw& draw, const std::string& text, Rect box, float pixelSize, Color color, TextAnchor anchor,
              bool wrap) {
  if (text.empty()) return;
  TextLayout layout;
  layout.Build(text, Style(pixelSize, color, anchor, wrap), box);
  if (!layout.GetFont() || layout.Vertices().empty()) return;
  // Laid out directly in screen pixels, so the layout units need no further mapping.
  draw.DrawGlyphs(*layout.GetFont(), layout.PixelSize(), layout.Vertices().data(),
                  static_cast<int>(layout.Vertices().size()), Matrix4{});
}

}  // namespace ph::standin
