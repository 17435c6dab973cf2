/*
 * Keeps the list of enabled cameras and converts points between screen pixels, the 0..1 viewport
 * and the world for an orthographic view. A camera enters the list when enabled and leaves it when
 * disabled or destroyed; Main and AllCameras search it. The conversions meet in viewport space:
 * the screen side uses PixelRect, the world side uses the node's position and rotation, with
 * orthographicSize as half the view height.
 */
#include "platform/camera/Camera.h"

#include <algorithm>

#include "platform/core/Screen.h"

namespace ph {

namespace {

// Cameras that are active and enabled, in the order they were enabled. Swap-removed, so the order is
// only the enable order until one leaves; Main() picks the first match, which is stable while nothing
// changes.
std::vector<Camera*>& Listed() {
  static std::vector<Camera*> cameras;
  return cameras;
}

Camera::TextureSizeFn gTextureSize = nullptr;

}  // namespace

void Camera::SetTextureSizeFn(TextureSizeFn fn) { gTextureSize = fn; }

Camera::~Camera() { Unlist(); }

void Camera::OnEnable() {
  if (listSlot_ >= 0) return;
  listSlot_ = static_cast<int32_t>(Listed().size());
  Listed().push_back(this);
}

void Camera::OnDisable() { Unlist(); }

void Camera::Unlist() {
  if (listSlot_ < 0) return;
  auto& list = Listed();
  auto slot = static_cast<size_t>(listSlot_);
  // The last camera fills the gap: removing A from [A, B, C] leaves [C, B], with C's slot set to
  // 0. If this camera is itself the last, the next line writes its own slot, so listSlot_ may
  // become -1 only at the end.
  list[slot] = list.back();
  list[slot]->listSlot_ = listSlot_;
  list.pop_back();
  listSlot_ = -1;
}

Camera* Camera::Main() {
  for (Camera* c : Listed())
    if (c->Enabled() && c->GetNode()->Tag() == "MainCamera" && c->IsActiveAndEnabled()) return c;
  return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Listed())
    if (c->IsActiveAndEnabled()) out.push_back(c);
  // Lower depth comes first; equal depths keep their list order.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

float Camera::PixelWidth() const {
  if (targetTexture && gTextureSize) {
    int w = 0, h = 0;
    gTextureSize(targetTexture, w, h);
    return static_cast<float>(w);
  }
  return static_cast<float>(Screen::Width());
}

float Camera::PixelHeight() const {
  if (targetTexture && gTextureSize) {
    int w = 0, h = 0;
    gTextureSize(targetTexture, w, h);
    return static_cast<float>(h);
  }
  return static_cast<float>(Screen::Height());
}

Rect Camera::PixelRect() const {
  // A viewport rectangle reaching off the target is clipped to it.
  float x0 = Mathf::Clamp01(rect.xMin()), y0 = Mathf::Clamp01(rect.yMin());
  float x1 = Mathf::Clamp01(rect.xMax()), y1 = Mathf::Clamp01(rect.yMax());
  float w = PixelWidth(), h = PixelHeight();
  // On a target 800 pixels wide, x from -0.25 to 0.75 is clipped to 0..0.75, giving 600 pixels. A
  // rectangle wholly outside gets zero size.
  return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

float Camera::Aspect() const {
  Rect r = PixelRect();
  // Before the screen has a size there is nothing to measure; a square keeps conversions finite.
  if (r.width <= 0 || r.height <= 0) return 1.0f;
  return r.width / r.height;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  Rect r = PixelRect();
  return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f, r.height > 0 ? (screen.y - r.y) / r.height : 0.0f,
          screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  Rect r = PixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  float halfH = orthographicSize, halfW = orthographicSize * Aspect();
  // With size 5 and aspect 2, viewport x = 1 gives (1 - 0.5) * 2 * 10 = 10 units from the centre.
  // z passes through as the distance along the camera's own z axis.
  Vector3 local{(viewport.x - 0.5f) * 2.0f * halfW, (viewport.y - 0.5f) * 2.0f * halfH, viewport.z};
  const Node* n = GetNode();
  return n->Position() + n->Rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Node* n = GetNode();
  // The position is taken off before the rotation is undone, the reverse of the order in
  // ViewportToWorldPoint.
  Vector3 local = n->Rotation().Inverse() * (world - n->Position());
  float halfH = orthographicSize, halfW = orthographicSize * Aspect();
  return {halfW != 0 ? local.x / (2.0f * halfW) + 0.5f : 0.5f, halfH != 0 ? local.y / (2.0f * halfH) + 0.5f : 0.5f,
          local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  // The origin lies at the near plane under the pixel. The direction is the same for every pixel
  // because the view is orthographic.
  Vector3 origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
  return {origin, GetNode()->Rotation() * Vector3::forward()};
}

Rect Camera::WorldRect() const {
  Vector3 p = GetNode()->Position();
  float halfH = orthographicSize, halfW = orthographicSize * Aspect();
  return {p.x - halfW, p.y - halfH, 2.0f * halfW, 2.0f * halfH};
}

// Both limits count as inside: a camera at z = -10 with near 1 and far 100 accepts -9 to 90.
bool Camera::InDepthRange(float worldZ) const {
  float d = worldZ - GetNode()->Position().z;
  return d >= nearClipPlane && d <= farClipPlane;
}

}  // namespace ph
