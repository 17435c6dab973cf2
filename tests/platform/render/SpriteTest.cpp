// Sprites: SVG rasterization (straight alpha, pivot, scale, caching), tint and alpha, flips, bounds.
#include "RenderFixture.h"

#include <filesystem>

#include "platform/assets/Content.h"
#include "platform/assets/Resources.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Text.h"

namespace ph::test {
namespace {

using Sprites = RenderFixture;

// Each channel is source * alpha + background * (1 - alpha). Half red over blue gives 127.5 for
// red and for blue; quarter green gives 63.75 green and 191.25 blue. The second sprite is centred
// on column 160 + 120 = 280 and starts at column 230, clear of the first one's last column, 209.
TEST_F(Sprites, TintAndAlphaBlendOverTheBackground) {
  camera->backgroundColor = Color::blue();
  AddSprite("Half", {0, 0, 0}, Color(1, 0, 0, 0.5f));
  AddSprite("Quarter green", {1.2f, 0, 0}, Color(0, 1, 0, 0.25f));
  world.Step();
  EXPECT_RGB(Probe(160, 90), 128, 0, 128, 2);
  EXPECT_RGB(Probe(280, 90), 0, 64, 191, 2);
  EXPECT_RGB(Probe(10, 10), 0, 0, 255, 0);
}

// Dividing the premultiplied red by its alpha, 128 / 128, brings back 1.0. Blending that over
// black gives 0.5 * 255, about 128; a texel still premultiplied would be halved a second time, to
// 64.
TEST_F(Sprites, TranslucentSvgIsStraightAlphaOnce) {
  auto half = SpriteFiles::Load(Fixture("half_red.svg"));
  ASSERT_TRUE(half);
  // cairo hands out (128, 0, 0, 128) premultiplied; the texture must hold the straight colour.
  Color texel = half->GetTexture()->GetPixel(50, 50);
  EXPECT_NEAR(texel.r, 1.0f, 0.01f);
  EXPECT_NEAR(texel.a, 0.5f, 0.01f);
  AddSprite("Half", {0, 0, 0}, Color::white(), 0, nullptr, half);
  world.Step();
  EXPECT_RGB(Probe(160, 90), 128, 0, 0, 2);  // not 64: alpha applied once
}

TEST_F(Sprites, SvgIsDrawnIntoPixelsOnlyWhenFirstShown) {
  auto square = SpriteFiles::FromSvg(
      "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'><rect width='40' height='40' "
      "fill='#00ff00'/></svg>",
      "green square", 1);
  ASSERT_TRUE(square);
  EXPECT_EQ(square->PixelSize(), Vector2(40, 40));  // known without drawing
  // Asking for the texture object must not trigger the drawing, otherwise this check would itself
  // create the pixels it looks for.
  EXPECT_FALSE(square->GetTexture()->HasPixels());
  world.Step();
  EXPECT_FALSE(square->GetTexture()->HasPixels());  // loaded but not in the scene
  AddSprite("Square", {0, 0, 0}, Color::white(), 0, nullptr, square);
  world.Step();
  EXPECT_TRUE(square->GetTexture()->HasPixels());
  EXPECT_RGB(Probe(160, 90), 0, 255, 0, 0);
}

// Bounds run from the node's position, less pivot times size, over the full size. With the pivot
// at (0.5, 0) and the node at (1, -0.5), x spans 1 - 0.5 to 1 + 0.5 and y spans -0.5 to -0.5 + 2.
// Flipping y puts the two units below the pivot instead, down to -2.5.
TEST_F(Sprites, SvgSizePivotAndBounds) {
  auto lamp = SpriteFiles::Load(Fixture("lamp.svg"));
  ASSERT_TRUE(lamp);
  EXPECT_EQ(lamp->Name(), "lamp");
  EXPECT_EQ(lamp->PixelSize(), Vector2(100, 200));  // viewBox units at 100 pixels per world unit
  EXPECT_EQ(lamp->WorldSize(), Vector2(1, 2));
  EXPECT_EQ(lamp->Pivot(), Vector2(0.5f, 0));  // data-pivot on the root
  auto* sr = AddSprite("Lamp", {1, -0.5f, 0}, Color::white(), 0, nullptr, lamp);
  Bounds b = sr->bounds();
  EXPECT_EQ(b.min(), Vector3(0.5f, -0.5f, 0));
  EXPECT_EQ(b.max(), Vector3(1.5f, 1.5f, 0));
  sr->flipY = true;  // mirrored about the pivot: hangs down from it
  b = sr->bounds();
  EXPECT_EQ(b.min(), Vector3(0.5f, -2.5f, 0));
  EXPECT_EQ(white->Pivot(), Vector2(0.5f, 0.5f));  // no data-pivot: the centre
}

TEST_F(Sprites, EachSvgIsRasterizedOncePerScale) {
  const std::string path = Fixture("apple.svg");
  // The counter is shared by the whole process, so the test compares differences and not absolute
  // values.
  int before = SpriteFiles::RasterizationCount();
  auto a = SpriteFiles::Load(path);
  int afterFirst = SpriteFiles::RasterizationCount();
  auto b = SpriteFiles::Load(path);
  EXPECT_EQ(a, b);
  // At most one, not exactly one: an earlier load of the same file in this process may already
  // have filled the cache.
  EXPECT_LE(afterFirst - before, 1);
  EXPECT_EQ(SpriteFiles::RasterizationCount(), afterFirst);

  // A high-DPI quality scale rasterizes anew, with more pixels for the same world size.
  Renderer::SetQualityScale(2);
  auto sharp = SpriteFiles::Load(path);
  // The scale is global, so it goes back to 1 straight after the load it is meant for. The sharp
  // sprite keeps its 200 pixels per unit, and twice the pixels at twice the density leave the
  // world size unchanged.
  Renderer::SetQualityScale(1);
  EXPECT_EQ(SpriteFiles::RasterizationCount(), afterFirst + 1);
  EXPECT_EQ(sharp->PixelSize(), a->PixelSize() * 2);
  EXPECT_EQ(sharp->WorldSize(), a->WorldSize());
  EXPECT_FLOAT_EQ(sharp->PixelsPerUnit(), 200);
}

// The resource path is relative to the Resources folder under the root and has no extension:
// Resources/Props/lamp.svg loads as "Props/lamp". A path that matches no file gives an empty
// pointer.
TEST_F(Sprites, LoadedByResourcePathAndCached) {
  namespace fs = std::filesystem;
  fs::path root = TempPath("assets");
  fs::create_directories(root / "Resources" / "Props");
  fs::copy_file(Fixture("lamp.svg"), root / "Resources" / "Props" / "lamp.svg", fs::copy_options::overwrite_existing);
  // The root is global state, so the old one is kept here and put back before the temporary folder
  // is deleted.
  std::string oldRoot = Resources::Root();
  Resources::SetRoot(root.string());
  RegisterRenderAssets();
  auto a = Resources::Load<Sprite>("Props/lamp");
  int count = SpriteFiles::RasterizationCount();
  // With the resource cache emptied, the second load has to go back to the sprite files, which
  // must hand out the same object without drawing it again.
  Resources::ClearCache();
  auto b = Resources::Load<Sprite>("Props/lamp");
  EXPECT_TRUE(a);
  EXPECT_EQ(a, b);  // the sprite cache outlives the resource cache
  EXPECT_EQ(SpriteFiles::RasterizationCount(), count);
  EXPECT_FALSE(Resources::Load<Sprite>("Props/none"));
  Resources::SetRoot(oldRoot);
  fs::remove_all(root);
}

// Follows JSON text to a template, to instantiated nodes, to pixels, so both the parsed fields and
// their effect on the picture are checked. The label hangs down from y -0.7, which is row 160, and
// so stays clear of the row probed below.
TEST_F(Sprites, ContentFilesDescribeRenderers) {
  namespace fs = std::filesystem;
  fs::path root = TempPath("content");
  fs::create_directories(root / "Resources" / "Props");
  fs::copy_file(Fixture("two_tone.svg"), root / "Resources" / "Props" / "tone.svg", fs::copy_options::overwrite_existing);
  std::string oldRoot = Resources::Root();
  Resources::SetRoot(root.string());
  ContentError err;
  auto t = Content::LoadTemplateText(R"({"name": "Shelf", "components": [{"type": "SortingGroup", "fields": {"sortingOrder": 4}}],
    "children": [{"name": "Tone", "position": [0, 0, 0], "components": [{"type": "SpriteRenderer",
      "fields": {"sprite": "Props/tone", "color": [1, 1, 1, 1], "flipX": true, "sortingOrder": 2}}]},
      {"name": "Label", "position": [0, -0.7, 0], "components": [{"type": "TextMesh",
      "fields": {"text": "Hi", "anchor": "UpperCenter", "color": "#00FF00"}}]}]})",
                                     "shelf.template.json", &err);
  ASSERT_TRUE(t) << err.Message();
  Node* shelf = Instantiate(t);
  ASSERT_TRUE(shelf);
  auto* sr = shelf->GetComponentInChildren<SpriteRenderer>();
  ASSERT_TRUE(sr && sr->sprite);
  EXPECT_TRUE(sr->flipX);
  EXPECT_EQ(sr->sortingOrder, 2);
  EXPECT_EQ(shelf->GetComponentInChildren<TextMesh>()->anchor, TextAnchor::UpperCenter);
  world.Step();
  EXPECT_RGB(Probe(130, 90), 0, 0, 255, 1);  // flipped: blue on the left
  ContentError bad;
  // A sprite that cannot be found fails the whole template at load time, and the message names the
  // path so that the content's author can find it.
  EXPECT_FALSE(Content::LoadTemplateText(R"({"name": "X", "components": [{"type": "SpriteRenderer",
    "fields": {"sprite": "Props/none"}}]})", "bad.template.json", &bad));
  EXPECT_NE(bad.Message().find("Props/none"), std::string::npos) << bad.Message();
  Resources::SetRoot(oldRoot);
  fs::remove_all(root);
}

// Columns 130 and 190 lie 30 pixels either side of the centre, one in each half. Probe reads the
// last frame, so the flip shows only after another Step.
TEST_F(Sprites, FlipMirrorsThePicture) {
  auto tone = SpriteFiles::Load(Fixture("two_tone.svg"));  // red left half, blue right half
  ASSERT_TRUE(tone);
  auto* sr = AddSprite("Tone", {0, 0, 0}, Color::white(), 0, nullptr, tone);
  world.Step();
  EXPECT_RGB(Probe(130, 90), 255, 0, 0, 1);
  EXPECT_RGB(Probe(190, 90), 0, 0, 255, 1);
  sr->flipX = true;
  world.Step();
  EXPECT_RGB(Probe(130, 90), 0, 0, 255, 1);
  EXPECT_RGB(Probe(190, 90), 255, 0, 0, 1);
}

TEST_F(Sprites, RotatedAndScaledSpritesFollowTheirNode) {
  auto tone = SpriteFiles::Load(Fixture("two_tone.svg"));
  auto* sr = AddSprite("Tone", {0, 0, 0}, Color::white(), 0, nullptr, tone);
  // A positive z angle turns counterclockwise, which carries the left half to the bottom; rows are
  // counted downwards, so red is at the larger y.
  sr->GetNode()->SetLocalEulerAngles({0, 0, 90});  // red half now at the bottom
  world.Step();
  EXPECT_RGB(Probe(160, 120), 255, 0, 0, 1);
  EXPECT_RGB(Probe(160, 60), 0, 0, 255, 1);
  // The rotation is cleared first, so that the scale below widens the picture across the screen
  // and not up it.
  sr->GetNode()->SetLocalEulerAngles({0, 0, 0});
  sr->GetNode()->SetLocalScale({2, 0.5f, 1});
  world.Step();
  EXPECT_RGB(Probe(70, 90), 255, 0, 0, 1);    // the picture now spans x 60..259
  EXPECT_RGB(Probe(250, 90), 0, 0, 255, 1);
  EXPECT_RGB(Probe(160, 60), 0, 0, 0, 0);     // and rows 65..114 only
}

// Each cause is undone before the next is tried, so every black frame has a single reason. The
// last frame shows that none of them leaves the renderer switched off for good.
TEST_F(Sprites, DisabledOrEmptyRenderersDrawNothing) {
  auto* sr = AddSprite("S", {0, 0, 0}, Color::white());
  sr->SetEnabled(false);
  world.Step();
  EXPECT_RGB(Probe(160, 90), 0, 0, 0, 0);
  sr->SetEnabled(true);
  sr->sprite = nullptr;
  world.Step();
  EXPECT_RGB(Probe(160, 90), 0, 0, 0, 0);
  sr->sprite = white;
  sr->GetNode()->SetActive(false);
  world.Step();
  EXPECT_RGB(Probe(160, 90), 0, 0, 0, 0);
  sr->GetNode()->SetActive(true);
  world.Step();
  EXPECT_RGB(Probe(160, 90), 255, 255, 255, 0);
}

// Needs no screen, because refusal happens at load time and nothing is drawn. The inputs are
// malformed XML, an SVG without width, height or viewBox, a missing file and a .gif extension; for
// the .gif only the empty result is checked.
TEST(SvgFiles, BadInputIsRefusedWithAMessage) {
  LogCapture log;
  EXPECT_FALSE(SpriteFiles::FromSvg("<svg not closed", "broken", 1));
  EXPECT_FALSE(SpriteFiles::FromSvg("<svg xmlns='http://www.w3.org/2000/svg'></svg>", "sizeless", 1));
  EXPECT_FALSE(SpriteFiles::Load(Fixture("missing.svg")));
  EXPECT_FALSE(SpriteFiles::Load(Fixture("white_square.gif")));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "broken"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "sizeless"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "missing.svg"));
}

}  // namespace
}  // namespace ph::test
