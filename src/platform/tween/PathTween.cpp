/*
 * Moves a node along waypoints by distance travelled rather than by curve parameter. The
 * constructor samples the path into a table of cumulative lengths, At searches that table to turn
 * a length fraction into a segment and parameter, and Raw evaluates the point. The tween itself
 * only animates a number from 0 to 1 and feeds it to At.
 */
#include "platform/tween/PathTween.h"

#include <algorithm>

#include "platform/core/Node.h"

namespace ph {

TweenPath::TweenPath(std::vector<Vector3> points, PathType type) : points_(std::move(points)), type_(type) {
  if (points_.size() < 2) return;
  const size_t segments = points_.size() - 1;
  cumulative_.reserve(segments * kSteps + 1);
  // The leading 0 lets At read the sample before any match. Two segments give 2 * 16 + 1 = 33
  // entries.
  cumulative_.push_back(0);
  Vector3 prev = points_[0];
  for (size_t s = 0; s < segments; ++s)
    for (int i = 1; i <= kSteps; ++i) {
      Vector3 p = Raw(s, static_cast<float>(i) / kSteps);
      total_ += Vector3::Distance(prev, p);
      cumulative_.push_back(total_);
      prev = p;
    }
}

Vector3 TweenPath::Raw(size_t segment, float u) const {
  const Vector3& p1 = points_[segment];
  const Vector3& p2 = points_[segment + 1];
  if (type_ == PathType::Linear) return p1 + (p2 - p1) * u;
  // The ends are mirrored so the curve leaves the first point and reaches the last one straight on.
  const Vector3 p0 = segment > 0 ? points_[segment - 1] : p1 * 2.0f - p2;
  const Vector3 p3 = segment + 2 < points_.size() ? points_[segment + 2] : p2 * 2.0f - p1;
  const float u2 = u * u, u3 = u2 * u;
  // Gives p1 at u = 0 and p2 at u = 1. With only two waypoints the mirrored ends cancel the u2 and
  // u3 terms, leaving a straight line.
  return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
         0.5f;
}

Vector3 TweenPath::At(float fraction) const {
  if (points_.empty()) return {};
  // Without length there is nothing to divide along, as when all waypoints coincide.
  if (points_.size() == 1 || total_ <= 0) return points_.front();
  fraction = Mathf::Clamp01(fraction);
  if (fraction >= 1) return points_.back();
  const float want = fraction * total_;
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), want);
  size_t i = static_cast<size_t>(it - cumulative_.begin());  // first sample past `want`, >= 1
  i = std::min(i, cumulative_.size() - 1);
  const float a = cumulative_[i - 1], b = cumulative_[i];
  const float local = b > a ? (want - a) / (b - a) : 0.0f;
  const size_t sample = i - 1;
  // For i = 20, sample 19 falls in segment 1 at step 3; with local = 0.5, u is 3.5 / 16 = 0.21875.
  const size_t segment = sample / kSteps;
  const float u = (static_cast<float>(sample % kSteps) + local) / kSteps;
  return Raw(segment, u);
}

namespace {

Tween MakePath(Node* node, std::shared_ptr<const TweenPath> path, float seconds, bool local) {
  // Progress runs 0..1; the getter always reads 0 so a restart rides the path from its first point.
  auto get = [] { return 0.0f; };
  auto set = [node, path = std::move(path), local](float f) {
    // Leaves the node where it is; At would otherwise send it to the origin for an empty path.
    if (!path || path->Points().empty()) return;
    if (local) {
      node->SetLocalPosition(path->At(f));
    } else {
      node->SetPosition(path->At(f));
    }
  };
  return Tweens::To(get, set, 1.0f, seconds).SetTarget(node);
}

}  // namespace

namespace Tweens {
Tween Path(Node* node, std::shared_ptr<const TweenPath> path, float seconds) {
  return MakePath(node, std::move(path), seconds, false);
}
Tween LocalPath(Node* node, std::shared_ptr<const TweenPath> path, float seconds) {
  return MakePath(node, std::move(path), seconds, true);
}
}  // namespace Tweens

}  // namespace ph
