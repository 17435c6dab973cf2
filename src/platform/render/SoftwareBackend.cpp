// The headless backend: our own software rasterizer on CPU images (no window, no GPU, no video driver).
// SDL's software renderer blends one pixel at a time in plain C (about 30 ms for a 1080p frame of
// 1,000 sprites here); this one blends four pixels at a time, skipping transparent and opaque runs. It
// draws a texture straight from the texture's own pixels, premultiplying as it blends: a second copy of
// every picture drawn cost more memory than the premultiply costs time. Blending matches SDL's BLEND mode: out = src * a + dst * (1 - a),
// alpha likewise, so both backends give the same pixels.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/RenderBackend.h"

namespace ph {

namespace {

// A CPU image: premultiplied 0xAARRGGBB for textures; targets hold what blending left there.
struct Image {
  // Pixels sit row after row from the top with no padding, so px holds exactly w * h entries and
  // Row(y) is valid for 0 <= y < h.
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  void Resize(int nw, int nh) {
    w = nw;
    h = nh;
    // assign overwrites every pixel with transparent black, so a resize loses the old picture. The
    // cast widens the product before it is taken, so a large image can't overflow int.
    px.assign(static_cast<size_t>(w) * h, 0);
  }
  uint32_t* Row(int y) { return px.data() + static_cast<size_t>(y) * w; }
  const uint32_t* Row(int y) const { return px.data() + static_cast<size_t>(y) * w; }
};

// What a draw reads from: a texture's straight-alpha rows or a target's premultiplied image.
struct SourceView {
  int w = 0, h = 0;
  // Borrowed from the texture or target being drawn; it holds only until that storage is resized
  // or freed, so a view is made for one draw and not kept.
  const uint32_t* px = nullptr;
  bool straight = false;
  const uint32_t* Row(int y) const { return px + static_cast<size_t>(y) * w; }
};

// x / 255 rounded to nearest without a division, for products of two bytes (0..65025). For 200 *
// 128 = 25600: 25728 + 100 = 25828, and 25828 >> 8 = 100.
inline uint32_t Div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Scales the colour channels by alpha and keeps alpha itself: half-transparent red 0x80ff0000
// becomes 0x80800000. Opaque pixels come back unchanged, which BlendRow relies on to copy them
// straight from a texture.
inline uint32_t Premultiply(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  uint32_t r = Div255(((p >> 16) & 0xff) * a), g = Div255(((p >> 8) & 0xff) * a), b = Div255((p & 0xff) * a);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Tint as 0..256 multipliers per channel, applied to premultiplied pixels (rgb also times alpha).
struct Tint {
  // 256 and not 255 stands for "unchanged", because ApplyTint divides by shifting: 255 * 256 >> 8
  // is 255, while 255 * 255 >> 8 would darken to 254.
  uint32_t b = 256, g = 256, r = 256, a = 256;
  // True when all four multipliers are 256; BlendRow may then skip the tint and copy opaque runs.
  bool none = true;
};

// Alpha is folded into the colour multipliers because the pixels they apply to are already
// premultiplied. Color (1, 0.5, 0, 0.5) gives r 128, g 64, b 0, a 128.
Tint MakeTint(Color c) {
  auto m = [](float v) { return static_cast<uint32_t>(std::lround(Mathf::Clamp01(v) * 256.0f)); };
  float a = Mathf::Clamp01(c.a);
  Tint t;
  t.r = m(c.r * a);
  t.g = m(c.g * a);
  t.b = m(c.b * a);
  t.a = m(a);
  t.none = t.r == 256 && t.g == 256 && t.b == 256 && t.a == 256;
  return t;
}

// p must be premultiplied already, since the colour multipliers carry the tint's alpha too. The
// shift rounds down: 255 at multiplier 128 gives 127.
inline uint32_t ApplyTint(uint32_t p, const Tint& t) {
  uint32_t a = ((p >> 24) * t.a) >> 8, r = (((p >> 16) & 0xff) * t.r) >> 8;
  uint32_t g = (((p >> 8) & 0xff) * t.g) >> 8, b = ((p & 0xff) * t.b) >> 8;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Premultiplied s over d, two channels per multiplication. Each product plus 128 fits in 16 bits,
// so red can't carry into blue's half or the other way round. With s = 0x80800000 over opaque blue
// 0xff0000ff, ia is 127 and the result is 0xff80007f.
inline uint32_t Over(uint32_t s, uint32_t d) {
  uint32_t a = s >> 24;
  if (a == 255) return s;
  if (a == 0) return d;
  uint32_t ia = 255 - a;
  uint32_t rb = (d & 0x00ff00ffu) * ia + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
  uint32_t ag = ((d >> 8) & 0x00ff00ffu) * ia + 0x00800080u;
  // Alpha and green were shifted down for the multiplication, so their results already sit in the
  // high byte of each half and need only the mask, not the shift that red and blue get.
  ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
  return s + (rb | ag);  // premultiplied: no channel overflows
}

// dst[i] = tint(src[i]) over dst[i]; a straight source is premultiplied on the way.
template <bool kStraight>
void BlendRow(uint32_t* dst, const uint32_t* src, int n, const Tint& t) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
  const __m128i c255 = _mm_set1_epi16(255), c128 = _mm_set1_epi16(128);
  // Lanes run b, g, r, a because a 0xAARRGGBB value is stored lowest byte first. The largest
  // product, 255 * 256 = 65280, still fits an unsigned 16-bit lane.
  const __m128i mul = _mm_setr_epi16(static_cast<short>(t.b), static_cast<short>(t.g), static_cast<short>(t.r),
                                     static_cast<short>(t.a), static_cast<short>(t.b), static_cast<short>(t.g),
                                     static_cast<short>(t.r), static_cast<short>(t.a));
  auto tint16 = [&](__m128i v) { return _mm_srli_epi16(_mm_mullo_epi16(v, mul), 8); };
  const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  // Same rounding as Premultiply: (x + 128 + ((x + 128) >> 8)) >> 8, alpha times 255 left as it was.
  auto premultiply16 = [&](__m128i v) {
    // Copies each pixel's alpha into all four of its lanes; the next line puts 255 back in the
    // alpha lane, so that alpha is multiplied by 255 / 255 and survives.
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xff), 0xff);
    a = _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, c255));
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(v, a), c128);
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
  };
  // The vector form of Over, with the same rounding as the scalar code, so a pixel looks the same
  // whether it falls in a group of four or in the remainder.
  auto blend16 = [&](__m128i s, __m128i d) {
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(c255, a)), c128);
    x = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    return _mm_add_epi16(s, x);
  };
  for (; i + 4 <= n; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i sa = _mm_and_si128(s, alphaMask);
    // A source with alpha 0 leaves the target as it is under any tint, so the group needs neither
    // a read nor a write of dst.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xffff) continue;  // all transparent
    // Valid for straight sources too, as premultiplying by alpha 255 changes nothing. A tint rules
    // the copy out, because it could alter the colour or make the pixels translucent.
    if (t.none && _mm_movemask_epi8(_mm_cmpeq_epi32(sa, alphaMask)) == 0xffff) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);  // all opaque
      continue;
    }
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    // Widens the bytes to 16-bit lanes, two pixels per register, to make room for the products.
    // Premultiply has to come before the tint, whose multipliers expect premultiplied colour.
    __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    if constexpr (kStraight) {
      slo = premultiply16(slo);
      shi = premultiply16(shi);
    }
    if (!t.none) {
      slo = tint16(slo);
      shi = tint16(shi);
    }
    __m128i lo = blend16(slo, _mm_unpacklo_epi8(d, zero));
    __m128i hi = blend16(shi, _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
#endif
  // Finishes what the groups of four left, for example the last 2 of 10 pixels, or does the whole
  // row in a build without SSE2.
  for (; i < n; ++i) {
    uint32_t p = kStraight ? Premultiply(src[i]) : src[i];
    dst[i] = Over(t.none ? p : ApplyTint(p, t), dst[i]);
  }
}

// Picks the template once per row, so the inner loops don't test the pixel format.
void BlendRow(bool straight, uint32_t* dst, const uint32_t* src, int n, const Tint& t) {
  if (straight)
    BlendRow<true>(dst, src, n, t);
  else
    BlendRow<false>(dst, src, n, t);
}

void SetRow(uint32_t* dst, uint32_t p, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi32(static_cast<int>(p));
  for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
#endif
  for (; i < n; ++i) dst[i] = p;
}

// s must be premultiplied. An opaque colour hides what is below it, so it is stored without
// reading the target.
void FillRow(uint32_t* dst, uint32_t s, int n) {
  if ((s >> 24) == 255) {
    SetRow(dst, s, n);
    return;
  }
  for (int i = 0; i < n; ++i) dst[i] = Over(s, dst[i]);
}

uint32_t ColorToPremultiplied(Color c) { return Premultiply(ToPixel32(c)); }

// Rectangles that don't meet give a width or height of 0, never a negative one, so callers can
// loop over the result without a separate test.
RectInt Intersect(const RectInt& a, const RectInt& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

// Draws go to cur_, which is the screen or a render texture's image, and stay inside clip_.
// DrawTexture and DrawTriangles first get a SourceView from Source, then cut their area to clip_
// and blend row by row or pixel by pixel. Row pointers are not bounds-checked, so each new drawing
// path has to intersect with clip_ before it writes.
class SoftwareBackend final : public RenderBackend {
 public:
  SoftwareBackend(int w, int h) {
    screen_.Resize(w, h);
    cur_ = &screen_;
    clip_ = {0, 0, w, h};
    Screen::SetSize(w, h);
  }
  ~SoftwareBackend() override {
    // Textures may outlive the backend, so their image is freed here and their owner cleared;
    // otherwise they would keep a pointer to a destroyed backend.
    for (Texture* t : textures_) {
      delete static_cast<Image*>(t->gpu_);
      t->gpu_ = nullptr;
      t->gpuOwner_ = nullptr;
    }
  }

  int Width() const override { return screen_.w; }
  int Height() const override { return screen_.h; }
  bool IsHeadless() const override { return true; }

  void BeginFrame(bool clear) override {
    // Brings Screen back to this backend's size if something else has changed it since the last
    // frame.
    if (Screen::Width() != Width() || Screen::Height() != Height()) Screen::SetSize(Width(), Height());
    drawCalls_ = 0;
    // Also resets the clip to the whole screen, so neither a target nor a clip carries over from
    // the last frame.
    SetTarget(nullptr);
    if (clear) SetRow(screen_.px.data(), 0xff000000u, static_cast<int>(screen_.px.size()));
  }
  // The frame stays in memory for reading back until the next BeginFrame.
  void EndFrame() override {}

  bool SetTarget(RenderTexture* target) override {
    if (target) {
      Image* img = ImageOf(*target);
      if (!img) return false;
      cur_ = img;
    } else {
      cur_ = &screen_;
    }
    // target_ and cur_ change together, and the clip is reset because the old one may reach beyond
    // the new target's rows.
    target_ = target;
    clip_ = {0, 0, cur_->w, cur_->h};
    return true;
  }
  RenderTexture* Target() const override { return target_; }
  int TargetWidth() const override { return cur_->w; }
  int TargetHeight() const override { return cur_->h; }

  void SetClip(const RectInt& clip) override {
    RectInt all{0, 0, cur_->w, cur_->h};
    // An empty clip means no clipping. A non-empty one wholly outside the target gives a
    // zero-sized clip_, and nothing is drawn.
    clip_ = clip.Empty() ? all : Intersect(clip, all);
  }

  void Clear(const RectInt& area, Color c) override {
    RectInt r = Intersect(area, clip_);
    uint32_t p = ToPixel32(c);  // written as given, like a blend-less fill
    for (int y = r.y; y < r.y + r.height; ++y) SetRow(cur_->Row(y) + r.x, p, r.width);
    ++drawCalls_;
  }

  void FillRect(const Rect& area, Color c) override {
    RectInt r = Intersect(RoundEdges(area.x, area.y, area.xMax(), area.yMax()), clip_);
    uint32_t p = ColorToPremultiplied(c);
    // Returns before the count, so an invisible fill isn't a draw call.
    if ((p >> 24) == 0) return;
    for (int y = r.y; y < r.y + r.height; ++y) FillRow(cur_->Row(y) + r.x, p, r.width);
    ++drawCalls_;
  }

  void DrawTexture(Texture& tex, const RectInt& srcIn, const Vector2 c[4], Color tint) override {
    if (tint.a <= 0.0f) return;
    SourceView view;
    if (!Source(tex, view)) return;
    const SourceView* img = &view;
    // Keeps every texel lookup inside the picture; a source rectangle wholly outside it draws
    // nothing.
    RectInt src = Intersect(srcIn, {0, 0, img->w, img->h});
    if (src.Empty()) return;
    ++drawCalls_;
    Tint t = MakeTint(tint);
    constexpr float kEps = 0.01f;
    // Corner 0 to 1 runs along the source's width and 0 to 3 along its height. Within a hundredth
    // of a pixel of upright the row-copying path is used; a quarter turn has its width running
    // vertically and goes to DrawAffine.
    if (std::fabs(c[1].y - c[0].y) < kEps && std::fabs(c[3].x - c[0].x) < kEps)
      DrawAxisAligned(*img, src, c, t);
    else
      DrawAffine(*img, src, c, t);
  }

  void DrawTriangles(Texture* tex, const RenderVertex* v, int vertexCount, const int* indices,
                     int indexCount) override {
    SourceView view;
    if (tex && !Source(*tex, view)) return;
    const SourceView* img = tex ? &view : nullptr;
    // Without indices the vertices are taken three by three in order. One or two left over at the
    // end are ignored.
    int count = indices ? indexCount : vertexCount;
    for (int k = 0; k + 2 < count; k += 3) {
      int i0 = indices ? indices[k] : k, i1 = indices ? indices[k + 1] : k + 1, i2 = indices ? indices[k + 2] : k + 2;
      // An index outside the vertex array drops just its own triangle; the others are still drawn.
      if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
      Triangle(img, v[i0], v[i1], v[i2]);
    }
    ++drawCalls_;
  }

  bool ReadPixels(const RectInt& area, std::vector<uint32_t>& out) override {
    RectInt r = Intersect(area, {0, 0, cur_->w, cur_->h});
    // The area must lie wholly inside the current target: it is refused, not cut, and out is left
    // untouched. Asking for x 90, width 20 on a 100-wide target fails.
    if (area.Empty() || !(r == area)) {
      Log::Error("render: read-back rectangle outside the target");
      return false;
    }
    out.resize(static_cast<size_t>(r.width) * r.height);
    for (int y = 0; y < r.height; ++y)
      std::memcpy(out.data() + static_cast<size_t>(y) * r.width, cur_->Row(r.y + y) + r.x,
                  static_cast<size_t>(r.width) * 4);
    return true;
  }

  // Nothing is copied (draws read the texture's pixels); what would have been sent is still counted.
  void Upload(Texture2D& tex) override {
    // Has to come before the flag is read, because taking over a texture marks it for a full
    // upload.
    Own(tex);
    int w = tex.Width(), h = tex.Height();
    RectInt r;
    if (tex.needsFullUpload_) {
      r = {0, 0, w, h};
    } else {
      // The far edges are exclusive, so equal edges mean nothing changed. Dirty x 2..5 and y 0..4
      // count as 3 * 4 = 12 pixels.
      if (tex.dirtyX1_ <= tex.dirtyX0_ || tex.dirtyY1_ <= tex.dirtyY0_) return;
      r = {tex.dirtyX0_, tex.dirtyY0_, tex.dirtyX1_ - tex.dirtyX0_, tex.dirtyY1_ - tex.dirtyY0_};
    }
    tex.uploadedPixels_ += static_cast<int64_t>(r.width) * r.height;
    tex.needsFullUpload_ = false;
    tex.dirtyX0_ = tex.dirtyY0_ = tex.dirtyX1_ = tex.dirtyY1_ = 0;
  }

  void Release(Texture& tex) override {
    if (tex.gpuOwner_ != this) return;
    // Leaves the target before its image is freed; cur_ would otherwise point to deleted memory.
    if (target_ == &tex) SetTarget(nullptr);
    delete static_cast<Image*>(tex.gpu_);
    tex.gpu_ = nullptr;
    tex.gpuOwner_ = nullptr;
    textures_.erase(&tex);
  }

 private:
  // Rounds the edges and not the size, so neighbours that share an edge neither overlap nor leave
  // a gap: 0..10.4 and 10.4..20.6 become 0..10 and 10..21.
  static RectInt RoundEdges(float x0, float y0, float x1, float y1) {
    int a = static_cast<int>(std::lround(x0)), b = static_cast<int>(std::lround(y0));
    int c = static_cast<int>(std::lround(x1)), d = static_cast<int>(std::lround(y1));
    return {a, b, std::max(0, c - a), std::max(0, d - b)};
  }

  // This backend's image of a texture (made empty on first use); none for a CPU texture.
  Image* Own(Texture& tex) {
    if (tex.gpuOwner_ != this) {
      // A texture belongs to one backend at a time, so the former owner frees its data before gpu_
      // is overwritten.
      if (tex.gpuOwner_) tex.gpuOwner_->Release(tex);
      tex.gpu_ = tex.isTarget_ ? new Image() : nullptr;
      tex.gpuOwner_ = this;
      textures_.insert(&tex);
      if (!tex.isTarget_) static_cast<Texture2D&>(tex).needsFullUpload_ = true;
    }
    return static_cast<Image*>(tex.gpu_);
  }

  Image* ImageOf(RenderTexture& rt) {
    Image* img = Own(rt);
    // Covers the first use, when the new image is 0 x 0, as well as a changed size. Either way the
    // target starts out transparent.
    if (img->w != rt.Width() || img->h != rt.Height()) img->Resize(rt.Width(), rt.Height());  // transparent
    return img;
  }

  // What to draw from; false when it is the current target (a target can't draw itself) or has no pixels.
  bool Source(Texture& tex, SourceView& out) {
    if (tex.isTarget_) {
      Image* img = ImageOf(static_cast<RenderTexture&>(tex));
      if (img == cur_) return false;
      out = {img->w, img->h, img->px.data(), false};
    } else {
      auto& t2 = static_cast<Texture2D&>(tex);
      // Clears the dirty area and counts its pixels; the view then reads the texture's own rows,
      // so no copy has to be kept in step.
      Upload(t2);
      out = {t2.Width(), t2.Height(), t2.RawRows(), true};
    }
    return out.w > 0 && out.h > 0;
  }

  void DrawAxisAligned(const SourceView& img, const RectInt& src, const Vector2 c[4], const Tint& t) {
    float xa = std::min(c[0].x, c[1].x), xb = std::max(c[0].x, c[1].x);
    float ya = std::min(c[0].y, c[3].y), yb = std::max(c[0].y, c[3].y);
    RectInt d = RoundEdges(xa, ya, xb, yb);
    // A quad whose opposite edges round to the same pixel line covers nothing, and leaving here
    // also keeps the divisions by d.width and d.height valid.
    if (d.Empty()) return;
    RectInt vis = Intersect(d, clip_);
    if (vis.Empty()) return;
    bool flipX = c[1].x < c[0].x, flipY = c[3].y < c[0].y;
    // At equal width and unflipped, target pixels match texels one to one and whole rows can be
    // blended straight from the source.
    bool unscaledX = d.width == src.width && !flipX;
    if (!unscaledX) {
      xmap_.resize(static_cast<size_t>(vis.width));
      for (int x = 0; x < vis.width; ++x) {
        int dx = vis.x + x - d.x;
        // Samples at the centre of each target pixel. Shrinking 4 texels to 2 pixels picks texels
        // 1 and 3, or 2 and 0 when flipped. dx counts from the unclipped edge d.x, so clipping
        // doesn't shift the picture, and 64 bits keep the product from overflowing.
        int sx = static_cast<int>((static_cast<int64_t>(dx) * 2 + 1) * src.width / (2 * d.width));
        xmap_[static_cast<size_t>(x)] = src.x + (flipX ? src.width - 1 - sx : sx);
      }
      row_.resize(static_cast<size_t>(vis.width));
    }
    for (int y = vis.y; y < vis.y + vis.height; ++y) {
      int dy = y - d.y;
      int sy = static_cast<int>((static_cast<int64_t>(dy) * 2 + 1) * src.height / (2 * d.height));
      const uint32_t* srow = img.Row(src.y + (flipY ? src.height - 1 - sy : sy));
      uint32_t* drow = cur_->Row(y) + vis.x;
      if (unscaledX) {
        BlendRow(img.straight, drow, srow + src.x + (vis.x - d.x), vis.width, t);
      } else {
        // Gathers the chosen texels side by side, because BlendRow needs consecutive pixels. The
        // column map is the same for every row and is built just once.
        for (int x = 0; x < vis.width; ++x) row_[static_cast<size_t>(x)] = srow[xmap_[static_cast<size_t>(x)]];
        BlendRow(img.straight, drow, row_.data(), vis.width, t);
      }
    }
  }

  // A quad that is turned or sheared: each target pixel centre is mapped back to a texel (nearest).
  void DrawAffine(const SourceView& img, const RectInt& src, const Vector2 c[4], const Tint& t) {
    // p = c0 + ex * u + ey * v, with u, v in texels of src.
    Vector2 ex = (c[1] - c[0]) / static_cast<float>(src.width), ey = (c[3] - c[0]) / static_cast<float>(src.height);
    float det = ex.x * ey.y - ex.y * ey.x;
    // A quad squashed to a line has no inverse and covers no area.
    if (std::fabs(det) < 1e-9f) return;
    // Inverse: u = iu . (p - c0), v = iv . (p - c0)
    Vector2 iu{ey.y / det, -ey.x / det}, iv{-ex.y / det, ex.x / det};
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (int k = 1; k < 4; ++k) {
      minX = std::min(minX, c[k].x);
      maxX = std::max(maxX, c[k].x);
      minY = std::min(minY, c[k].y);
      maxY = std::max(maxY, c[k].y);
    }
    // The edges are already whole after floor and ceil, so the rounding only converts them; the
    // box is widened outwards to hold every pixel the quad touches.
    RectInt box = Intersect(RoundEdges(std::floor(minX), std::floor(minY), std::ceil(maxX), std::ceil(maxY)), clip_);
    if (box.Empty()) return;
    row_.resize(static_cast<size_t>(box.width));
    const float W = static_cast<float>(src.width), H = static_cast<float>(src.height);
    for (int y = box.y; y < box.y + box.height; ++y) {
      float py = static_cast<float>(y) + 0.5f - c[0].y;
      // u(x) = u0 + du * x along the row, likewise v; keep the x range where both are inside.
      float px0 = static_cast<float>(box.x) + 0.5f - c[0].x;
      float u0 = iu.x * px0 + iu.y * py, v0 = iv.x * px0 + iv.y * py;
      float du = iu.x, dv = iv.x;
      float lo = 0, hi = static_cast<float>(box.width);
      // Narrows lo..hi to the pixels where s0 + ds * x lies in 0..maxV. When the value hardly
      // changes along the row, the whole row is in or out, and hi = lo - 1 marks it as empty.
      auto limit = [&](float s0, float ds, float maxV) {
        if (std::fabs(ds) < 1e-12f) {
          if (s0 < 0 || s0 >= maxV) hi = lo - 1;
          return;
        }
        float a = (0 - s0) / ds, b = (maxV - s0) / ds;
        if (a > b) std::swap(a, b);
        lo = std::max(lo, a);
        hi = std::min(hi, b);
      };
      limit(u0, du, W);
      limit(v0, dv, H);
      // The small slack stops float rounding from losing a pixel at either end; the exact test
      // below trims what it lets in.
      int x0 = std::max(0, static_cast<int>(std::ceil(lo - 1e-3f)));
      int x1 = std::min(box.width, static_cast<int>(std::ceil(hi + 1e-3f)));
      // Texel coordinates in 16.16 fixed point; linear along the row, so once both ends are inside the
      // texture every pixel between is too.
      auto fx = [](float f) { return static_cast<int64_t>(std::floor(f * 65536.0f)); };
      // Rounding down shifts each coordinate slightly from its float value, so the ends are tested
      // again in fixed point, with the same numbers the loop steps through.
      const int64_t U0 = fx(u0), V0 = fx(v0), DU = fx(du), DV = fx(dv);
      const int64_t maxU = static_cast<int64_t>(src.width) << 16, maxV = static_cast<int64_t>(src.height) << 16;
      auto inside = [&](int x) {
        int64_t u = U0 + DU * x, v = V0 + DV * x;
        return u >= 0 && u < maxU && v >= 0 && v < maxV;
      };
      while (x0 < x1 && !inside(x0)) ++x0;
      while (x1 > x0 && !inside(x1 - 1)) --x1;
      if (x1 <= x0) continue;
      int64_t u = U0 + DU * x0, v = V0 + DV * x0;
      uint32_t* out = row_.data();
      for (int x = x0; x < x1; ++x, u += DU, v += DV)
        *out++ = img.Row(src.y + static_cast<int>(v >> 16))[src.x + static_cast<int>(u >> 16)];
      BlendRow(img.straight, cur_->Row(y) + box.x + x0, row_.data(), x1 - x0, t);
    }
  }

  // One triangle: colours and uv interpolated; nearest texel, multiplied by the colour.
  void Triangle(const SourceView* img, const RenderVertex& a, const RenderVertex& b, const RenderVertex& c) {
    float area = (b.position.x - a.position.x) * (c.position.y - a.position.y) -
                 (b.position.y - a.position.y) * (c.position.x - a.position.x);
    // area is twice the signed area. A degenerate triangle covers nothing and would make inv blow
    // up.
    if (std::fabs(area) < 1e-6f) return;
    float minX = std::min({a.position.x, b.position.x, c.position.x});
    float maxX = std::max({a.position.x, b.position.x, c.position.x});
    float minY = std::min({a.position.y, b.position.y, c.position.y});
    float maxY = std::max({a.position.y, b.position.y, c.position.y});
    RectInt box = Intersect(RoundEdges(std::floor(minX), std::floor(minY), std::ceil(maxX), std::ceil(maxY)), clip_);
    if (box.Empty()) return;
    // With one colour at all corners the tint or fill is worked out once instead of per pixel.
    bool flat = a.color == b.color && b.color == c.color;
    uint32_t flatColor = ColorToPremultiplied(a.color);
    Tint flatTint = MakeTint(a.color);
    // Edge functions, made positive inside. A pixel centre exactly on an edge belongs to only one of
    // the two triangles sharing it (the edge's direction decides), so shared edges are drawn once.
    float sign = area > 0 ? 1.0f : -1.0f;
    float inv = 1.0f / std::fabs(area);
    // sign makes both windings run the same way round. Two triangles on either side of an edge
    // then cross it in opposite directions, and exactly one of them passes this test.
    auto owns = [sign](Vector2 from, Vector2 to) {
      float dx = (to.x - from.x) * sign, dy = (to.y - from.y) * sign;
      return dy > 0 || (dy == 0 && dx < 0);
    };
    bool own0 = owns(b.position, c.position), own1 = owns(c.position, a.position), own2 = owns(a.position, b.position);
    auto edge = [sign](Vector2 p0, Vector2 p1, float px, float py) {
      return sign * ((p0.x - px) * (p1.y - py) - (p0.y - py) * (p1.x - px));
    };
    for (int y = box.y; y < box.y + box.height; ++y) {
      float py = static_cast<float>(y) + 0.5f;
      uint32_t* drow = cur_->Row(y);
      for (int x = box.x; x < box.x + box.width; ++x) {
        float px = static_cast<float>(x) + 0.5f;
        float e0 = edge(b.position, c.position, px, py);
        float e1 = edge(c.position, a.position, px, py);
        float e2 = edge(a.position, b.position, px, py);
        if (e0 < 0 || e1 < 0 || e2 < 0) continue;
        if ((e0 == 0 && !own0) || (e1 == 0 && !own1) || (e2 == 0 && !own2)) continue;
        // Each edge value belongs to the opposite corner, and together they add up to |area|. For
        // (0,0), (4,0), (0,4) at centre (0.5, 0.5) they are 12, 2 and 2 of 16, giving weights
        // 0.75, 0.125 and 0.125.
        float w0 = e0 * inv, w1 = e1 * inv, w2 = e2 * inv;
        uint32_t s;
        if (img) {
          float u = a.uv.x * w0 + b.uv.x * w1 + c.uv.x * w2, v = a.uv.y * w0 + b.uv.y * w1 + c.uv.y * w2;
          // Clamping makes u = 1 read the last column; coordinates outside 0..1 repeat the border
          // texel and don't wrap.
          int tx = std::clamp(static_cast<int>(u * static_cast<float>(img->w)), 0, img->w - 1);
          int ty = std::clamp(static_cast<int>(v * static_cast<float>(img->h)), 0, img->h - 1);
          uint32_t texel = img->Row(ty)[tx];
          if (img->straight) texel = Premultiply(texel);
          s = flat ? ApplyTint(texel, flatTint) : ApplyTint(texel, MakeTint(Blend(a.color, b.color, c.color, w0, w1, w2)));
        } else {
          s = flat ? flatColor : ColorToPremultiplied(Blend(a.color, b.color, c.color, w0, w1, w2));
        }
        drow[x] = Over(s, drow[x]);
      }
    }
  }

  // Mixes straight colours; callers premultiply the result or turn it into a tint afterwards.
  static Color Blend(Color a, Color b, Color c, float w0, float w1, float w2) {
    return {a.r * w0 + b.r * w1 + c.r * w2, a.g * w0 + b.g * w1 + c.g * w2, a.b * w0 + b.b * w1 + c.b * w2,
            a.a * w0 + b.a * w1 + c.a * w2};
  }

  Image screen_;
  // Never null: it points to screen_ or to the image held by target_'s gpu_, which this backend
  // owns.
  Image* cur_;
  RenderTexture* target_ = nullptr;
  RectInt clip_;
  // Textures this backend has taken over. It doesn't own the textures themselves, only the images
  // behind their gpu_.
  std::unordered_set<Texture*> textures_;
  // xmap_ and row_ are scratch space, kept between draws to save allocations; each draw that uses
  // them sizes them first.
  std::vector<int> xmap_;
  std::vector<uint32_t> row_;
};

std::unique_ptr<RenderBackend> CreateHeadlessBackend(int width, int height) {
  // The upper limit also keeps the pixel count, at most 16384 * 16384 = 268435456, within the int
  // that BeginFrame passes to SetRow.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    Log::Error("render: headless screen size must be 1..16384 on each side, got " + std::to_string(width) + "x" +
               std::to_string(height));
    return nullptr;
  }
  return std::make_unique<SoftwareBackend>(width, height);
}

}  // namespace ph
