/*
 * Turns UTF-8 text into coloured glyph quads and draws them from atlases made per raster size. A
 * font is shared by path and gains atlases and glyphs as they are first asked for. Layout decodes
 * the text, shapes right-to-left letters, breaks lines and writes six vertices per code point with
 * texel coordinates. Drawing divides those by the atlas size of the moment, so a layout survives a
 * later doubling of its atlas. Vertices, font and pixel size must come from the same layout,
 * because the texels mean nothing in another atlas. The world component rebuilds its cached layout
 * before measuring or drawing.
 */
#include "platform/render/Text.h"

#include <SDL2/SDL_ttf.h>
#include <fribidi/fribidi.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace ph {

// The second letter of a ligature (lam-alef) after shaping: drawn by the first, takes no room.
constexpr uint32_t kJoinedAway = FRIBIDI_CHAR_FILL;

// One raster size of a font: the TTF handle and a shelf-packed atlas of white glyphs.
struct Font::Atlas {
  int pixelSize = 0;
  TTF_Font* ttf = nullptr;
  std::shared_ptr<Texture2D> texture;
  struct Glyph {
    int ax = 0, ay = 0, w = 0, h = 0;  // atlas rectangle, top-left origin; w == 0: nothing to draw
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to pen and baseline, pixels, y up
    float advance = 0;
  };
  std::unordered_map<uint32_t, Glyph> glyphs;
  // Next free texel on the current shelf and the tallest glyph on it so far. Starting at 1 keeps
  // an empty border along the left and top edges.
  int shelfX = 1, shelfY = 1, shelfH = 0;

  ~Atlas() {
    if (ttf) TTF_CloseFont(ttf);
  }

  // Measures and draws a glyph on first request, then answers from the map. The reference survives
  // later additions, since an unordered_map doesn't move its elements when it rehashes.
  const Glyph& Get(uint32_t cp) {
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return it->second;
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    // Stored with no advance and no rectangle: the letter keeps its place in the vertex stream but
    // neither shows nor moves the pen.
    if (cp == kJoinedAway) return glyphs.emplace(cp, g).first->second;
    // When the metrics can't be read, the advance stays 0.
    if (TTF_GlyphMetrics32(ttf, cp, &minx, &maxx, &miny, &maxy, &adv) == 0) g.advance = static_cast<float>(adv);
    // Whitespace needs an advance but no pixels. The surface begins at the pen, or at minx when
    // the ink reaches left of it: with minx at -2, surface column 0 lies 2 pixels left of the pen.
    if (cp != '\n' && cp != '\r' && cp != '\t' && cp != ' ') Rasterize(cp, std::min(0, minx), g);
    return glyphs.emplace(cp, g).first->second;
  }

  // Leaves g.w at 0 when the glyph can't be rendered, has no ink or finds no room; layout then
  // writes an empty quad but still applies the advance.
  void Rasterize(uint32_t cp, int originX, Glyph& g) {
    SDL_Surface* s = TTF_RenderGlyph32_Blended(ttf, cp, SDL_Color{255, 255, 255, 255});
    if (!s) return;
    SDL_LockSurface(s);
    // Crop to the ink; the surface's baseline is at the font's ascent.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x)
        if (row[x] >> 24) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    }
    // x1 is still -1 when no pixel had any alpha.
    if (x1 >= x0) {
      int w = x1 - x0 + 1, h = y1 - y0 + 1;
      if (!Place(w, h, g)) {
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
        return;
      }
      // Fetched after Place, which may grow the atlas and so replace the rows and change the
      // width.
      Pixel32* dst = texture->RawRows();
      int tw = texture->Width();
      for (int y = 0; y < h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + (y0 + y) * s->pitch);
        // Keeps the coverage in alpha and makes the colour white, so the vertex colour alone
        // decides how the text is tinted.
        for (int x = 0; x < w; ++x)
          dst[static_cast<size_t>(g.ay + y) * tw + g.ax + x] = (row[x0 + x] & 0xff000000u) | 0x00ffffffu;
      }
      texture->MarkRawDirty(g.ax, g.ay, w, h);
      float ascent = static_cast<float>(TTF_FontAscent(ttf));
      g.x0 = static_cast<float>(originX + x0);
      g.x1 = g.x0 + static_cast<float>(w);
      // Surface rows count down from the top, quads count up from the baseline. With an ascent of
      // 30, first ink row 8 and height 22, the quad runs from y 22 down to 0.
      g.y1 = ascent - static_cast<float>(y0);
      g.y0 = g.y1 - static_cast<float>(h);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
  }

  // Shelf packing with a 1-pixel gap; the atlas doubles (keeping every glyph where it was) when full.
  bool Place(int w, int h, Glyph& g) {
    for (;;) {
      int tw = texture->Width(), th = texture->Height();
      // Opens a new shelf below the tallest glyph of this one. In a 256-wide atlas, a 10-wide
      // glyph at shelfX 250 would need 261, so it moves down. A glyph too wide for an empty shelf
      // skips this and goes to Grow.
      if (shelfX + w + 1 > tw && w + 2 <= tw) {
        shelfX = 1;
        shelfY += shelfH + 1;
        shelfH = 0;
      }
      if (shelfX + w + 1 <= tw && shelfY + h + 1 <= th) break;
      // After growing, the same glyph is tried again from the current shelf position.
      if (!Grow()) return false;
    }
    g.ax = shelfX;
    g.ay = shelfY;
    g.w = w;
    g.h = h;
    shelfX += w + 1;
    shelfH = std::max(shelfH, h);
    return true;
  }

  // Doubles the smaller side, the width on a tie: 256x256 becomes 512x256, then 512x512. Gives up
  // once both sides have reached 8192.
  bool Grow() {
    int tw = texture->Width(), th = texture->Height();
    if (tw >= 8192 && th >= 8192) return false;
    int nw = tw <= th ? tw * 2 : tw, nh = tw <= th ? th : th * 2;
    // Copied out first, because Reinitialize wipes the pixels.
    std::vector<Pixel32> old(texture->RawRows(), texture->RawRows() + static_cast<size_t>(tw) * th);
    texture->Reinitialize(nw, nh);
    texture->Fill(Color(1, 1, 1, 0));
    // Old rows keep their index and starting column; only the distance between rows changes, so
    // the stored ax and ay still hold.
    for (int y = 0; y < th; ++y)
      std::copy(old.begin() + static_cast<ptrdiff_t>(y) * tw, old.begin() + static_cast<ptrdiff_t>(y + 1) * tw,
                texture->RawRows() + static_cast<size_t>(y) * nw);
    texture->MarkRawDirty(0, 0, nw, nh);
    return true;
  }
};

namespace {

// Built on first use. Its shared pointers keep loaded fonts alive even when nobody else holds
// them.
std::unordered_map<std::string, std::shared_ptr<Font>>& Fonts() {
  static std::unordered_map<std::string, std::shared_ptr<Font>> fonts;
  return fonts;
}

// Starts SDL_ttf when first needed; a failed start is tried again on the next call.
bool EnsureTtf() {
  if (TTF_WasInit()) return true;
  if (TTF_Init() != 0) {
    Log::Error(std::string("render: cannot start SDL_ttf: ") + TTF_GetError());
    return false;
  }
  return true;
}

// Next code point of UTF-8 text; invalid sequences yield U+FFFD and skip one byte.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or an
  // impossible lead.
  int len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xfffd;
  }
  // Keeps the payload bits of the lead byte, then appends six from each follower. For C3 A9 the
  // lead leaves 3, and 3 * 64 + 0x29 gives U+00E9.
  uint32_t cp = c & (0x7f >> len);
  for (int k = 1; k < len; ++k) {
    // Skips just the lead, so the byte that broke the sequence is read again as a possible start.
    if ((b(i + k) & 0xc0) != 0x80) {
      ++i;
      return 0xfffd;
    }
    cp = (cp << 6) | (b(i + k) & 0x3f);
  }
  // Smallest value that needs each length. It rejects overlong forms such as C0 80, which would
  // otherwise decode to 0; surrogates and values past U+10FFFF are refused as well.
  static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
    ++i;
    return 0xfffd;
  }
  i += static_cast<size_t>(len);
  return cp;
}

// A quick range test for Hebrew, Arabic and their presentation forms, so other text skips the
// bidirectional pass and keeps its kerning.
bool HasRightToLeft(const std::vector<uint32_t>& cps) {
  for (uint32_t c : cps)
    if ((c >= 0x0590 && c <= 0x08ff) || (c >= 0xfb1d && c <= 0xfdff) || (c >= 0xfe70 && c <= 0xfefc)) return true;
  return false;
}

// Hebrew and Arabic: letters take their joined forms (the font's presentation forms, so the glyph of
// each code point stays one quad) and each line is drawn in the bidirectional algorithm's visual order.
struct BidiText {
  // Filled by Shape and read by Order, so Shape must succeed first. Both are indexed by position
  // in the whole text, not in a line.
  std::vector<FriBidiCharType> types;
  std::vector<FriBidiLevel> levels;
  // Starts neutral; FriBidi replaces it with the direction it finds in the text, which then
  // applies to all the lines.
  FriBidiParType base = FRIBIDI_PAR_ON;

  // Shapes `cps` in place; false (text left as it is) when the algorithm fails.
  bool Shape(std::vector<uint32_t>& cps) {
    const auto n = static_cast<FriBidiStrIndex>(cps.size());
    std::vector<FriBidiChar> s(cps.begin(), cps.end());
    types.resize(cps.size());
    fribidi_get_bidi_types(s.data(), n, types.data());
    std::vector<FriBidiBracketType> brackets(cps.size());
    fribidi_get_bracket_types(s.data(), n, types.data(), brackets.data());
    levels.resize(cps.size());
    // Returns before cps is written, which is what leaves the text unchanged on failure.
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data())) return false;
    std::vector<FriBidiArabicProp> joins(cps.size());
    fribidi_get_joining_types(s.data(), n, joins.data());
    fribidi_join_arabic(types.data(), n, levels.data(), joins.data());
    // Replaces letters one for one. A lam-alef pair becomes the ligature plus a fill character, so
    // the count and the indices stay the same.
    fribidi_shape(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, levels.data(), n, joins.data(), s.data());
    cps.assign(s.begin(), s.end());
    return true;
  }

  // The logical indices of the line [start, end) from left to right.
  std::vector<size_t> Order(size_t start, size_t end) const {
    // Covers the whole text because the reorder addresses entries by offset from its start; the
    // identity fill gives it logical indices to permute. The caller gets just the line's slice,
    // where entry k is the character drawn k-th from the left.
    std::vector<FriBidiStrIndex> map(types.size());
    std::iota(map.begin(), map.end(), 0);
    std::vector<FriBidiLevel> lv(levels);  // the reorder rewrites trailing spaces' levels
    if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), static_cast<FriBidiStrIndex>(end - start),
                              static_cast<FriBidiStrIndex>(start), base, lv.data(), nullptr, map.data()))
      std::iota(map.begin(), map.end(), 0);  // out of memory: logical order rather than nothing
    return {map.begin() + static_cast<ptrdiff_t>(start), map.begin() + static_cast<ptrdiff_t>(end)};
  }
};

}  // namespace

// Failures aren't cached, so a font that couldn't be loaded is tried again on the next call.
std::shared_ptr<Font> Font::Load(const std::string& path) {
  auto& fonts = Fonts();
  if (auto it = fonts.find(path); it != fonts.end()) return it->second;
  if (!EnsureTtf()) return nullptr;
  if (!std::filesystem::exists(path)) {
    Log::Error("render: no font file " + path);
    return nullptr;
  }
  // make_shared can't reach the private constructor.
  std::shared_ptr<Font> f(new Font());
  f->path_ = path;
  if (!f->GetAtlas(16)) return nullptr;  // proves the file opens
  fonts[path] = f;
  return f;
}

// Takes the first candidate path that exists. A loaded font is remembered for later calls, while a
// null result makes the next call search again.
std::shared_ptr<Font> Font::Default() {
  static std::shared_ptr<Font> font;
  if (font) return font;
  std::vector<std::string> paths;
  if (const char* env = std::getenv("PLAYHOUSE_FONT")) paths.emplace_back(env);
  paths.emplace_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  paths.emplace_back("/usr/share/fonts/TTF/DejaVuSans.ttf");
  paths.emplace_back("/usr/share/fonts/dejavu/DejaVuSans.ttf");
  for (const auto& p : paths)
    if (std::filesystem::exists(p)) return font = Load(p);
  Log::Error("render: DejaVu Sans not found (install fonts-dejavu-core)");
  return nullptr;
}

// Defined here because destroying the atlas pointers needs the complete Atlas type, which the
// header doesn't have.
Font::~Font() = default;

// Finds or creates the atlas of one size. The size is clamped to 1..1024, so callers that need the
// real one must read it back from the atlas.
Font::Atlas* Font::GetAtlas(int pixelSize) const {
  pixelSize = std::clamp(pixelSize, 1, 1024);
  for (auto& a : atlases_)
    if (a->pixelSize == pixelSize) return a->ttf ? a.get() : nullptr;
  auto a = std::make_unique<Atlas>();
  a->pixelSize = pixelSize;
  a->ttf = TTF_OpenFont(path_.c_str(), pixelSize);
  if (!a->ttf) {
    Log::Error("render: cannot open font " + path_ + ": " + TTF_GetError());
  } else {
    // Larger glyphs start with a larger atlas to put off the first doubling: size 16 gets 256,
    // size 32 gets 512 and size 100 gets 1024.
    int side = pixelSize <= 24 ? 256 : pixelSize <= 64 ? 512 : 1024;
    a->texture = std::make_shared<Texture2D>(side, side);
    a->texture->SetName(path_ + "@" + std::to_string(pixelSize));
    // Start from white with zero alpha so filtered edges don't pull in black.
    a->texture->Fill(Color(1, 1, 1, 0));
  }
  // A size that failed to open is stored too, with a null handle, so later requests return null
  // without reopening the file or logging again.
  atlases_.push_back(std::move(a));
  return atlases_.back()->ttf ? atlases_.back().get() : nullptr;
}

// Opens the atlas of that size if needed; the metrics read 0 when it can't be opened.
float Font::Ascent(int pixelSize) const {
  Atlas* a = GetAtlas(pixelSize);
  return a ? static_cast<float>(TTF_FontAscent(a->ttf)) : 0.0f;
}

float Font::LineHeight(int pixelSize) const {
  Atlas* a = GetAtlas(pixelSize);
  return a ? static_cast<float>(TTF_FontLineSkip(a->ttf)) : 0.0f;
}

Texture2D* Font::AtlasTexture(int pixelSize) const {
  Atlas* a = GetAtlas(pixelSize);
  return a ? a->texture.get() : nullptr;
}

// ---- layout ----

void TextLayout::Build(const std::string& utf8, const TextStyle& style, Rect box) {
  // Emptied before anything can fail, so an early return leaves a layout with no characters rather
  // than the previous text.
  vertices_.clear();
  lineCount_ = 0;
  extents_ = {};
  font_ = style.font ? style.font : Font::Default();
  if (!font_) return;
  float rs = style.rasterScale > 0 ? style.rasterScale : 1.0f;
  // Font size 32 at raster scale 1.5 gives 48-pixel glyphs, and k below becomes 32/48, which
  // brings them back to layout size.
  pixelSize_ = std::max(1, static_cast<int>(std::lround(style.fontSize * rs)));
  Font::Atlas* atlas = font_->GetAtlas(pixelSize_);
  if (!atlas) return;
  // Takes over the clamped size so that drawing finds the same atlas. A request for 2000 gets
  // 1024, and k of about 1.95 makes up the difference.
  pixelSize_ = atlas->pixelSize;
  // Layout units per atlas pixel.
  float k = style.fontSize > 0 ? style.fontSize / static_cast<float>(pixelSize_) : 1.0f;
  unitsPerPixel_ = k;

  std::vector<uint32_t> cps;
  // NextCodePoint moves i forward itself, by at least one byte.
  for (size_t i = 0; i < utf8.size();) cps.push_back(NextCodePoint(utf8, i));
  const size_t n = cps.size();
  BidiText bidi;
  // Shaping comes before measuring, because the joined forms have their own glyphs and advances.
  const bool bidiOrder = HasRightToLeft(cps) && bidi.Shape(cps);
  std::vector<float> advance(n), kern(n, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    advance[i] = atlas->Get(cps[i]).advance * k;
    // Kerning pairs are logical neighbours; in mixed-direction lines those need not touch.
    if (i > 0 && cps[i - 1] != '\n' && !bidiOrder)
      kern[i] = static_cast<float>(TTF_GetFontKerningSizeGlyphs32(atlas->ttf, cps[i - 1], cps[i])) * k;
  }

  // Break into lines: [start, end) of code points, a line feed belongs to the line it ends.
  struct Line { size_t start, end; float width; };
  std::vector<Line> lines;
  const bool wrap = style.wrap && box.width > 0;
  auto isSpace = [](uint32_t c) { return c == ' ' || c == '\t'; };
  // Kerning before the first character is left out, since its neighbour sits on another line.
  auto widthOf = [&](size_t a, size_t b) {  // without trailing spaces and line feed
    while (b > a && (isSpace(cps[b - 1]) || cps[b - 1] == '\n' || cps[b - 1] == '\r')) --b;
    float w = 0;
    for (size_t i = a; i < b; ++i) w += (i > a ? kern[i] : 0.0f) + advance[i];
    return w;
  };
  size_t start = 0;
  float pen = 0;
  size_t lastBreak = SIZE_MAX;  // index after the last space of this line
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = cps[i];
    if (c == '\n') {
      lines.push_back({start, i + 1, widthOf(start, i + 1)});
      start = i + 1;
      pen = 0;
      lastBreak = SIZE_MAX;
      continue;
    }
    float step = (i > start ? kern[i] : 0.0f) + advance[i];
    // Spaces may hang past the edge without causing a break. Requiring i > start leaves at least
    // one character on a line, so a box narrower than a letter can't produce endless empty lines.
    if (wrap && !isSpace(c) && pen + step > box.width && i > start) {
      // Cuts after the last space, or inside the word if the line has none. With letters 10 wide,
      // a space of 5 and a box of 40, "ab cd" overflows at d (45) and is cut before c; the first
      // line measures 20.
      size_t cut = lastBreak != SIZE_MAX ? lastBreak : i;
      lines.push_back({start, cut, widthOf(start, cut)});
      start = cut;
      lastBreak = SIZE_MAX;
      pen = 0;
      // The characters from the cut up to i now open the new line, so the pen is measured again
      // from there.
      for (size_t j = start; j <= i; ++j) pen += (j > start ? kern[j] : 0.0f) + advance[j];
      continue;
    }
    pen += step;
    if (isSpace(c)) lastBreak = i + 1;
  }
  // Added even when empty: empty text has one line, and a final line feed is followed by an empty
  // one.
  lines.push_back({start, n, widthOf(start, n)});

  float lineH = static_cast<float>(TTF_FontLineSkip(atlas->ttf)) * k * style.lineSpacing;
  float ascent = static_cast<float>(TTF_FontAscent(atlas->ttf)) * k;
  float blockW = 0;
  for (auto& l : lines) blockW = std::max(blockW, l.width);
  float blockH = lineH * static_cast<float>(lines.size());
  // Relies on the enum's order of three columns per row: LowerCenter is 7, giving column 1 and row
  // 2.
  int col = static_cast<int>(style.anchor) % 3, row = static_cast<int>(style.anchor) / 3;
  float left = box.x + (col == 0 ? 0.0f : col == 1 ? (box.width - blockW) * 0.5f : box.width - blockW);
  // Works for a zero box too: a 100x40 block anchored MiddleCenter gets left -50 and top 20,
  // centred on the origin.
  float top = box.yMax() - (row == 0 ? 0.0f : row == 1 ? (box.height - blockH) * 0.5f : box.height - blockH);
  extents_ = Rect(left, top - blockH, blockW, blockH);
  lineCount_ = static_cast<int>(lines.size());

  vertices_.resize(n * 6);
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    // Lines are aligned within the widest line, not within the box; the anchor has already placed
    // the block.
    float x = left + (style.alignment == TextAlignment::Left     ? 0.0f
                      : style.alignment == TextAlignment::Center ? (blockW - l.width) * 0.5f
                                                                 : blockW - l.width);
    float baseline = top - ascent - lineH * static_cast<float>(li);
    std::vector<size_t> order;
    if (bidiOrder) order = bidi.Order(l.start, l.end);
    for (size_t at = l.start; at < l.end; ++at) {
      const size_t i = bidiOrder ? order[at - l.start] : at;
      if (at > l.start) x += kern[i];
      const Font::Atlas::Glyph& g = atlas->Get(cps[i]);
      // Vertices are stored by logical index even when drawn in visual order, so character i is
      // found at i * 6 in either direction.
      TextVertex* v = &vertices_[i * 6];
      if (g.w == 0) {
        // All six corners coincide, which is how DrawGlyphStream recognises a quad to skip.
        for (int q = 0; q < 6; ++q) v[q] = {{x, baseline}, {0, 0}, style.color};
      } else {
        float qx0 = x + g.x0 * k, qx1 = x + g.x1 * k, qy0 = baseline + g.y0 * k, qy1 = baseline + g.y1 * k;
        float u0 = static_cast<float>(g.ax), u1 = static_cast<float>(g.ax + g.w);
        float v0 = static_cast<float>(g.ay), v1 = static_cast<float>(g.ay + g.h);
        TextVertex tl{{qx0, qy1}, {u0, v0}, style.color}, tr{{qx1, qy1}, {u1, v0}, style.color};
        TextVertex br{{qx1, qy0}, {u1, v1}, style.color}, bl{{qx0, qy0}, {u0, v1}, style.color};
        v[0] = tl; v[1] = tr; v[2] = br; v[3] = br; v[4] = bl; v[5] = tl;
      }
      x += advance[i];
    }
  }
}

void DrawGlyphStream(RenderBackend& backend, const Font& font, int pixelSize, const TextVertex* vertices,
                     int vertexCount, Color tint, const std::function<Vector2(Vector2)>& map) {
  Texture2D* atlas = font.AtlasTexture(pixelSize);
  if (!atlas || vertexCount <= 0) return;
  // Reused between calls to save allocations, so calls must not overlap and `map` must not draw
  // glyphs itself.
  static std::vector<RenderVertex> scratch;
  scratch.clear();
  scratch.reserve(static_cast<size_t>(vertexCount));
  // Read at draw time: texel 64 is 0.25 of a 256-wide atlas but 0.125 once it has doubled.
  float iw = 1.0f / static_cast<float>(atlas->Width()), ih = 1.0f / static_cast<float>(atlas->Height());
  // Stops before an incomplete quad when the count isn't a multiple of six.
  for (int i = 0; i + 5 < vertexCount; i += 6) {
    if (vertices[i].position == vertices[i + 2].position) continue;  // empty quad
    for (int q = 0; q < 6; ++q) {
      const TextVertex& v = vertices[i + q];
      scratch.push_back({map(v.position), {v.uv.x * iw, v.uv.y * ih}, v.color * tint});
    }
  }
  if (!scratch.empty())
    backend.DrawTriangles(atlas, scratch.data(), static_cast<int>(scratch.size()), nullptr, 0);
}

// ---- TextMesh ----

void TextMesh::Refresh() const {
  // Gathers the current fields and rebuilds if any differs from the last build. The quality scale
  // is part of the comparison, so changing it redraws the glyphs at the new resolution.
  TextStyle s;
  s.font = font;
  s.fontSize = fontSize;
  s.rasterScale = Renderer::QualityScale();
  s.color = color;
  s.anchor = anchor;
  s.alignment = alignment;
  s.lineSpacing = lineSpacing;
  s.wrap = wrapWidth > 0;
  // `wrap` isn't compared, because it follows from wrapWidth, which is.
  bool same = built_ && builtText_ == text && builtWrap_ == wrapWidth && builtStyle_.font == s.font &&
              builtStyle_.fontSize == s.fontSize && builtStyle_.rasterScale == s.rasterScale &&
              builtStyle_.color == s.color && builtStyle_.anchor == s.anchor &&
              builtStyle_.alignment == s.alignment && builtStyle_.lineSpacing == s.lineSpacing;
  if (same) return;
  Rect box;
  if (wrapWidth > 0) {
    // The anchor's column places the wrapped block around the origin like an unwrapped one.
    float w = wrapWidth * 100.0f;
    // A wrapWidth of 3 with a centred anchor gives a box from x -150 to 150. Its height of 0
    // leaves the vertical anchoring as it is without wrapping.
    int col = static_cast<int>(anchor) % 3;
    box = Rect(col == 0 ? 0.0f : col == 1 ? -w * 0.5f : -w, 0, w, 0);
  }
  layout_.Build(text, s, box);
  builtText_ = text;
  builtStyle_ = s;
  builtWrap_ = wrapWidth;
  built_ = true;
}

const TextLayout& TextMesh::Layout() const {
  Refresh();
  return layout_;
}

// Transforms all four corners, since a rotated node can put the extremes at any of them. The box
// starts at the first corner so that the world origin isn't drawn into it.
Bounds TextMesh::bounds() const {
  Refresh();
  Rect e = layout_.Extents();
  const Matrix4& m = GetNode()->LocalToWorld();
  Vector3 a = m.MultiplyPoint({e.x / 100.0f, e.y / 100.0f, 0});
  Bounds b(a, Vector3::zero());
  b.Encapsulate(m.MultiplyPoint({e.xMax() / 100.0f, e.y / 100.0f, 0}));
  b.Encapsulate(m.MultiplyPoint({e.xMax() / 100.0f, e.yMax() / 100.0f, 0}));
  b.Encapsulate(m.MultiplyPoint({e.x / 100.0f, e.yMax() / 100.0f, 0}));
  return b;
}

// The tint is white because the vertices already carry the colour. Nothing is drawn when the
// layout found no font.
void TextMesh::Draw(const DrawContext& ctx) const {
  Refresh();
  if (!layout_.GetFont()) return;
  const Matrix4& m = GetNode()->LocalToWorld();
  const auto& v = layout_.Vertices();
  DrawGlyphStream(ctx.Backend(), *layout_.GetFont(), layout_.PixelSize(), v.data(), static_cast<int>(v.size()),
                  Color::white(),
                  [&](Vector2 p) { return ctx.ToTarget(m.MultiplyPoint({p.x / 100.0f, p.y / 100.0f, 0})); });
}

}  // namespace ph
