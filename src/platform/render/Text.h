// Text: fonts (SDL2_ttf, DejaVu Sans by default), a layout that turns UTF-8 into glyph quads, and the
// TextMesh component for text in the world.
//
// The layout's output is a vertex stream of exactly 6 vertices per character of the text (code points,
// line feeds and spaces included; those are empty quads), in the order top-left, top-right,
// bottom-right, bottom-right, bottom-left, top-left. Effects (letter spacing) may move the vertices and
// then draw the stream with ScreenDraw::DrawGlyphs or DrawGlyphStream.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/Texture.h"

namespace ph {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
enum class TextAlignment { Left, Center, Right };

struct TextVertex {
  Vector2 position;  // layout units (font pixels), y up
  Vector2 uv;        // atlas texels, origin top left (stays valid when the atlas grows)
  Color color;
};

class Font {
 public:
  // DejaVu Sans ($PLAYHOUSE_FONT first, then the usual Debian paths). Null with a log error if missing.
  static std::shared_ptr<Font> Default();
  // A TrueType file, cached by path. Null with a log error when it can't be opened.
  static std::shared_ptr<Font> Load(const std::string& ttfPath);
  ~Font();

  const std::string& Path() const { return path_; }
  // Metrics at a raster size in pixels.
  float Ascent(int pixelSize) const;
  float LineHeight(int pixelSize) const;
  // The glyph atlas of one raster size (grows as glyphs are added; null when the size can't be opened).
  Texture2D* AtlasTexture(int pixelSize) const;

  struct Atlas;
  Atlas* GetAtlas(int pixelSize) const;  // internal

 private:
  Font() = default;
  std::string path_;
  mutable std::vector<std::unique_ptr<Atlas>> atlases_;
};

struct TextStyle {
  std::shared_ptr<Font> font;  // null: the default font
  float fontSize = 32;         // layout units per em
  float rasterScale = 1;       // atlas pixels per layout unit (crisper text when drawn enlarged)
  Color color = Color::white();
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;
  float lineSpacing = 1;  // times the font's line height
  bool wrap = false;      // wrap words at the box width
};

class TextLayout {
 public:
  // Lays `utf8` out. `box` (layout units, y up) holds the text: the anchor places the block of lines in
  // it (a zero box anchors the block at its origin) and, when wrapping, its width is the line width.
  // Invalid UTF-8 bytes become U+FFFD.
  void Build(const std::string& utf8, const TextStyle& style, Rect box = {});

  const std::vector<TextVertex>& Vertices() const { return vertices_; }
  std::vector<TextVertex>& MutableVertices() { return vertices_; }
  int CharacterCount() const { return static_cast<int>(vertices_.size() / 6); }
  int LineCount() const { return lineCount_; }
  // The block of lines (layout units).
  Rect Extents() const { return extents_; }
  const Font* GetFont() const { return font_.get(); }
  int PixelSize() const { return pixelSize_; }
  // Layout units per atlas pixel (1 / rasterScale).
  float UnitsPerPixel() const { return unitsPerPixel_; }

 private:
  std::shared_ptr<Font> font_;
  std::vector<TextVertex> vertices_;
  int lineCount_ = 0;
  int pixelSize_ = 0;
  float unitsPerPixel_ = 1;
  Rect extents_;
};

// Draws a glyph stream: `map` takes a layout-unit position to target pixels (top-left origin).
void DrawGlyphStream(RenderBackend& backend, const Font& font, int pixelSize, const TextVertex* vertices,
                     int vertexCount, Color tint, const std::function<Vector2(Vector2)>& map);

// Text in the world. 100 layout units make one world unit, so fontSize 50 is half a unit per em.
class TextMesh : public RenderComponent {
 public:
  std::string text;
  float fontSize = 50;
  Color color = Color::white();
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlignment alignment = TextAlignment::Center;
  float lineSpacing = 1;
  float wrapWidth = 0;  // world units; 0: no wrapping
  std::shared_ptr<Font> font;

  Bounds bounds() const override;
  void Draw(const DrawContext& ctx) const override;
  bool HasContent() const override { return !text.empty(); }
  // The current layout (rebuilt when a field changed).
  const TextLayout& Layout() const;

 private:
  void Refresh() const;
  mutable TextLayout layout_;
  mutable std::string builtText_;
  mutable TextStyle builtStyle_;
  mutable float builtWrap_ = -1;
  mutable bool built_ = false;
};

}  // namespace ph
