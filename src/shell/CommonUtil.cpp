/*
 * Tells whether the left mouse button went down over a sprite in this frame, by testing the
 * pointer's world position against the sprite's bounds.
 */
#include "shell/CommonUtil.h"

#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/SpriteRenderer.h"

namespace Util {

bool CommonUtil::SpriteBtn(const ph::SpriteRenderer* sr) {
  if (!sr) {
    ph::Log::Error("你调用了精灵按钮，但是精灵参数为空，请检查，你是否传进了一个空的SpriteRender组件");
    return false;
  }
  if (!ph::Input::GetMouseButtonDown(0)) return false;
  ph::Camera* cam = ph::Camera::Main();
  if (!cam) return false;
  ph::Vector2 mouse = ph::Input::MousePosition();
  ph::Vector3 world = cam->ScreenToWorldPoint({mouse.x, mouse.y, 0});
  // Takes the node's depth in place of the camera's, so that x and y decide the hit.
  world.z = sr->GetNode()->Position().z;
  return sr->bounds().Contains(world);
}

}  // namespace Util
