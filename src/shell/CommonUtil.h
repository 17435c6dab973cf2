// Small helpers shared by widgets.
#pragma once

namespace ph {
class SpriteRenderer;
}

namespace Util {

struct CommonUtil {
  // True only in the frame the primary button went down with the pointer over the sprite (the pointer
  // converted by the main camera, at the z of the sprite's node). A null renderer logs an error.
  static bool SpriteBtn(const ph::SpriteRenderer* sr);
};

}  // namespace Util
