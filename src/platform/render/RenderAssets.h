// Sprites and textures as resources: Resources::Load<Sprite>("Props/apple") finds Props/apple.svg or
// .png under the resources folder; Resources::Load<Texture2D>(path) reads a .png.
#pragma once

namespace ph {

// Registers the loaders (once; Renderer::Attach calls it too).
void RegisterRenderAssets();

}  // namespace ph
