// Small services the touch and placement code shares.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "shell/SoundType.h"

namespace placement {

// Plays one sound once (nothing when it has no clip).
void PlayOnce(SoundType id);
// One of click1 .. click4, chosen uniformly at random.
void PlayClick();
// Whether a UI element lies under the screen point (pixels, bottom-left origin).
bool PointerOverUI(ph::Vector2 screen);
// The root of the room shown now; null when the scene hub knows none.
ph::Node* ActiveRoot();
// Moves the node under the room shown now, keeping its world placement.
void ToActiveRoot(ph::Node* node);

}  // namespace placement
