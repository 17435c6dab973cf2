#include "platform/render/CameraFeed.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Registry.h"
#include "platform/camera/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace ph {

void CameraFeed::Awake() {
  if (!display) display = GetComponent<QuadRenderer>();
  const int w = std::max(1, static_cast<int>(std::lround(size.x)));
  const int h = std::max(1, static_cast<int>(std::lround(size.y)));
  texture_ = std::make_unique<RenderTexture>(w, h);
  if (QuadRenderer* q = display.Get()) q->renderTexture = texture_.get();
  if (Camera* cam = camera.Get()) {
    cam->targetTexture = texture_.get();
    cam->SetEnabled(false);  // until the display is seen
  }
}

void CameraFeed::OnEnable() { SetLive(DisplaySeen()); }

bool CameraFeed::DisplaySeen() const {
  const QuadRenderer* q = display.Get();
  if (!q || !q->IsActiveAndEnabled()) return false;
  const Bounds b = q->bounds();
  const Rect box(b.min().x, b.min().y, b.size().x, b.size().y);
  const int layer = q->GetNode()->Layer();
  for (const Camera* c : Camera::AllCameras()) {
    if (c->targetTexture) continue;  // another feed, or a mirror
    if (c->SeesLayer(layer) && c->InDepthRange(b.center.z) && c->WorldRect().Overlaps(box)) return true;
  }
  return false;
}

// After the frame's updates, so a camera that moved or a room that switched this frame is seen as it
// will be drawn.
void CameraFeed::LateUpdate() { SetLive(DisplaySeen()); }

void CameraFeed::OnDisable() { SetLive(false); }

void CameraFeed::OnDestroy() {
  if (Camera* cam = camera.Get())
    if (cam->targetTexture == texture_.get()) cam->targetTexture = nullptr;
  if (QuadRenderer* q = display.Get())
    if (q->renderTexture == texture_.get()) q->renderTexture = nullptr;
}

void CameraFeed::SetLive(bool live) {
  live_ = live;
  Camera* cam = camera.Get();
  if (!cam) return;
  if (live) cam->targetTexture = texture_.get();  // a photo taken through it may have borrowed it
  cam->SetEnabled(live);
}

PH_COMPONENT(CameraFeed) {
  Field("camera", &CameraFeed::camera);
  Field("display", &CameraFeed::display);
  Field("size", &CameraFeed::size);
}

}  // namespace ph
