// Easing curves for tweens: the standard set (Penner's equations).
//
// kDefaultEase (OutQuad) is what a tween uses when no ease is set, and what Ease::Unset maps to.
// Unset stays a distinct value so callers can give it a meaning of their own ("not moved").
#pragma once

#include <cstdint>
#include <string_view>

namespace ph {

enum class Ease : uint8_t {
  Unset,
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  Count
};

// The ease of tweens that set none (sequences run their timeline Linear unless given one).
constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for t in [0, 1]: exactly 0 at t <= 0 and 1 at t >= 1; Back and Elastic overshoot in
// between. Unset behaves as kDefaultEase.
float EaseValue(Ease ease, float t);

// "OutBounce" etc.; "Unset" for Unset. For content files and messages.
const char* EaseName(Ease ease);
// Parses an EaseName; returns false (out untouched) for an unknown name.
bool ParseEase(std::string_view name, Ease& out);

}  // namespace ph
