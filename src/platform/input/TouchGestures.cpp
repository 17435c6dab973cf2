/*
 * Compares the touches of this frame with the finger positions stored in fingers_ on the previous
 * one, and turns the difference into movement and scaling of the node. Both frames' screen points
 * go through the camera before they are subtracted, so the node follows the fingers in world
 * units. Pinch and wheel share one scaling routine that keeps a pivot in place. Events fire after
 * the node has been changed, so handlers see the result.
 */
#include "platform/input/TouchGestures.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Registry.h"
#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"

namespace ph {

namespace {
// The camera's own z is dropped for the given one. With no main camera, pixels pass through as
// world units.
Vector3 WorldOf(Vector2 screen, float z) {
  Camera* cam = Camera::Main();
  if (!cam) return {screen.x, screen.y, z};
  Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  return {w.x, w.y, z};
}
}  // namespace

bool TouchGestures::Over(Vector2 screen) const {
  Vector3 w = WorldOf(screen, 0);
  for (Collider2D* c : GetNode()->GetComponents<Collider2D>())
    if (c->Usable() && c->OverlapPoint({w.x, w.y})) return true;
  return false;
}

void TouchGestures::ScaleAbout(Vector3 pivot, float factor) {
  Node* n = GetNode();
  Vector3 s = n->LocalScale();
  float now = s.x;
  if (now <= 0) return;
  // The position uses the ratio left after clamping, or the node would drift at a limit. Scale 2
  // with factor 3 and maxScale 4 gives applied 2, so a node 3 right of the pivot ends 6 right of
  // it.
  float next = std::clamp(now * factor, minScale, maxScale);
  float applied = next / now;
  Vector3 p = n->Position();
  n->SetLocalScale({next, next, s.z});
  n->SetPosition({pivot.x + (p.x - pivot.x) * applied, pivot.y + (p.y - pivot.y) * applied, p.z});
}

void TouchGestures::SetScaleLimits(float min, float max) {
  minScale = std::min(min, max);
  maxScale = std::max(min, max);
  Node* n = GetNode();
  Vector3 s = n->LocalScale();
  float clamped = std::clamp(s.x, minScale, maxScale);
  if (clamped != s.x || s.y != s.x) n->SetLocalScale({clamped, clamped, s.z});
}

void TouchGestures::OnDisable() {
  bool held = !fingers_.empty();
  fingers_.clear();
  if (held) OnFingerUp.Invoke();
}

void TouchGestures::Update() {
  const bool hadFingers = !fingers_.empty();
  // Read before the reset check clears the list, so a forgotten gesture still raises OnFingerUp.
  if (Input::ResetCount() != resets_) {  // fingers forgotten (focus lost): the gesture ends
    resets_ = Input::ResetCount();
    fingers_.clear();
  }
  std::vector<Finger> before = fingers_;
  std::vector<Finger> now;
  for (const Touch& t : Input::Touches()) {
    auto known = std::find_if(before.begin(), before.end(), [&](const Finger& f) { return f.id == t.fingerId; });
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    // Only landing is tested against the colliders; a known finger may slide off the node and keep
    // its hold.
    if (known != before.end() || (t.phase == TouchPhase::Began && Over(t.position))) now.push_back({t.fingerId, t.position});
  }

  // Move by the fingers that were down last frame and still are.
  std::vector<std::pair<Vector2, Vector2>> kept;  // before, now
  // A finger that landed this frame has no earlier position, so it moves nothing yet. With three
  // or more, the first two pairs count.
  for (const Finger& f : now)
    for (const Finger& b : before)
      if (b.id == f.id) kept.push_back({b.screen, f.screen});
  Node* n = GetNode();
  const float z = n->Position().z;
  if (kept.size() == 1 && pan) {
    Vector3 d = WorldOf(kept[0].second, z) - WorldOf(kept[0].first, z);
    n->SetPosition(n->Position() + Vector3{d.x, d.y, 0});
  } else if (kept.size() >= 2) {
    Vector3 a0 = WorldOf(kept[0].first, z), b0 = WorldOf(kept[1].first, z);
    Vector3 a1 = WorldOf(kept[0].second, z), b1 = WorldOf(kept[1].second, z);
    Vector3 mid0 = (a0 + b0) * 0.5f, mid1 = (a1 + b1) * 0.5f;
    if (pan) n->SetPosition(n->Position() + Vector3{mid1.x - mid0.x, mid1.y - mid0.y, 0});
    float d0 = (b0 - a0).Magnitude(), d1 = (b1 - a1).Magnitude();
    if (pinch && d0 > 1e-4f) ScaleAbout(pan ? mid1 : n->Position(), d1 / d0);
  }
  fingers_ = std::move(now);

  if (!hadFingers && !fingers_.empty()) OnFingerDown.Invoke();
  if (hadFingers && fingers_.empty()) OnFingerUp.Invoke();

  float wheel = Input::MouseScrollDelta().y;
  if (pinch && wheel != 0 && fingers_.empty() && Input::MousePresent() && Over(Input::MousePosition())) {
    // Steps compound: with wheelStep 0.1, two steps up give 1.21 and one down about 0.91.
    ScaleAbout(WorldOf(Input::MousePosition(), z), std::pow(1.0f + wheelStep, wheel));
    OnFingerUp.Invoke();
  }
}

PH_COMPONENT(TouchGestures) {
  Field("pan", &TouchGestures::pan);
  Field("pinch", &TouchGestures::pinch);
  Field("minScale", &TouchGestures::minScale);
  Field("maxScale", &TouchGestures::maxScale);
  Field("wheelStep", &TouchGestures::wheelStep);
  Field("OnFingerDown", &TouchGestures::OnFingerDown);
  Field("OnFingerUp", &TouchGestures::OnFingerUp);
}

}  // namespace ph
