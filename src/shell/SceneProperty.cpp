#include "shell/SceneProperty.h"

#include <cmath>

#include "platform/assets/Registry.h"
#include "platform/camera/Camera.h"
#include "platform/core/Screen.h"

float SceneProperty::HalfScreenWidth_World() {
  int w = ph::Screen::Width(), h = ph::Screen::Height();
  // The window can be resized and made fullscreen: a width measured for another screen is stale.
  if (halfScreenWidth_World > 0 && (w != measuredWidth_ || h != measuredHeight_)) halfScreenWidth_World = 0;
  if (halfScreenWidth_World <= 0) {
    ph::Camera* cam = ph::Camera::Main();
    if (!cam) return 0;  // nothing to measure yet; try again later
    halfScreenWidth_World = std::fabs(cam->ViewportToWorldPoint({0, 0, 0}).x - cam->GetNode()->Position().x);
    measuredWidth_ = w;
    measuredHeight_ = h;
  }
  return halfScreenWidth_World;
}

PH_COMPONENT(SceneProperty) {}
