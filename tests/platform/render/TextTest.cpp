// Text: the glyph stream's shape, alignment, wrapping, and world text drawn in its colour.
#include "RenderFixture.h"

#include "platform/render/Text.h"

namespace ph::test {
namespace {

TextStyle Style(TextAnchor anchor = TextAnchor::UpperLeft, TextAlignment align = TextAlignment::Left) {
  TextStyle s;
  s.fontSize = 32;
  s.anchor = anchor;
  s.alignment = align;
  s.color = Color::green();
  return s;
}

// Horizontal extent of the ink of character i.
std::pair<float, float> Span(const TextLayout& l, int i) {
  const auto& v = l.Vertices();
  return {v[static_cast<size_t>(i) * 6].position.x, v[static_cast<size_t>(i) * 6 + 1].position.x};
}

TEST(TextLayoutStream, SixVerticesPerCharacterIncludingSpacesAndLineFeeds) {
  ASSERT_TRUE(Font::Default()) << "DejaVu Sans is needed (fonts-dejavu-core)";
  TextLayout l;
  l.Build("Hé y\nö€", Style());  // 2-, 3-byte code points; a space and a line feed
  EXPECT_EQ(l.CharacterCount(), 7);
  EXPECT_EQ(l.Vertices().size(), 42u);
  EXPECT_EQ(l.LineCount(), 2);
  const auto& v = l.Vertices();
  // Quad order: top-left, top-right, bottom-right, bottom-right, bottom-left, top-left.
  EXPECT_EQ(v[0].position, v[5].position);
  EXPECT_EQ(v[2].position, v[3].position);
  EXPECT_GT(v[1].position.x, v[0].position.x);
  EXPECT_GT(v[0].position.y, v[4].position.y);
  EXPECT_EQ(v[0].color, Color::green());
  // The space (index 2) and the line feed (index 4) are empty quads.
  EXPECT_EQ(v[12].position, v[14].position);
  EXPECT_EQ(v[24].position, v[26].position);
  // The second line is below the first.
  EXPECT_LT(v[30].position.y, v[0].position.y - 20);
  // Bad UTF-8 becomes one replacement character per bad byte.
  l.Build("a\xff" "b", Style());
  EXPECT_EQ(l.CharacterCount(), 3);
}

TEST(TextLayoutStream, AnchorAndAlignmentPlaceTheLines) {
  TextLayout l;
  l.Build("WWWW\nW", Style(TextAnchor::MiddleCenter, TextAlignment::Center));
  Rect e = l.Extents();
  EXPECT_NEAR(e.center().x, 0, 0.5f);
  EXPECT_NEAR(e.center().y, 0, 0.5f);
  // The short line is centred under the long one.
  float longMid = (Span(l, 0).first + Span(l, 3).second) / 2, shortMid = (Span(l, 5).first + Span(l, 5).second) / 2;
  EXPECT_NEAR(longMid, shortMid, 1.5f);

  l.Build("WWWW\nW", Style(TextAnchor::UpperRight, TextAlignment::Right));
  EXPECT_NEAR(l.Extents().xMax(), 0, 0.01f);
  EXPECT_NEAR(l.Extents().yMax(), 0, 0.01f);
  EXPECT_NEAR(Span(l, 3).second, Span(l, 5).second, 1.5f);  // right edges line up

  // In a box: lower left sits in the box's corner.
  l.Build("W", Style(TextAnchor::LowerLeft), Rect(100, 50, 300, 200));
  EXPECT_NEAR(l.Extents().x, 100, 0.01f);
  EXPECT_NEAR(l.Extents().y, 50, 0.01f);
}

TEST(TextLayoutStream, ArabicJoinsItsLettersAndRunsRightToLeft) {
  TextLayout l;
  // "salaam": seen, lam, alef, meem; lam and alef join into one ligature
  l.Build("\u0633\u0644\u0627\u0645", Style());
  ASSERT_EQ(l.CharacterCount(), 4);
  const auto& v = l.Vertices();
  auto uv = [&](int i) { return v[static_cast<size_t>(i) * 6].uv; };
  auto mid = [&](int i) { return (Span(l, i).first + Span(l, i).second) / 2; };
  EXPECT_GT(mid(0), mid(2));  // the first letter is the rightmost
  EXPECT_GT(mid(2), mid(3));
  EXPECT_EQ(v[6].position, v[8].position);  // the lam is drawn by the ligature on the alef
  // an initial seen is not the seen standing alone
  TextLayout alone;
  alone.Build("\u0633", Style());
  EXPECT_NE(alone.Vertices()[0].uv, uv(0));

  // Latin and digits inside Arabic keep their own left-to-right order
  l.Build("\u0645 ab 12", Style());
  ASSERT_EQ(l.CharacterCount(), 7);
  EXPECT_LT(Span(l, 2).second, Span(l, 3).first + 0.5f);
  EXPECT_LT(Span(l, 5).second, Span(l, 6).first + 0.5f);
  EXPECT_GT(Span(l, 0).first, Span(l, 6).second);  // the Arabic word still leads on the right

  // Latin text is laid out as before
  l.Build("ab", Style());
  EXPECT_LT(Span(l, 0).second, Span(l, 1).first + 0.5f);
}

TEST(TextLayoutStream, WrapsWordsAtTheBoxWidth) {
  TextStyle s = Style();
  s.wrap = true;
  TextLayout one;
  one.Build("one two three four", s);  // no box: no wrapping
  EXPECT_EQ(one.LineCount(), 1);
  float width = one.Extents().width;
  TextLayout l;
  l.Build("one two three four", s, Rect(0, 0, width * 0.6f, 0));
  EXPECT_EQ(l.LineCount(), 2);
  EXPECT_LE(l.Extents().width, width * 0.6f);
  EXPECT_EQ(l.CharacterCount(), 18);  // wrapping adds no characters
  // A word longer than the line is broken inside it rather than overflowing.
  l.Build("abcdefghijklmnopqrstuvwxyz", s, Rect(0, 0, 100, 0));
  EXPECT_GT(l.LineCount(), 2);
  EXPECT_LE(l.Extents().width, 100.0f);
}

using WorldText = RenderFixture;

TEST_F(WorldText, TextMeshDrawsInItsColour) {
  Node* n = Node::Create("Label");
  auto* t = n->AddComponent<TextMesh>();
  t->text = "█";  // a full block: solid ink in the middle
  t->fontSize = 80;
  t->color = Color::green();
  world.Step();
  EXPECT_RGB(Probe(160, 90), 0, 255, 0, 2);
  Bounds b = t->bounds();
  EXPECT_NEAR(b.center.x, 0, 0.05f);  // anchored middle centre on its node

  t->color = Color(1, 0, 0, 1);
  t->text = "██";
  world.Step();
  EXPECT_RGB(Probe(160, 90), 255, 0, 0, 2);
  EXPECT_GT(t->bounds().size().x, b.size().x * 1.5f);
}

TEST_F(WorldText, GlyphStreamDrawsOnScreenAfterAnEffectMovesIt) {
  TextLayout l;
  TextStyle s = Style();
  s.color = Color::white();
  l.Build("██", s);
  // Letter spacing: push the second character right by 40 units.
  for (int k = 6; k < 12; ++k) l.MutableVertices()[static_cast<size_t>(k)].position.x += 40;
  Matrix4 toScreen = Matrix4::TRS({20, 150, 0}, Quaternion::identity(), Vector3::one());
  auto id = Renderer::AddOverlay([&](ScreenDraw& d) {
    d.DrawGlyphs(*l.GetFont(), l.PixelSize(), l.Vertices().data(), static_cast<int>(l.Vertices().size()), toScreen,
                 Color::blue());
  });
  world.Step();
  Renderer::RemoveOverlay(id);
  auto [a0, a1] = Span(l, 0);
  auto [b0, b1] = Span(l, 1);
  int row = 180 - 150 + 10;  // a little below the top of the line
  EXPECT_RGB(Probe(static_cast<int>(20 + (a0 + a1) / 2), row), 0, 0, 255, 2);
  EXPECT_RGB(Probe(static_cast<int>(20 + (b0 + b1) / 2), row), 0, 0, 255, 2);
  EXPECT_RGB(Probe(static_cast<int>(20 + a1 + 10), row), 0, 0, 0, 0);  // the gap the spacing opened
}

}  // namespace
}  // namespace ph::test
