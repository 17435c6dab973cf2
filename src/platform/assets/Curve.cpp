/*
 * Turns a time into a value by interpolating between keyframes. The constructor and AddKey keep
 * the keys sorted by time, and the binary search in Evaluate depends on that order. Evaluate folds
 * a time outside the keys back into their range by the wrap mode of that side, then blends the two
 * keys around it.
 */
#include "platform/assets/Curve.h"

#include <algorithm>
#include <cmath>

namespace ph {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // Stable, so keys with equal times stay in the given order: the curve arrives at the first and
  // leaves from the last.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // With both tangents equal to the slope the cubic becomes a straight line; (0, 0) to (2, 1)
  // gives 0.5.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

int AnimationCurve::AddKey(Keyframe key) {
  auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  return static_cast<int>(keys_.insert(it, key) - keys_.begin());
}

namespace {
float Wrap(float t, float start, float end, CurveWrap mode) {
  float len = end - start;
  // A range without length must stop here, since fmod by zero yields NaN.
  if (mode == CurveWrap::Clamp || len <= 0) return std::clamp(t, start, end);
  float x = std::fmod(t - start, mode == CurveWrap::Loop ? len : 2 * len);
  // fmod keeps the sign: looping over 2..5, time 1 gives -1, then 2, and so reads at 4.
  if (x < 0) x += mode == CurveWrap::Loop ? len : 2 * len;
  // Over 0..2 at time 3, x is 3, past the end, and mirrors to 1.
  if (mode == CurveWrap::PingPong && x > len) x = 2 * len - x;
  return start + x;
}
}  // namespace

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (keys_.size() == 1) return keys_[0].value;
  float start = keys_.front().time, end = keys_.back().time;
  if (time < start) time = Wrap(time, start, end, preWrapMode);
  else if (time > end) time = Wrap(time, start, end, postWrapMode);
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  if (it == keys_.begin()) return keys_.front().value;
  if (it == keys_.end()) return keys_.back().value;
  const Keyframe& a = *(it - 1);
  const Keyframe& b = *it;
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  float s = (time - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are per second while s runs from 0 to 1, so dt scales them.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

bool AnimationCurve::operator==(const AnimationCurve& o) const {
  if (preWrapMode != o.preWrapMode || postWrapMode != o.postWrapMode || keys_.size() != o.keys_.size()) return false;
  for (size_t i = 0; i < keys_.size(); ++i) {
    const Keyframe &a = keys_[i], &b = o.keys_[i];
    if (a.time != b.time || a.value != b.value || a.inTangent != b.inTangent || a.outTangent != b.outTangent)
      return false;
  }
  return true;
}

}  // namespace ph
