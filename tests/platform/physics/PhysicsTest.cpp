// Collider queries on real trees: camera rays, 2D rays down, points and bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

using namespace ph;

namespace {

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(1920, 1080);
    Node* n = Node::Create("Cam");
    n->SetTag("MainCamera");
    n->SetPosition({0, 0, -20});
    cam = n->AddComponent<Camera>();
    cam->orthographicSize = 5;
  }
  // Screen pixel of a world point for the camera above (108 pixels per unit).
  static Vector2 Px(float x, float y) { return {960 + x * 108, 540 + y * 108}; }

  BoxCollider* Box(const char* name, Vector3 pos, Vector3 size = {1, 1, 1}, Node* parent = nullptr) {
    Node* n = Node::Create(name, parent);
    n->SetPosition(pos);
    auto* b = n->AddComponent<BoxCollider>();
    b->size = size;
    return b;
  }
  BoxCollider2D* Box2D(const char* name, Vector3 pos, Vector2 size) {
    Node* n = Node::Create(name);
    n->SetPosition(pos);
    auto* b = n->AddComponent<BoxCollider2D>();
    b->size = size;
    return b;
  }
  static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.node()->Name());
    return out;
  }
  static std::vector<std::string> Names(const std::vector<RaycastHit2D>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.node()->Name());
    return out;
  }

  World world;
  Camera* cam = nullptr;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(PhysicsTest, CameraRayHitsNearestFirstWithinNearAndFarPlanes) {
  // Deep boxes the way props carry them: lower props sit nearer the camera.
  Box("back", {0, 0, 3}, {1, 1, 2});
  Box("front", {0, 0, -3}, {1, 1, 2});
  Box("middle", {0, 0, 0}, {1, 1, 2});
  Box("aside", {3, 0, -5}, {1, 1, 2});

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(*cam, Px(0, 0), hit));
  EXPECT_EQ(hit.node()->Name(), "front");
  // From the near plane at z -19.7 to the front face at -4.
  EXPECT_NEAR(hit.distance, 15.7f, 1e-4f);
  EXPECT_NEAR(hit.point.z, -4, 1e-4f);

  auto all = Physics::RaycastAll(cam->ScreenPointToRay(Px(0.2f, -0.3f)));
  EXPECT_EQ(Names(all), (Strings{"front", "middle", "back"}));
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].distance, all[i].distance);

  // The far plane cuts off what lies beyond it; a box reaching into range still counts.
  cam->farClipPlane = 18.0f;  // up to z -2
  ASSERT_TRUE(Physics::Raycast(*cam, Px(0, 0), hit));
  EXPECT_EQ(hit.node()->Name(), "front");
  cam->farClipPlane = 15.0f;  // up to z -5: nothing
  EXPECT_FALSE(Physics::Raycast(*cam, Px(0, 0), hit));

  // Parked at z 50 (leaving the rooms), the camera hits nothing behind it.
  cam->farClipPlane = 1000;
  cam->GetNode()->SetPosition({0, 0, 50});
  EXPECT_FALSE(Physics::Raycast(*cam, Px(0, 0), hit));

  // A box the near plane cuts through is hit at distance 0, before one fully in front.
  cam->GetNode()->SetPosition({0, 0, -3.5f});
  ASSERT_TRUE(Physics::Raycast(*cam, Px(0, 0), hit));
  EXPECT_EQ(hit.node()->Name(), "front");
  EXPECT_EQ(hit.distance, 0);
  EXPECT_EQ(Names(Physics::RaycastAll(cam->ScreenPointToRay(Px(0, 0)), 1000)), (Strings{"front", "middle", "back"}));
}

TEST_F(PhysicsTest, UnusableCollidersAreNotHit) {
  BoxCollider* front = Box("front", {0, 0, -3});
  Box("back", {0, 0, 3});
  RaycastHit hit;
  auto first = [&] { return Physics::Raycast(*cam, Px(0, 0), hit) ? hit.node()->Name() : std::string("none"); };
  ASSERT_EQ(first(), "front");

  front->SetEnabled(false);
  EXPECT_EQ(first(), "back");
  front->SetEnabled(true);
  EXPECT_EQ(first(), "front");

  front->GetNode()->SetActive(false);
  EXPECT_EQ(first(), "back");
  front->GetNode()->SetActive(true);

  front->GetNode()->SetLayer(kIgnoreRaycastLayer);
  EXPECT_EQ(first(), "back");
  front->GetNode()->SetLayer(5);
  cam->cullingMask = ~(1u << 5);  // the camera doesn't see layer 5
  EXPECT_EQ(first(), "back");
  EXPECT_TRUE(Physics::Raycast(cam->ScreenPointToRay(Px(0, 0)), hit));  // a plain ray does
  EXPECT_EQ(hit.node()->Name(), "front");
  cam->cullingMask = kAllLayers;

  Destroy(front->GetNode());
  EXPECT_EQ(first(), "back");  // already out before the end of the frame
  world.Step();
  EXPECT_EQ(first(), "back");
  EXPECT_EQ(Collider::Active().size(), 1u);
}

TEST_F(PhysicsTest, RotatedAndScaledBoxesHitAndBoundTheirShape) {
  // A 2 x 1 box turned 90 degrees under a parent that doubles x.
  Node* parent = Node::Create("parent");
  parent->SetLocalScale({2, 1, 1});
  BoxCollider* box = Box("turned", {0, 0, 0}, {2, 1, 1}, parent);
  box->center = {0.5f, 0, 0};
  box->GetNode()->SetLocalEulerAngles({0, 0, 90});
  Bounds b = box->Bounds();
  // Local centre (0.5, 0) turns to (0, 0.5); the turned box is 1 wide and 2 tall, and the parent
  // stretches x after the turn, so the world box is 2 x 2.
  EXPECT_NEAR(b.center.x, 0, 1e-4f);
  EXPECT_NEAR(b.center.y, 0.5f, 1e-4f);
  EXPECT_NEAR(b.size().x, 2, 1e-4f);
  EXPECT_NEAR(b.size().y, 2, 1e-4f);
  EXPECT_NEAR(b.size().z, 1, 1e-4f);

  // A diamond: a unit box turned 45 degrees. Its bounds are the square around it, its hits the diamond.
  BoxCollider* diamond = Box("diamond", {5, 0, 0});
  diamond->GetNode()->SetEulerAngles({0, 0, 45});
  Bounds d = diamond->Bounds();
  EXPECT_NEAR(d.extents.x, std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(d.extents.y, std::sqrt(0.5f), 1e-4f);
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(*cam, Px(5.6f, 0), hit));
  EXPECT_FALSE(Physics::Raycast(*cam, Px(5.6f, 0.6f), hit));  // inside the bounds, outside the diamond

  // Moving the parent moves what the ray hits.
  parent->SetPosition({-3, 0, 0});
  ASSERT_TRUE(Physics::Raycast(*cam, Px(-3, 1.4f), hit));
  EXPECT_EQ(hit.collider, box);
  EXPECT_FALSE(Physics::Raycast(*cam, Px(0, 1.4f), hit));

  // A zero scale leaves nothing to hit.
  parent->SetLocalScale({0, 1, 1});
  EXPECT_FALSE(Physics::Raycast(*cam, Px(-3, 0.5f), hit));
}

TEST_F(PhysicsTest, BoundsOverlapAndContainmentIncludeEdges) {
  BoxCollider* a = Box("a", {0, 0, 0}, {2, 2, 2});
  BoxCollider* touching = Box("touching", {2, 0, 0}, {2, 2, 2});
  BoxCollider* apart = Box("apart", {2.01f, 0, 0}, {2, 2, 2});
  EXPECT_TRUE(Physics::BoundsOverlap(*a, *touching));
  EXPECT_FALSE(Physics::BoundsOverlap(*a, *apart));

  // A 2D collider's bounds are flat at its node's z: a door contains a point only at its own z.
  BoxCollider2D* door = Box2D("door", {4, 0, 7.5f}, {2, 4});
  Bounds db = door->Bounds();
  EXPECT_EQ(db.size().z, 0);
  EXPECT_EQ(db.center.z, 7.5f);
  EXPECT_TRUE(Physics::BoundsContain(*door, {5, 2, door->GetNode()->Position().z}));  // corner
  EXPECT_FALSE(Physics::BoundsContain(*door, {5, 2, 0}));
  EXPECT_TRUE(Physics::BoundsOverlap(*door, *Box("deep", {4, 0, 7}, {1, 1, 2})));
}

TEST_F(PhysicsTest, RayDownListsEveryHitNearestFirstWithInsideHitsAtZero) {
  Box2D("table", {0, 0, 0}, {6, 2});         // y -1 .. 1: the ray starts inside
  Box2D("plate", {0, 3, 0}, {1, 0.2f});      // above the origin: never hit
  Box2D("floorMat", {0, -5, 0}, {4, 1});     // top at -4.5
  Box2D("shelf", {0.5f, -2, 0}, {2, 0.5f});  // top at -1.75
  Box2D("aside", {5, -2, 0}, {1, 1});

  auto hits = Physics2D::RaycastDown({0, 0.5f});
  ASSERT_EQ(Names(hits), (Strings{"table", "shelf", "floorMat"}));
  EXPECT_EQ(hits[0].distance, 0);
  EXPECT_NEAR(hits[1].distance, 2.25f, 1e-5f);
  EXPECT_NEAR(hits[2].distance, 5.0f, 1e-5f);
  EXPECT_NEAR(hits[2].point.y, -4.5f, 1e-5f);

  EXPECT_EQ(Names(Physics2D::RaycastDown({0, 0.5f}, 3)), (Strings{"table", "shelf"}));
  RaycastHit2D first = Physics2D::Raycast({5, 10}, {0, -3});  // any length of direction
  ASSERT_TRUE(first);
  EXPECT_EQ(first.node()->Name(), "aside");
  EXPECT_NEAR(first.distance, 11.5f, 1e-5f);
  EXPECT_FALSE(Physics2D::Raycast({9, 10}, {0, -1}));
}

TEST_F(PhysicsTest, PolygonPointTestFollowsConcaveOutlineAndTransform) {
  // A U: two arms with a notch between them, x 0..3, y 0..3, notch x 1..2 above y 1.
  Node* n = Node::Create("u");
  auto* u = n->AddComponent<PolygonCollider2D>();
  u->points = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
  struct Case {
    Vector2 p;
    bool inside;
  } cases[] = {
      {{0.5f, 2.5f}, true},   // left arm
      {{2.5f, 2.5f}, true},   // right arm
      {{1.5f, 0.5f}, true},   // base
      {{1.5f, 2}, false},     // in the notch
      {{1.5f, 1}, true},      // on the notch floor (edges count)
      {{-0.1f, 1}, false},
      {{3, 3}, true},         // a corner
      {{1.5f, 3.5f}, false},  // above the notch
  };
  for (auto& c : cases) EXPECT_EQ(u->OverlapPoint(c.p), c.inside) << c.p.x << "," << c.p.y;

  // Ray down into the notch enters at its floor; starting in an arm it is inside at once.
  float d = -1;
  ASSERT_TRUE(u->Raycast({1.5f, 5}, {0, -1}, kInfinity, d));
  EXPECT_NEAR(d, 4, 1e-5f);
  ASSERT_TRUE(u->Raycast({0.5f, 2}, {0, -1}, kInfinity, d));
  EXPECT_EQ(d, 0);
  EXPECT_FALSE(u->Raycast({1.5f, 5}, {0, -1}, 3.9f, d));

  // Offset, scale, rotation and position all apply: turned 180 degrees and doubled, the U opens downwards.
  u->offset = {-1.5f, -1.5f};  // centred on the node
  n->SetLocalScale({2, 2, 1});
  n->SetEulerAngles({0, 0, 180});
  n->SetPosition({10, 0, 4});
  EXPECT_TRUE(u->OverlapPoint({10, 2.5f}));    // the base, now on top
  EXPECT_FALSE(u->OverlapPoint({10, -1.5f}));  // the notch, now below
  EXPECT_TRUE(u->OverlapPoint({12, -2.5f}));   // an arm
  Bounds b = u->Bounds();
  EXPECT_NEAR(b.size().x, 6, 1e-4f);
  EXPECT_NEAR(b.center.x, 10, 1e-4f);
  EXPECT_EQ(b.center.z, 4);
  EXPECT_EQ(Physics2D::OverlapPoint({10, 2.5f}), u);
  EXPECT_EQ(Physics2D::OverlapPoint({10, -1.5f}), nullptr);
}

namespace {
// A shape only another module knows (like a vector layer): a circle, through the generic ray.
class Circle2D : public Collider2D {
 public:
  float radius = 1;
  ph::Bounds Bounds() const override {
    Vector3 p = GetNode()->Position();
    return ph::Bounds(p, {2 * radius, 2 * radius, 0});
  }
  bool OverlapPoint(Vector2 w) const override { return (w - GetNode()->Position().xy()).SqrMagnitude() <= radius * radius; }
};
}  // namespace

TEST_F(PhysicsTest, OtherModulesShapesJoinTwoDQueries) {
  Node* n = Node::Create("ball");
  n->SetPosition({0, 0, -2});
  n->AddComponent<Circle2D>();
  Box2D("below", {0, -3, 0}, {4, 1});

  auto hits = Physics2D::RaycastDown({0.5f, 4});
  ASSERT_EQ(Names(hits), (Strings{"ball", "below"}));
  // Enters at y = sqrt(1 - 0.25); sampled to within the step.
  EXPECT_NEAR(hits[0].distance, 4 - std::sqrt(0.75f), 0.006f);
  EXPECT_EQ(Physics2D::OverlapPointAll({0, 0.9f}).size(), 1u);
  // Far from the origin a float step of 0.005 no longer moves t; the sampling must still end and hit.
  auto far = Physics2D::RaycastDown({0, 1e6f});
  ASSERT_EQ(Names(far), (Strings{"ball", "below"}));
  EXPECT_NEAR(far[0].distance, 1e6f - 1, 0.1f);
  EXPECT_TRUE(Physics2D::RaycastDown({std::nanf(""), 0}).empty());

  // Picking through the camera: the 2D shape at z -2 is in front of a box at z 0.
  Box("box", {0, 0, 0}, {1, 1, 1});
  auto picks = Physics::PickAll(*cam, Px(0, 0));
  ASSERT_EQ(picks.size(), 2u);
  EXPECT_EQ(picks[0].node()->Name(), "ball");
  EXPECT_EQ(picks[1].node()->Name(), "box");
  EXPECT_NEAR(picks[0].distance, 17.7f, 1e-4f);
  EXPECT_NEAR(picks[0].point.z, -2, 1e-4f);
  n->SetPosition({0, 0, 2});
  EXPECT_EQ(Physics::PickAll(*cam, Px(0, 0))[0].node()->Name(), "box");
}
