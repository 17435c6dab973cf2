/*
 * Registers the loaders that turn .svg and .png files into sprites and .png files into textures,
 * naming each result after its asset.
 */
#include "platform/render/RenderAssets.h"

#include "platform/assets/Resources.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace ph {

void RegisterRenderAssets() {
  static bool done = false;
  if (done) return;
  done = true;
  Resources::RegisterLoader<Sprite>("sprite", {".svg", ".png"}, [](const AssetFile& f) {
    auto s = SpriteFiles::Load(f.filePath);
    // A null result from the load is returned as it is, without a name.
    if (s) s->SetName(f.name);
    return s;
  });
  Resources::RegisterLoader<Texture2D>("texture", {".png"}, [](const AssetFile& f) {
    auto t = Texture2D::LoadImageFile(f.filePath);
    if (t) t->SetName(f.name);
    return t;
  });
}

}  // namespace ph
