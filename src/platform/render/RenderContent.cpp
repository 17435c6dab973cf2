// The render components as content files name them.
#include "platform/assets/Registry.h"
#include "platform/camera/Camera.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text.h"

namespace ph {

namespace {
// Content that names a sprite or texture loads it while it is parsed: the loaders must be there.
[[maybe_unused]] const bool kRenderAssetsLoadable = (RegisterRenderAssets(), true);
}  // namespace

PH_ENUM(TextAnchor, {"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight});
PH_ENUM(TextAlignment, {"Left", TextAlignment::Left}, {"Center", TextAlignment::Center},
        {"Right", TextAlignment::Right});

PH_COMPONENT(RenderComponent) {
  Field("sortingLayer", &RenderComponent::sortingLayer);
  Field("sortingOrder", &RenderComponent::sortingOrder);
}

PH_COMPONENT(SpriteRenderer) {
  Base<RenderComponent>();
  Field("sprite", &SpriteRenderer::sprite);
  Field("color", &SpriteRenderer::color);
  Field("flipX", &SpriteRenderer::flipX);
  Field("flipY", &SpriteRenderer::flipY);
}

PH_COMPONENT(QuadRenderer) {
  Base<RenderComponent>();
  Field("texture", &QuadRenderer::texture);
  Field("size", &QuadRenderer::size);
  Field("color", &QuadRenderer::color);
}

PH_COMPONENT(TextMesh) {
  Base<RenderComponent>();
  Field("text", &TextMesh::text);
  Field("fontSize", &TextMesh::fontSize);
  Field("color", &TextMesh::color);
  Field("anchor", &TextMesh::anchor);
  Field("alignment", &TextMesh::alignment);
  Field("lineSpacing", &TextMesh::lineSpacing);
  Field("wrapWidth", &TextMesh::wrapWidth);
}

PH_COMPONENT(SortingGroup) {
  Field("sortingLayer", &SortingGroup::sortingLayer);
  Field("sortingOrder", &SortingGroup::sortingOrder);
}

// Cameras sit below the content registry, so they are described here, beside the renderer that
// draws them. targetTexture is set from code.
PH_COMPONENT(Camera) {
  Field("orthographicSize", &Camera::orthographicSize);
  Field("nearClipPlane", &Camera::nearClipPlane);
  Field("farClipPlane", &Camera::farClipPlane);
  Field("rect", &Camera::rect);
  Field("depth", &Camera::depth);
  Field("backgroundColor", &Camera::backgroundColor);
  Field("clearColor", &Camera::clearColor);
  Field("cullingMask", &Camera::cullingMask);
}

// Referenced from Renderer::Attach so this file (and its registrations) is linked into every program.
void LinkRenderContent() {}

}  // namespace ph
