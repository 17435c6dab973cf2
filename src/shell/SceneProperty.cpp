#include "shell/SceneProperty.h"

#include "platform/assets/Registry.h"
#include <cmath>

#include "platform/camera/Camera.h"

float SceneProperty::HalfScreenWidth_World() {
  if (halfScreenWidth_World <= 0) {
    ph::Camera* cam = ph::Camera::Main();
    if (!cam) return 0;  // nothing to measure yet; try again later
    halfScreenWidth_World = std::fabs(cam->ViewportToWorldPoint({0, 0, 0}).x - cam->GetNode()->Position().x);
  }
  return halfScreenWidth_World;
}

PH_COMPONENT(SceneProperty) {}
