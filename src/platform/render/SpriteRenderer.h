// Sprite and textured-quad renderers.
#pragma once

#include <memory>

#include "platform/render/RenderComponent.h"
#include "platform/render/Sprite.h"

namespace ph {

class SpriteRenderer : public RenderComponent {
 public:
  std::shared_ptr<Sprite> sprite;  // null: draws nothing
  Color color = Color::white();    // multiplies the sprite's colours and alpha
  bool flipX = false;              // mirrors about the pivot
  bool flipY = false;

  Bounds bounds() const override;
  void Draw(const DrawContext& ctx) const override;
  bool HasContent() const override { return sprite && sprite->GetTexture(); }
};

// A textured rectangle centred on its node (a photo, a viewfinder). Draws the render texture when one
// is set and still exists, otherwise the texture.
class QuadRenderer : public RenderComponent {
 public:
  std::shared_ptr<Texture2D> texture;
  RenderTexture* renderTexture = nullptr;
  Vector2 size{1, 1};  // world units at a node scale of 1
  Color color = Color::white();

  Bounds bounds() const override;
  void Draw(const DrawContext& ctx) const override;
  bool HasContent() const override;
};

}  // namespace ph
