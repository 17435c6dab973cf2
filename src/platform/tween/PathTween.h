// A node moved along a path of waypoints, at an even speed over the whole length.
//
//   auto ride = std::make_shared<TweenPath>(std::vector<Vector3>{{0, 2, 0}, {1, 1, 0}, {3, 0, 0}}, PathType::CatmullRom);
//   Tweens::LocalPath(kid, ride, 1.5f).SetId("huati1");
//
// The tween starts at the first waypoint (the node jumps there when it starts) and ends at the last.
// The path is shared with the tween and kept alive by it; changing its points while it runs is not allowed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace ph {

enum class PathType : uint8_t {
  Linear,      // straight segments between the waypoints
  CatmullRom,  // a smooth curve through every waypoint
};

class TweenPath {
 public:
  TweenPath() = default;
  TweenPath(std::vector<Vector3> points, PathType type = PathType::Linear);

  const std::vector<Vector3>& Points() const { return points_; }
  PathType Type() const { return type_; }
  // Length of the whole path in world units (curves measured on a fine polyline).
  float Length() const { return total_; }
  // The point `fraction` (0..1, clamped) of the way along by length. An empty path gives (0, 0, 0).
  Vector3 At(float fraction) const;

 private:
  Vector3 Raw(size_t segment, float u) const;  // point u (0..1) into a segment, by its parameter
  std::vector<Vector3> points_;
  PathType type_ = PathType::Linear;
  // Arc length table: kSteps samples per segment, cumulative lengths from the start.
  static constexpr int kSteps = 16;
  std::vector<float> cumulative_;
  float total_ = 0;
};

namespace Tweens {
// Moves `node` along `path` in world / local (parent) space over `seconds`. A null or empty path makes
// a tween that changes nothing.
Tween Path(Node* node, std::shared_ptr<const TweenPath> path, float seconds);
Tween LocalPath(Node* node, std::shared_ptr<const TweenPath> path, float seconds);
}  // namespace Tweens

}  // namespace ph
