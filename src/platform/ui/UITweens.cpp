/*
 * Builds tweens from getter and setter lambdas that capture a raw component pointer, and registers
 * factories so content animations can create the same tweens. Every public function goes through
 * Guard, which rejects a null target and makes the component the tween's target. The factories
 * find the component on the animation's node and then call those public functions.
 */
#include "platform/ui/UITweens.h"

#include "platform/anim/VectorLayer.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace ph {

namespace {

// A tween whose target is null would run on a dangling pointer: refuse it like a tween with no world.
template <class T, class Make>
Tween Guard(T* target, const char* what, Make make) {
  // The check comes before make() runs, so the lambdas are never built around a null pointer. The
  // caller gets an empty Tween.
  if (!target) {
    Log::Error(std::string("Tweens::") + what + ": no target");
    return {};
  }
  return make().SetTarget(target);
}

template <class R>
Tween ColorOf(R* r, ph::Color end, float seconds) {
  return Guard(r, "Color", [&] {
    return Tweens::To([r] { return r->color; }, [r](ph::Color c) { r->color = c; }, end, seconds);
  });
}

template <class R>
Tween FadeOf(R* r, float endAlpha, float seconds) {
  return Guard(r, "Fade", [&] {
    return Tweens::Alpha([r] { return r->color; }, [r](ph::Color c) { r->color = c; }, endAlpha, seconds);
  });
}

// The colour kinds of content tween animations act on whatever draws the node.
template <class Fn>
Tween OnPainter(TweenAnimation& a, const char* kind, Fn fn) {
  // Fn is a generic lambda, so each branch passes its concrete pointer type and overload
  // resolution picks the matching Tweens function.
  Node* n = a.GetNode();
  if (auto* g = n->GetComponent<Graphic>()) return fn(g);
  if (auto* s = n->GetComponent<SpriteRenderer>()) return fn(s);
  if (auto* v = n->GetComponent<VectorRenderer>()) return fn(v);
  Log::Error("TweenAnimation on " + n->Path() + ": a " + kind + " tween needs a graphic, sprite or vector renderer");
  return {};
}

// The return value exists only so that the call can initialise a constant.
bool RegisterKinds() {
  using Type = TweenAnimation::Type;
  TweenAnimation::SetFactory(Type::Color, [](TweenAnimation& a) {
    return OnPainter(a, "Color", [&](auto* p) { return Tweens::Color(p, a.endColor, a.duration); });
  });
  TweenAnimation::SetFactory(Type::Fade, [](TweenAnimation& a) {
    // A fade reads its target alpha from endValue.x; the other components are ignored.
    return OnPainter(a, "Fade", [&](auto* p) { return Tweens::Fade(p, a.endValue.x, a.duration); });
  });
  TweenAnimation::SetFactory(Type::AnchorPos, [](TweenAnimation& a) {
    RectTransform* rect = RectTransform::Of(a.GetNode());
    if (!rect) {
      Log::Error("TweenAnimation on " + a.GetNode()->Path() + ": an AnchorPos tween needs a UI rectangle");
      return Tween{};
    }
    return Tweens::AnchorPos(rect, {a.endValue.x, a.endValue.y}, a.duration);
  });
  return true;
}

// Initialising this constant registers the factories during static initialisation, before main
// uses any animation.
[[maybe_unused]] const bool kindsRegistered = RegisterKinds();

}  // namespace

namespace Tweens {

Tween AnchorPos(RectTransform* rect, Vector2 end, float seconds) {
  return Guard(rect, "AnchorPos", [&] {
    return To([rect] { return rect->AnchoredPosition(); }, [rect](Vector2 p) { rect->SetAnchoredPosition(p); }, end,
              seconds);
  });
}

Tween AnchorPosX(RectTransform* rect, float end, float seconds) {
  return Guard(rect, "AnchorPosX", [&] {
    // The setter reads y afresh at each step, so an X and a Y tween can run on one rectangle
    // together. With x at 40 and y moved to 15 by the other tween, it writes {40, 15}.
    return To([rect] { return rect->AnchoredPosition().x; },
              [rect](float x) { rect->SetAnchoredPosition({x, rect->AnchoredPosition().y}); }, end, seconds);
  });
}

Tween AnchorPosY(RectTransform* rect, float end, float seconds) {
  return Guard(rect, "AnchorPosY", [&] {
    return To([rect] { return rect->AnchoredPosition().y; },
              [rect](float y) { rect->SetAnchoredPosition({rect->AnchoredPosition().x, y}); }, end, seconds);
  });
}

Tween Color(Graphic* g, ph::Color end, float seconds) { return ColorOf(g, end, seconds); }
Tween Color(SpriteRenderer* r, ph::Color end, float seconds) { return ColorOf(r, end, seconds); }
Tween Color(VectorRenderer* r, ph::Color end, float seconds) { return ColorOf(r, end, seconds); }
Tween Fade(Graphic* g, float endAlpha, float seconds) { return FadeOf(g, endAlpha, seconds); }
Tween Fade(SpriteRenderer* r, float endAlpha, float seconds) { return FadeOf(r, endAlpha, seconds); }
Tween Fade(VectorRenderer* r, float endAlpha, float seconds) { return FadeOf(r, endAlpha, seconds); }

}  // namespace Tweens

}  // namespace ph
