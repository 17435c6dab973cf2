// Tweens of what the tween module cannot see: a rectangle's anchored position and the colour or alpha
// of sprites, UI graphics and vector pictures. The component is the target, so a tween dies with it.
// This file also gives content tween animations their Color, Fade and AnchorPos kinds: each acts on the
// first of a UI graphic, a sprite renderer or a vector renderer found on the node.
#pragma once

#include "platform/tween/Tween.h"

namespace ph {

class Graphic;
class RectTransform;
class SpriteRenderer;
class VectorRenderer;

namespace Tweens {

Tween AnchorPos(RectTransform* rect, Vector2 end, float seconds);
Tween AnchorPosX(RectTransform* rect, float end, float seconds);
Tween AnchorPosY(RectTransform* rect, float end, float seconds);
Tween Color(Graphic* g, ph::Color end, float seconds);
Tween Color(SpriteRenderer* r, ph::Color end, float seconds);
Tween Color(VectorRenderer* r, ph::Color end, float seconds);
Tween Fade(Graphic* g, float endAlpha, float seconds);
Tween Fade(SpriteRenderer* r, float endAlpha, float seconds);
Tween Fade(VectorRenderer* r, float endAlpha, float seconds);

}  // namespace Tweens

}  // namespace ph
