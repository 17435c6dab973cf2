// Animation curves: keyframes with tangents, evaluated as cubic Hermite segments.
#pragma once

#include <vector>

namespace ph {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope (value per second) arriving at the key
  float outTangent = 0;  // slope leaving the key
};

// What the curve does before its first and after its last key.
enum class CurveWrap { Clamp, Loop, PingPong };

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);
  // Flat tangents at both ends: slow in, slow out.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  // The value at `time`; 0 for a curve without keys. A segment whose tangent at either end is
  // infinite holds the value of its first key (a step).
  float Evaluate(float time) const;
  // Inserts a key keeping the keys sorted by time; returns its index.
  int AddKey(Keyframe key);
  const std::vector<Keyframe>& Keys() const { return keys_; }
  int Length() const { return static_cast<int>(keys_.size()); }

  CurveWrap preWrapMode = CurveWrap::Clamp;
  CurveWrap postWrapMode = CurveWrap::Clamp;

  bool operator==(const AnimationCurve& o) const;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace ph
