// Internal to the stand-ins: the look they share (panels, text, buttons) in screen pixels, origin bottom
// left, scaled with the screen height so a dialog is the same size on every screen.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Text.h"

namespace ph {

class ScreenDraw;

namespace standin {

// The font of every stand-in text (null: the default one); the game sets one whose glyphs cover its
// language.
void SetFont(std::shared_ptr<Font> font);
// Pixels per reference pixel (1080 rows); 1 when the screen size is unknown.
float Unit();
// Height in pixels of `text` laid out at `pixelSize`, wrapped at `width` when width > 0.
float TextHeight(const std::string& text, float pixelSize, float width);
// Draws `text` in `box` (wrapped at its width when wrap is set), placed by `anchor`.
void DrawText(ScreenDraw& draw, const std::string& text, Rect box, float pixelSize, Color color, TextAnchor anchor,
              bool wrap);

inline constexpr Color kShade{0, 0, 0, 0.45f};
inline constexpr Color kPanel{0.98f, 0.97f, 0.95f, 1};
inline constexpr Color kInk{0.16f, 0.16f, 0.2f, 1};
inline constexpr Color kButton{0.27f, 0.55f, 0.93f, 1};
inline constexpr Color kButtonPressed{0.18f, 0.4f, 0.75f, 1};

}  // namespace standin
}  // namespace ph
