// Vector layers: the exact shape of an asset (a point in a concave shape's notch misses), tinting
// without a new raster, and drawing order.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "platform/anim/VectorLayer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace ph::test {
namespace {

using VectorLayerTest = AnimTest;

TEST_F(VectorLayerTest, TheShapeIsTheDrawnPixelsNotTheBox) {
  // notch.svg: a "C", a 1x1 unit square with the notch x in [-0.1, 0.5], y in [-0.2, 0.2] cut out.
  auto notch = Resources::Load<VectorAsset>("Anim/notch");
  ASSERT_TRUE(notch);
  EXPECT_EQ(notch->WorldSize(), Vector2(1, 1));
  struct Case {
    const char* what;
    Vector2 local;
    bool inside;
  };
  const Case cases[] = {
      {"centre: in the notch", {0, 0}, false},
      {"notch near its open side", {0.45f, 0.1f}, false},
      {"left bar", {-0.3f, 0}, true},
      {"top arm", {0.3f, 0.35f}, true},
      {"bottom arm", {0.3f, -0.35f}, true},
      {"just left of the notch", {-0.11f, 0}, true},
      {"just inside the notch", {-0.09f, 0.19f}, false},
      {"outside the document", {0.6f, 0}, false},
      {"far away", {1e9f, -1e9f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(notch->ContainsLocal(c.local), c.inside);
  }
  Rect r;
  ASSERT_TRUE(notch->ShapeRect(r));
  EXPECT_EQ(r, Rect::MinMax(-0.5f, -0.5f, 0.5f, 0.5f));

  auto dot = Resources::Load<VectorAsset>("Anim/dot");  // a 30x30 px square at (60, 10) of 100x100
  ASSERT_TRUE(dot && dot->ShapeRect(r));
  EXPECT_EQ(r, Rect::MinMax(0.1f, 0.1f, 0.4f, 0.4f));
  EXPECT_TRUE(dot->ContainsLocal({0.25f, 0.25f}));
  EXPECT_FALSE(dot->ContainsLocal({-0.25f, 0.25f}));

  auto empty = VectorAsset::FromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)", "empty");
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->ShapeRect(r));
  EXPECT_FALSE(empty->ContainsLocal({0, 0}));
}

TEST_F(VectorLayerTest, TintChangesDrawWithoutRasterizingAgain) {
  UseScreen();
  auto asset = Resources::Load<VectorAsset>("Anim/notch");
  ASSERT_TRUE(asset);
  Node* n = Node::Create("Region");
  auto* vr = n->AddComponent<VectorRenderer>();
  vr->asset = asset;
  vr->color = Color::green();
  Node* other = Node::Create("Other");
  auto* twin = other->AddComponent<VectorRenderer>();  // a second layer of the same asset
  twin->asset = asset;
  other->SetPosition({5, 0, 0});
  const int before = VectorAsset::RasterizationCount();
  world.Step();
  EXPECT_EQ(Pixel(130, 90), 0x00ff00u);  // left bar, white times the tint
  EXPECT_EQ(Pixel(160, 90), 0x000000u);  // the notch shows what is behind
  const Color tints[] = {Color::red(), Color(0.2f, 0.4f, 0.6f), Color::white()};
  for (Color c : tints) {
    vr->color = c;
    world.Step();
  }
  EXPECT_EQ(Pixel(130, 90), 0xffffffu);
  vr->color = Color::red();
  world.Step();
  EXPECT_EQ(Pixel(130, 90), 0xff0000u);
  EXPECT_EQ(VectorAsset::RasterizationCount(), before);
  EXPECT_EQ(asset->Picture(), twin->asset->Picture());  // one raster shared by both layers
  Resources::Load<VectorAsset>("Anim/notch");             // cached: no new raster either
  EXPECT_EQ(VectorAsset::RasterizationCount(), before);

  // Sorting: a sprite with a higher order covers the layer, a lower one goes under.
  Node* s = Node::Create("Sprite");
  auto* sr = s->AddComponent<SpriteRenderer>();
  sr->sprite = Resources::Load<Sprite>("Anim/blue");
  s->SetPosition({-0.3f, 0, 0});
  sr->sortingOrder = 1;
  world.Step();
  EXPECT_EQ(Pixel(130, 90), 0x0000ffu);
  vr->sortingOrder = 2;
  world.Step();
  EXPECT_EQ(Pixel(130, 90), 0xff0000u);
}

TEST_F(VectorLayerTest, UnreadableSvgIsRefused) {
  EXPECT_FALSE(VectorAsset::FromSvg("<svg", "broken"));
  EXPECT_FALSE(Resources::Load<VectorAsset>("Anim/missing"));
}

}  // namespace
}  // namespace ph::test
