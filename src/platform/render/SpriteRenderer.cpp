/*
 * Places sprites and textured quads in the world for culling and drawing. Both renderers describe
 * a flat rectangle in local units, and the node's matrix carries it into the world: bounds() boxes
 * its corners, while Draw passes rectangle and matrix to DrawContext::DrawQuad.
 */
#include "platform/render/SpriteRenderer.h"

#include <cmath>

namespace ph {
namespace {

// All four corners are needed, since a rotated rectangle can have any of them outermost.
Bounds WorldBox(const Matrix4& m, Rect r) {
  Bounds b(m.MultiplyPoint({r.x, r.y, 0}), Vector3::zero());
  b.Encapsulate(m.MultiplyPoint({r.xMax(), r.y, 0}));
  b.Encapsulate(m.MultiplyPoint({r.xMax(), r.yMax(), 0}));
  b.Encapsulate(m.MultiplyPoint({r.x, r.yMax(), 0}));
  return b;
}

// The sprite's rectangle in local units around its pivot.
Rect LocalRect(const Sprite& s) {
  Vector2 size = s.WorldSize();
  Vector2 p = s.Pivot();
  return Rect(-p.x * size.x, -p.y * size.y, size.x, size.y);
}

// Texel rectangle (top-left origin) of a bottom-left based rect of a texture.
RectInt TexelRect(const Texture& t, Rect r) {
  int x = static_cast<int>(std::lround(r.x)), w = static_cast<int>(std::lround(r.width));
  int h = static_cast<int>(std::lround(r.height));
  // Turns a bottom-left origin into a top-left one: in a 64-high texture, y 10 with height 20
  // starts at row 34.
  int yTop = t.Height() - static_cast<int>(std::lround(r.y)) - h;
  return {x, yTop, w, h};
}

}  // namespace

Bounds SpriteRenderer::bounds() const {
  const Matrix4& m = GetNode()->LocalToWorld();
  if (!sprite) return Bounds(m.Translation(), Vector3::zero());
  Rect r = LocalRect(*sprite);
  // Mirrors around the pivot, not the centre: x -0.5..1.5 becomes -1.5..0.5.
  if (flipX) r = Rect(-r.xMax(), r.y, r.width, r.height);
  if (flipY) r = Rect(r.x, -r.yMax(), r.width, r.height);
  return WorldBox(m, r);
}

void SpriteRenderer::Draw(const DrawContext& ctx) const {
  if (!sprite || !sprite->GetTexture()) return;
  Texture2D& tex = *sprite->GetTexture();
  ctx.DrawQuad(tex, TexelRect(tex, sprite->GetRect()), GetNode()->LocalToWorld(), LocalRect(*sprite), color, flipX,
               flipY);
}

bool QuadRenderer::HasContent() const {
  return (renderTexture && RenderTexture::IsLive(renderTexture)) || texture != nullptr;
}

Bounds QuadRenderer::bounds() const {
  return WorldBox(GetNode()->LocalToWorld(), Rect(-size.x / 2, -size.y / 2, size.x, size.y));
}

void QuadRenderer::Draw(const DrawContext& ctx) const {
  Texture* t = nullptr;
  // The raw pointer is checked for being live before it is used; a target that is gone falls back
  // to texture.
  if (renderTexture && RenderTexture::IsLive(renderTexture))
    t = renderTexture;
  else
    t = texture.get();
  if (!t) return;
  // A camera drawing into the texture it is showing would read and write one target: skip.
  if (t == ctx.Backend().Target()) return;
  ctx.DrawQuad(*t, {0, 0, t->Width(), t->Height()}, GetNode()->LocalToWorld(),
               Rect(-size.x / 2, -size.y / 2, size.x, size.y), color);
}

}  // namespace ph
