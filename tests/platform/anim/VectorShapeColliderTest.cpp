// The vector shape collider through the 2D collider registry: a point in a concave shape's notch
// misses under any node transform, bounds hug the drawn pixels, rays and point queries see it.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "platform/anim/VectorShapeCollider.h"
#include "platform/physics/Physics.h"

namespace ph::test {
namespace {

class VectorShapeColliderTest : public AnimTest {
 protected:
  // The "C" of notch.svg: a 1x1 unit square with the notch x in [-0.1, 0.5], y in [-0.2, 0.2] cut out.
  VectorShapeCollider* MakeNotch(Vector3 at, float rotation = 0, float scale = 1) {
    Node* n = Node::Create("Region");
    n->SetPosition(at);
    n->SetLocalEulerAngles({0, 0, rotation});
    n->SetLocalScale({scale, scale, 1});
    auto* vr = n->AddComponent<VectorRenderer>();
    vr->asset = Resources::Load<VectorAsset>("Anim/notch");
    EXPECT_TRUE(vr->asset);
    return n->AddComponent<VectorShapeCollider>();
  }
};

TEST_F(VectorShapeColliderTest, APointInTheNotchMissesThoughItIsInsideTheBox) {
  struct Case {
    const char* what;
    float rotation, scale;
    Vector2 local;  // before the node's transform
    bool hit;
  };
  const Case cases[] = {
      {"centre: in the notch", 0, 1, {0, 0}, false},
      {"left bar", 0, 1, {-0.3f, 0}, true},
      {"outside the picture", 0, 1, {0.6f, 0}, false},
      {"turned and scaled: centre still in the notch", 90, 2, {0, 0}, false},
      {"turned and scaled: left bar", 90, 2, {-0.3f, 0}, true},
      {"turned and scaled: top arm", 90, 2, {0.3f, 0.35f}, true},
      {"turned and scaled: notch", 90, 2, {0.3f, 0.1f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VectorShapeCollider* col = MakeNotch({1, 0.5f, 0}, c.rotation, c.scale);
    Vector3 w = col->GetNode()->TransformPoint({c.local.x, c.local.y, 0});
    EXPECT_EQ(col->OverlapPoint({w.x, w.y}), c.hit);
    EXPECT_TRUE(col->Bounds().Contains({w.x, w.y, 0}) || !c.hit);
    EXPECT_EQ(Physics2D::OverlapPoint({w.x, w.y}) == col, c.hit);
    DestroyImmediate(col->GetNode());
  }
}

TEST_F(VectorShapeColliderTest, QueriesSeeTheShapeOnlyWhileEnabled) {
  VectorShapeCollider* col = MakeNotch({1, 0.5f, 0});
  // Straight down through the notch at x 1.3: the top arm is reached at its top edge, y 1.0.
  auto hits = Physics2D::RaycastDown({1.3f, 2});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].distance, 1.0f, 0.011f);
  // Starting in the notch, the ray meets the bottom arm (top edge at y 0.3).
  hits = Physics2D::RaycastDown({1.3f, 0.5f});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].distance, 0.2f, 0.011f);
  col->SetEnabled(false);
  EXPECT_FALSE(Physics2D::OverlapPoint({0.7f, 0.5f}));
  col->SetEnabled(true);
  EXPECT_EQ(Physics2D::OverlapPoint({0.7f, 0.5f}), col);
}

TEST_F(VectorShapeColliderTest, BoundsHugTheDrawnPixels) {
  Node* n = Node::Create("Dot");
  n->SetPosition({2, 0, 3});
  n->SetLocalScale({2, 2, 1});
  auto* vr = n->AddComponent<VectorRenderer>();
  vr->asset = Resources::Load<VectorAsset>("Anim/dot");  // a 30x30 px square at (60, 10) of 100x100
  auto* col = n->AddComponent<VectorShapeCollider>();
  Bounds b = col->Bounds();
  EXPECT_EQ(b.min(), Vector3(2.2f, 0.2f, 3));
  EXPECT_EQ(b.max(), Vector3(2.8f, 0.8f, 3));
  EXPECT_EQ(vr->bounds().min(), Vector3(1, -1, 3));  // the renderer covers the whole document
  EXPECT_TRUE(col->OverlapPoint({2.5f, 0.5f}));
  EXPECT_FALSE(col->OverlapPoint({2.1f, 0.5f}));

  // A collider given its own asset does not need a renderer; one with neither hits nothing.
  Node* bare = Node::Create("Bare");
  auto* own = bare->AddComponent<VectorShapeCollider>();
  EXPECT_FALSE(own->OverlapPoint({0, 0}));
  own->asset = vr->asset;
  EXPECT_TRUE(own->OverlapPoint({0.25f, 0.25f}));
}

}  // namespace
}  // namespace ph::test
