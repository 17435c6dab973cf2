/*
 * Turns UI rectangles into draw calls for solid boxes, pictures and glyphs, and tells layouts how
 * large the content would like to be. An enabled graphic claims its RectTransform's content slot
 * if that is free, and gives it up when disabled or destroyed. Drawing an image crops or fits its
 * local rectangle, maps the corners to the target, drops it when outside the bounds and passes it
 * to the backend. Texts keep built glyphs and two measurements, reused while the settings they
 * were made with stay the same.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"

namespace ph {

namespace {

// Local rectangle corners, in the backend's order: top-left, top-right, bottom-right, bottom-left.
void ToTargetCorners(const UIPainter& p, const Matrix4& m, const Rect& r, Vector2 out[4]) {
  out[0] = p.ToTarget(m.MultiplyPoint({r.xMin(), r.yMax(), 0}));
  out[1] = p.ToTarget(m.MultiplyPoint({r.xMax(), r.yMax(), 0}));
  out[2] = p.ToTarget(m.MultiplyPoint({r.xMax(), r.yMin(), 0}));
  out[3] = p.ToTarget(m.MultiplyPoint({r.xMin(), r.yMin(), 0}));
}

bool Visible(const UIPainter& p, const Vector2 c[4]) {
  // Tests the bounding box of the corners, so a rotated rectangle can pass while lying just
  // outside. Merely touching an edge counts as outside.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return x1 > p.targetBounds.xMin() && x0 < p.targetBounds.xMax() && y1 > p.targetBounds.yMin() &&
         y0 < p.targetBounds.yMax();
}

void DrawSolid(const UIPainter& p, const Vector2 c[4], Color tint) {
  RenderVertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {c[i], {0, 0}, tint};
  static const int kIdx[6] = {0, 1, 2, 2, 3, 0};
  p.backend.DrawTriangles(nullptr, v, 4, kIdx, 6);
}

// Texels `uv` (0..1, bottom-left origin) of a texture as the backend's top-left source rectangle.
RectInt SourceRect(const Texture& tex, Rect texels) {
  float th = static_cast<float>(tex.Height());
  // Each edge is rounded by itself, so two rectangles sharing an edge still meet after rounding.
  // The y axis flips: in a texture 64 high, texels 0 to 16 from the bottom become yTop 48 and a
  // height of 16.
  int x0 = static_cast<int>(std::lround(texels.xMin())), x1 = static_cast<int>(std::lround(texels.xMax()));
  int yTop = static_cast<int>(std::lround(th - texels.yMax())), yBot = static_cast<int>(std::lround(th - texels.yMin()));
  return {x0, yTop, std::max(0, x1 - x0), std::max(0, yBot - yTop)};
}

// Shrinks `r` to the aspect `aspect` (width / height) about the pivot, as preserveAspect does.
Rect FitAspect(Rect r, float aspect, Vector2 pivot) {
  // Non-positive input comes back unchanged, which also keeps the divisions below away from zero.
  // A 200 x 100 rectangle with aspect 1 and pivot 0.5 takes the second branch: the width becomes
  // 100 and x moves by 50.
  if (aspect <= 0 || r.width <= 0 || r.height <= 0) return r;
  float rectAspect = r.width / r.height;
  if (aspect > rectAspect) {
    float h = r.width / aspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  } else {
    float w = r.height * aspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

}  // namespace

// ---- Graphic ----

Graphic::~Graphic() {
  UISystem::MarkCanvas(canvas_.Get());
  if (RectTransform* rt = contentOf_.Get(); rt && rt->content_ == this) rt->content_ = nullptr;
}

void Graphic::Awake() { rect_ = RectTransform::GetOrAdd(GetNode()); }

void Graphic::OnEnable() {
  RectTransform* rt = GetRectTransform();
  // The first graphic enabled on a node takes the content slot; a later one finds it filled and
  // leaves contentOf_ empty, so disabling that one does not touch the slot.
  if (rt && !rt->content_) {
    rt->content_ = this;
    contentOf_ = rt;
  }
  UISystem::MarkCanvasOf(GetNode());
  if (rt) UISystem::S().MarkLayout(rt);
}

void Graphic::OnDisable() {
  // Both canvases are marked, the one last registered with and the one now above the node, because
  // they can differ after a move.
  UISystem::MarkCanvas(canvas_.Get());
  UISystem::MarkCanvasOf(GetNode());
  if (RectTransform* rt = contentOf_.Get()) {
    if (rt->content_ == this) rt->content_ = nullptr;
    UISystem::S().MarkLayout(rt);
  }
  contentOf_.Reset();
}

RectTransform* Graphic::GetRectTransform() const {
  if (RectTransform* rt = rect_.Get()) return rt;
  RectTransform* rt = RectTransform::Of(GetNode());
  const_cast<Graphic*>(this)->rect_ = rt;
  return rt;
}

Canvas* Graphic::GetCanvas() const {
  if (Canvas* c = canvas_.Get()) return c;
  Canvas* c = GetNode()->GetComponentInParent<Canvas>();
  return c ? c->RootCanvas() : nullptr;
}

Color Graphic::DrawColor(bool groupsInteractable) const {
  Selectable* s = tintBy_.Get();
  if (!s) return color;
  return color * s->TintFor(groupsInteractable);
}

// ---- Image ----

void Image::SetNativeSize() {
  RectTransform* rt = GetRectTransform();
  if (!rt || !sprite) return;
  // With both anchors at one point the size delta is the whole size, whatever the parent's size.
  rt->SetAnchorMax(rt->AnchorMin());
  rt->SetSizeDelta(sprite->WorldSize() * 100.0f);
}

float Image::PreferredSize(int axis) const {
  if (!sprite) return 0;
  Vector2 s = sprite->WorldSize() * 100.0f;
  return axis == 0 ? s.x : s.y;
}

bool Image::PollLayoutInput() {
  // Compares the sprite by address: only a swap for another sprite counts as a change.
  bool changed = sprite.get() != seenSprite_;
  seenSprite_ = sprite.get();
  return changed;
}

void Image::Draw(const UIPainter& p, Color tint) const {
  RectTransform* rt = GetRectTransform();
  if (!rt) return;
  Rect r = rt->GetRect();
  const Matrix4& m = GetNode()->LocalToWorld();
  Texture2D* tex = sprite ? sprite->GetTexture().get() : nullptr;
  Rect texels = sprite ? sprite->GetRect() : Rect{};
  if (tex && preserveAspect && texels.height > 0) r = FitAspect(r, texels.width / texels.height, rt->Pivot());
  if (type == ImageType::Filled) {
    // Cuts rectangle and texels by the same share, so the picture is cropped and not squeezed.
    // With width 200, texels 64 wide and fillAmount 0.25, 50 units show 16 texels; with fillOrigin
    // 1 both starts move right, by 150 and 48.
    float a = Mathf::Clamp01(fillAmount);
    if (a <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
      float cut = r.width * (1 - a), tcut = texels.width * (1 - a);
      r.width -= cut;
      texels.width -= tcut;
      if (fillOrigin == 1) {
        r.x += cut;
        texels.x += tcut;
      }
    } else {
      float cut = r.height * (1 - a), tcut = texels.height * (1 - a);
      r.height -= cut;
      texels.height -= tcut;
      if (fillOrigin == 1) {
        r.y += cut;
        texels.y += tcut;
      }
    }
  }
  Vector2 c[4];
  ToTargetCorners(p, m, r, c);
  if (!Visible(p, c)) return;
  if (!tex) {
    DrawSolid(p, c, tint);
    return;
  }
  p.backend.DrawTexture(*tex, SourceRect(*tex, texels), c, tint);
}

// ---- RawImage ----

void RawImage::SetNativeSize() {
  RectTransform* rt = GetRectTransform();
  if (!rt || !texture) return;
  rt->SetAnchorMax(rt->AnchorMin());
  rt->SetSizeDelta({static_cast<float>(texture->Width()) * uvRect.width,
                    static_cast<float>(texture->Height()) * uvRect.height});
}

float RawImage::PreferredSize(int axis) const {
  if (!texture) return 0;
  return axis == 0 ? static_cast<float>(texture->Width()) * uvRect.width
                   : static_cast<float>(texture->Height()) * uvRect.height;
}

std::shared_ptr<Texture2D> RawImage::GetTexture2D() const { return std::dynamic_pointer_cast<Texture2D>(texture); }
void RawImage::SetTexture2D(std::shared_ptr<Texture2D> t) { texture = std::move(t); }

void RawImage::Draw(const UIPainter& p, Color tint) const {
  RectTransform* rt = GetRectTransform();
  if (!rt) return;
  Vector2 c[4];
  ToTargetCorners(p, GetNode()->LocalToWorld(), rt->GetRect(), c);
  if (!Visible(p, c)) return;
  if (!texture) {
    DrawSolid(p, c, tint);
    return;
  }
  float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
  Rect texels(uvRect.x * w, uvRect.y * h, uvRect.width * w, uvRect.height * h);
  p.backend.DrawTexture(*texture, SourceRect(*texture, texels), c, tint);
}

// ---- Text ----

namespace {
TextAlignment LineAlignmentOf(TextAnchor a) {
  // The remainder is the column in rows of three: value 5 gives 2, right.
  int col = static_cast<int>(a) % 3;
  return col == 0 ? TextAlignment::Left : col == 1 ? TextAlignment::Center : TextAlignment::Right;
}
}  // namespace

bool Text::PollLayoutInput() {
  bool changed = text != seenText_ || fontSize != seenFontSize_;
  if (changed) {
    seenText_ = text;
    seenFontSize_ = fontSize;
  }
  return changed;
}

void Text::Rebuild(float raster) const {
  RectTransform* rt = GetRectTransform();
  Rect box = rt ? rt->GetRect() : Rect{};
  // Collects the settings the glyphs are built from and returns early when they equal those of the
  // last build. The tint is not among them, as it is applied only when drawing.
  Built want;
  want.text = text;
  want.font = font.get();
  want.fontSize = fontSize;
  want.alignment = alignment;
  want.lineSpacing = lineSpacing;
  want.wrap = horizontalOverflow;
  want.size = box.size();
  want.raster = raster;
  want.serial = dirtySerial_;
  want.valid = true;
  const Built& b = built_;
  if (b.valid && b.text == want.text && b.font == want.font && b.fontSize == want.fontSize &&
      b.alignment == want.alignment && b.lineSpacing == want.lineSpacing && b.wrap == want.wrap &&
      b.size == want.size && b.raster == want.raster && b.serial == want.serial)
    return;
  TextStyle s;
  s.font = font;
  s.fontSize = static_cast<float>(fontSize);
  s.rasterScale = raster;
  s.color = Color::white();
  s.anchor = alignment;
  s.alignment = LineAlignmentOf(alignment);
  s.lineSpacing = lineSpacing;
  s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  layout_.Build(text, s, box);
  ++UISystem::S().stats.textBuilds;
  // Mesh effects on the node (letter spacing and the like) rewrite the fresh glyphs.
  Node* n = GetNode();
  for (int i = 0, k = n->ComponentCount(); i < k; ++i) {
    Component* c = n->GetComponentAt(i);
    if (!c->IsActiveAndEnabled() || c->IsDestroyPending()) continue;
    if (auto* mod = dynamic_cast<MeshModifier*>(c)) mod->ModifyMesh(layout_.MutableVertices());
  }
  // The key is stored after the modifiers have run but holds the serial read before them, so a
  // SetVerticesDirty call made by a modifier leads to another build on the next use.
  built_ = std::move(want);
}

const TextLayout& Text::Layout() const {
  // Uses the scale of the last draw, 1 before the first, so asking for the glyphs between draws
  // does not rebuild them for another scale.
  Rebuild(raster_);
  return layout_;
}

bool Text::Measured::Matches(const Text& t, float forWidth) const {
  // Wrapping needs no comparison of its own: width_ is only filled unwrapped, and height_ has
  // width -1 when unwrapped.
  return valid && text == t.text && font == t.font.get() && fontSize == t.fontSize && lineSpacing == t.lineSpacing &&
         width == forWidth;
}

float Text::Measure(Measured& m, float forWidth, bool wrap) const {
  if (m.Matches(*this, forWidth)) return m.value;
  // Measures in a layout of its own so that layout_, the glyphs for drawing, stays as it is. The
  // width is returned and the height left in m.
  TextLayout probe;
  TextStyle s;
  s.font = font;
  s.fontSize = static_cast<float>(fontSize);
  s.lineSpacing = lineSpacing;
  s.wrap = wrap;
  probe.Build(text, s, wrap ? Rect(0, 0, forWidth, 0) : Rect{});
  ++UISystem::S().stats.textBuilds;
  m.text = text;
  m.font = font.get();
  m.fontSize = fontSize;
  m.lineSpacing = lineSpacing;
  m.width = forWidth;
  m.valid = true;
  m.value = text.empty() ? 0.0f : probe.Extents().width;
  m.height = text.empty() ? 0.0f : probe.Extents().height;
  return m.value;
}

float Text::PreferredWidth() const { return Measure(width_, -1, false); }

float Text::PreferredHeight() const {
  RectTransform* rt = GetRectTransform();
  bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  // The width is read at call time, so in a layout run the height follows what the width pass has
  // set.
  float width = wrap && rt ? rt->GetRect().width : -1;
  Measure(height_, width, wrap);
  return height_.height;
}

void Text::Draw(const UIPainter& p, Color tint) const {
  if (text.empty()) return;
  const Matrix4& m = GetNode()->LocalToWorld();
  // Atlas pixels per layout unit: as many as the text covers on the target, in steps of 1/8.
  float ppu = p.PixelsPerUnit() * std::fabs(GetNode()->LossyScale().y);
  // At 1.3 pixels per unit, 10.4 rounds to 10 and gives 1.25, and so does 1.28, so small scale
  // changes reuse the glyphs.
  float raster = std::max(0.25f, std::round(ppu * 8.0f) / 8.0f);
  raster_ = raster;
  Rebuild(raster);
  const Font* f = layout_.GetFont();
  const auto& v = layout_.Vertices();
  if (!f || v.empty()) return;
  DrawGlyphStream(p.backend, *f, layout_.PixelSize(), v.data(), static_cast<int>(v.size()), tint,
                  [&](Vector2 q) { return p.ToTarget(m.MultiplyPoint({q.x, q.y, 0})); });
}

}  // namespace ph
