// What a canvas draws and the pointer hits: images, raw images and texts on RectTransforms.
//
// Settings are plain fields, read when the graphic is drawn or laid out (no need to mark anything after
// changing them). A graphic is hit over its whole rectangle when raycastTarget is set, even where it is
// transparent, so an invisible image (alpha 0) is a touch area. A graphic with alpha 0 is not drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/render/Text.h"

namespace ph {

class Canvas;
class RectTransform;
class Selectable;
class Sprite;
class Texture;
class Texture2D;
struct UIPainter;

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  // The node's RectTransform (added with the graphic when missing).
  RectTransform* GetRectTransform() const;
  // The root canvas this graphic is drawn on (null when none is above it).
  Canvas* GetCanvas() const;
  // The colour it is drawn with (colour times the tint of a button using it), before group alpha.
  Color DrawColor(bool groupsInteractable = true) const;

  // Size it would like in layouts along an axis (0 x, 1 y), canvas units; negative: no preference.
  virtual float PreferredSize(int axis) const { return -1.0f; }

  ~Graphic() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Draws in the painter's space with the given alpha factor (canvas groups) already applied to `tint`.
  virtual void Draw(const UIPainter& painter, Color tint) const = 0;
  // True when what layouts read of this graphic (sprite, text) changed since the last call.
  virtual bool PollLayoutInput() { return false; }

 private:
  friend struct UISystem;
  friend class Selectable;
  friend struct CanvasCache;
  Ref<RectTransform> rect_;
  Ref<RectTransform> contentOf_;  // the rectangle this graphic tells layouts about
  Ref<Canvas> canvas_;        // the root canvas it was last registered with
  Ref<Selectable> tintBy_;    // the selectable whose target this is
  // Hit-test cache: screen quad of the rectangle, valid for these versions.
  mutable Vector2 quad_[4];
  mutable Rect quadBounds_;
  mutable uint64_t quadTransform_ = 0, quadRect_ = 0, quadView_ = 0;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };

class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;  // null: a solid rectangle of `color`
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;     // fit the sprite's aspect inside the rectangle
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;         // Filled: 0..1 of the picture shown
  int fillOrigin = 0;              // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top

  // Sizes the rectangle to the sprite at 100 sprite pixels per world unit (canvas units = sprite pixels
  // at quality scale 1).
  void SetNativeSize();
  float PreferredSize(int axis) const override;

 protected:
  void Draw(const UIPainter& painter, Color tint) const override;
  bool PollLayoutInput() override;

 private:
  const Sprite* seenSprite_ = nullptr;
};

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;  // null: a solid rectangle
  Rect uvRect{0, 0, 1, 1};           // part of the texture shown, 0..1, origin bottom left

  void SetNativeSize();  // one canvas unit per texel
  float PreferredSize(int axis) const override;
  // The texture as a CPU texture (what content files name), null when it is another kind.
  std::shared_ptr<Texture2D> GetTexture2D() const;
  void SetTexture2D(std::shared_ptr<Texture2D> t);

 protected:
  void Draw(const UIPainter& painter, Color tint) const override;
};

enum class HorizontalWrapMode { Wrap, Overflow };

// Something that rewrites a text's glyph stream after layout (letter spacing and similar effects).
// Implemented by components on the text's node; enabled ones run in component order.
class MeshModifier {
 public:
  virtual ~MeshModifier() = default;
  // `vertices` holds 6 vertices per character (see render/Text.h), in the text's local units.
  virtual void ModifyMesh(std::vector<TextVertex>& vertices) = 0;
};

class Text : public Graphic {
 public:
  std::string text;
  std::shared_ptr<Font> font;  // null: the default font
  int fontSize = 14;           // canvas units per em
  TextAnchor alignment = TextAnchor::UpperLeft;  // where the block sits in the rectangle; also line alignment
  float lineSpacing = 1.0f;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;

  // Size of the text unwrapped (width) and wrapped at the current width (height), canvas units.
  float PreferredWidth() const;
  float PreferredHeight() const;
  float PreferredSize(int axis) const override { return axis == 0 ? PreferredWidth() : PreferredHeight(); }
  // The glyphs as drawn (after mesh modifiers), in local units; rebuilt when a field changed.
  const TextLayout& Layout() const;
  // Rebuild the glyphs on the next use (a mesh modifier changed its settings).
  void SetVerticesDirty() { ++dirtySerial_; }

 protected:
  void Draw(const UIPainter& painter, Color tint) const override;
  bool PollLayoutInput() override;

 private:
  struct Built {
    std::string text;
    const Font* font = nullptr;
    int fontSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 0;
    HorizontalWrapMode wrap = HorizontalWrapMode::Wrap;
    Vector2 size;
    float raster = 0;
    uint64_t serial = 0;
    bool valid = false;
  };
  // A measurement of the text for layout, remembered for the settings it was made with.
  struct Measured {
    std::string text;
    const Font* font = nullptr;
    int fontSize = 0;
    float lineSpacing = 0;
    float width = 0;  // wrap width, -1 unwrapped
    float value = 0, height = 0;
    bool valid = false;
    bool Matches(const Text& t, float forWidth) const;
  };
  void Rebuild(float raster) const;
  float Measure(Measured& m, float forWidth, bool wrap) const;
  mutable TextLayout layout_;
  mutable Built built_;
  mutable float raster_ = 1.0f;
  mutable Measured width_, height_;
  uint64_t dirtySerial_ = 1;
  std::string seenText_;
  int seenFontSize_ = 0;
};

}  // namespace ph
