// Rectangle transforms: anchors on different screens, the node position as the one truth, conversions.
#include "UIFixture.h"
#include "platform/camera/Camera.h"

namespace ph::test {
namespace {

using Rects = UIFixture;

// Screen rectangle covered by a rect transform (overlay canvas: world units are screen pixels).
ph::Rect ScreenRectOf(const RectTransform& rt) {
  Vector3 c[4];
  rt.GetWorldCorners(c);
  return ph::Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
}

void ExpectRect(const ph::Rect& got, const ph::Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.width, want.width, 0.01f) << what;
  EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

TEST_F(Rects, AnchorsOnWideAndSquareScreens) {
  // A 200 x 100 button 20 units in from the top-right corner, and a 100-unit bar along the bottom.
  RectTransform* corner = MakeRect("Corner", nullptr, {-20, -20}, {200, 100}, {1, 1}, {1, 1}, {1, 1});
  RectTransform* bar = MakeRect("Bar", nullptr, {0, 0}, {0, 100}, {0, 0}, {1, 0}, {0.5f, 0});
  struct Case {
    int w, h;
    float match;
    float scale;  // expected scaler factor
    ph::Rect corner, bar;
  } cases[] = {
      // 16:9 at the reference size: one unit per pixel.
      {1920, 1080, 0, 1.0f, {1700, 960, 200, 100}, {0, 0, 1920, 100}},
      // 16:9 half size: everything halves.
      {960, 540, 0.5f, 0.5f, {850, 480, 100, 50}, {0, 0, 960, 50}},
      // 4:3 matching the height: units stay pixels, the canvas is narrower.
      {1440, 1080, 1, 1.0f, {1220, 960, 200, 100}, {0, 0, 1440, 100}},
      // 4:3 matching the width: 0.75 pixels per unit, the canvas is taller (1920 x 1440 units).
      {1440, 1080, 0, 0.75f, {1275, 990, 150, 75}, {0, 0, 1440, 75}},
  };
  for (const Case& c : cases) {
    std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match);
    Screen::SetSize(c.w, c.h);
    scaler->matchWidthOrHeight = c.match;
    world.Step();
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f) << what;
    ExpectRect(ScreenRectOf(*corner), c.corner, what);
    ExpectRect(ScreenRectOf(*bar), c.bar, what);
    EXPECT_EQ(corner->AnchoredPosition(), Vector2(-20, -20)) << what;  // kept through every resize
  }
}

TEST_F(Rects, NodePositionAndAnchoredPositionStayOneTruth) {
  RectTransform* panel = MakeRect("Panel", nullptr, {0, 0}, {800, 400});
  // Anchored to the panel's left edge, pivot in the middle.
  RectTransform* item = MakeRect("Item", panel->GetNode(), {100, 0}, {100, 100}, {0, 0.5f}, {0, 0.5f});
  Node* n = item->GetNode();
  EXPECT_EQ(n->LocalPosition(), Vector3(-300, 0, 0));  // panel's left edge is at -400

  // Moving the node as a world object moves its anchored position.
  n->SetPosition(n->Position() + Vector3(50, 20, 0));
  EXPECT_EQ(item->AnchoredPosition(), Vector2(150, 20));
  // And setting the anchored position moves the node (z is kept).
  n->SetLocalPosition({n->LocalPosition().x, n->LocalPosition().y, -10});
  item->SetAnchoredPosition({0, 0});
  EXPECT_EQ(n->LocalPosition(), Vector3(-400, 0, -10));

  // The parent grows: the item keeps its anchored position, so it follows the left edge.
  panel->SetSizeDelta({1000, 400});
  EXPECT_EQ(item->AnchoredPosition(), Vector2(0, 0));
  EXPECT_EQ(n->LocalPosition(), Vector3(-500, 0, -10));

  // Reparenting keeps the world position; the anchored position is re-read in the new parent.
  Vector3 world0 = n->Position();
  RectTransform* other = MakeRect("Other", nullptr, {300, 200}, {200, 200});
  n->SetParent(other->GetNode());
  EXPECT_EQ(n->Position(), world0);
  EXPECT_EQ(item->AnchoredPosition(), Vector2(n->LocalPosition().x + 100, n->LocalPosition().y));
  // Out of the UI (under a plain node) the anchored position is the local position.
  Node* plain = Node::Create("Plain");
  n->SetParent(plain);
  EXPECT_EQ(item->AnchoredPosition(), Vector2(n->LocalPosition().x, n->LocalPosition().y));
}

TEST_F(Rects, StretchedChildrenAndOffsets) {
  RectTransform* panel = MakeRect("Panel", nullptr, {0, 0}, {400, 200});
  RectTransform* fill = MakeRect("Fill", panel->GetNode(), {0, 0}, {-20, -20}, {0, 0}, {1, 1});
  EXPECT_EQ(fill->GetRect().size(), Vector2(380, 180));
  fill->SetOffsetMin({10, 5});
  fill->SetOffsetMax({-30, -15});
  EXPECT_EQ(fill->GetRect().size(), Vector2(360, 180));
  EXPECT_EQ(fill->OffsetMin(), Vector2(10, 5));
  EXPECT_EQ(fill->OffsetMax(), Vector2(-30, -15));
  panel->SetSizeDelta({600, 300});
  EXPECT_EQ(fill->GetRect().size(), Vector2(560, 280));
  Vector3 c[4];
  fill->GetWorldCorners(c);
  EXPECT_EQ(c[0], Vector3(960 - 300 + 10, 540 - 150 + 5, 0));
  fill->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 50);
  EXPECT_EQ(fill->GetRect().height, 50.0f);
  fill->GetWorldCorners(c);
  EXPECT_NEAR(c[1].y, 540 + 150 - 10, 1e-3f);
}

TEST_F(Rects, ScreenPointsOnOverlayAndCameraCanvases) {
  RectTransform* box = MakeRect("Box", nullptr, {100, 50}, {200, 100});
  Vector2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*box, {1060 + 30, 590 - 10}, local));
  EXPECT_EQ(local, Vector2(30, -10));
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*box, {1150, 630}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*box, {1170, 630}));

  // A camera canvas: the camera sees 10.8 x 19.2 world units and, later, only the right half of the
  // screen. Hit tests follow the viewport.
  Node* camNode = Node::Create("Camera");
  camNode->SetTag("MainCamera");
  camNode->SetPosition({0, 0, -10});
  Camera* cam = camNode->AddComponent<Camera>();
  cam->orthographicSize = 5.4f;
  Node* worldUi = Node::Create("WorldCanvas");
  Canvas* wc = worldUi->AddComponent<Canvas>();
  wc->renderMode = RenderMode::ScreenSpaceCamera;
  wc->worldCamera = cam;
  wc->planeDistance = 10;
  worldUi->AddComponent<CanvasScaler>();
  canvasNode->SetActive(false);  // only the camera canvas now
  RectTransform* button = MakeRect("Target", worldUi, {-480, 0}, {200, 200});
  button->GetNode()->AddComponent<Image>();
  world.Step();
  // 100 canvas units per world unit: the target's centre is at world x -4.8.
  EXPECT_NEAR(button->GetNode()->Position().x, -4.8f, 1e-4f);
  EXPECT_NEAR(button->GetNode()->Position().z, 0.0f, 1e-4f);
  EXPECT_TRUE(EventSystem::IsPointerOverUI({480, 540}));
  EXPECT_FALSE(EventSystem::IsPointerOverUI({700, 540}));

  cam->rect = ph::Rect(0.5f, 0, 0.5f, 1);  // the camera draws on the right half only
  world.Step();
  // The canvas is now 960 x 1080 pixels wide on the right half; the target sits at a quarter of it.
  // With match-width scaling the canvas is 1920 x 2160 units: the target is 100 pixels wide.
  EXPECT_FALSE(EventSystem::IsPointerOverUI({480, 540}));
  EXPECT_TRUE(EventSystem::IsPointerOverUI({960 + 480 * 0.5f, 540}));
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*button, {960 + 240 + 25, 540}, local));
  EXPECT_NEAR(local.x, 50, 1e-3f);
}

}  // namespace
}  // namespace ph::test
