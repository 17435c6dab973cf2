// The character tray's shape: a camera canvas with a horizontal scroll view whose row holds
// characters that are UI rectangles and world objects at once.
#include "UIFixture.h"
#include "platform/camera/Camera.h"

namespace ph::test {
namespace {

class Tray : public UIFixture {
 protected:
  Tray() {
    canvasNode->SetActive(false);
    Node* camNode = Node::Create("Main Camera");
    camNode->SetTag("MainCamera");
    camNode->SetPosition({0, 0, -10});
    cam = camNode->AddComponent<Camera>();
    cam->orthographicSize = 5.4f;  // 100 canvas units per world unit on a 1080-pixel screen
    Node* ui = Node::Create("BanShi", camNode);
    Canvas* c = ui->AddComponent<Canvas>();
    c->renderMode = RenderMode::ScreenSpaceCamera;
    c->worldCamera = cam;
    c->planeDistance = 10;
    ui->AddComponent<CanvasScaler>();
    // The drawer along the bottom, its scroll view, and the row.
    RectTransform* ban = MakeRect("Ban", ui, {0, 150}, {1600, 300}, {0.5f, 0}, {0.5f, 0});
    view = MakeRect("RenWu", ban->GetNode(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
    view->GetNode()->AddComponent<RectMask2D>();
    row = MakeRect("ScrollRange", view->GetNode(), {0, 0}, {3000, 300}, {0, 0.5f}, {0, 0.5f}, {0, 0.5f});
    scroll = view->GetNode()->AddComponent<ScrollRect>();
    scroll->content = row;
    scroll->vertical = false;
    scroll->inertia = false;
    for (int i = 0; i < 10; ++i) {
      RectTransform* ch = MakeRect("Char" + std::to_string(i), row->GetNode(), {150.0f + 300 * i, 0}, {200, 280},
                                   {0, 0.5f}, {0, 0.5f});
      Image* img = ch->GetNode()->AddComponent<Image>();
      img->color.a = 0;  // the character draws itself with sprites; the image is its touch area
      chars.push_back(ch);
    }
    world.Step();
  }
  Vector2 ScreenOf(Node* n) {
    Vector3 s = cam->WorldToScreenPoint(n->Position());
    return {s.x, s.y};
  }

  Camera* cam = nullptr;
  RectTransform* view = nullptr;
  RectTransform* row = nullptr;
  ScrollRect* scroll = nullptr;
  std::vector<RectTransform*> chars;
};

TEST_F(Tray, CharactersScrollAsUIAndMoveAsWorldObjects) {
  Node* ch = chars[1]->GetNode();
  // The row starts at the drawer's left edge: canvas x -800 + 450 = -350 units, 3.5 world units left.
  EXPECT_NEAR(ch->Position().x, -3.5f, 1e-4f);
  EXPECT_NEAR(ch->Position().y, -5.4f + 1.5f, 1e-4f);
  Vector2 at = ScreenOf(ch);
  EXPECT_TRUE(EventSystem::IsPointerOverUI(at));

  // A horizontal drag that starts on a character scrolls the row under it.
  Drag(at, at + Vector2{-320, 0}, 4);
  EXPECT_NEAR(row->AnchoredPosition().x, -240, 1e-3f);  // the first 80-pixel step starts the drag
  EXPECT_NEAR(ch->Position().x, -3.5f - 2.4f, 1e-4f);
  EXPECT_EQ(chars[1]->AnchoredPosition(), Vector2(450, 0));  // its place in the row is unchanged

  // Pulled out: it leaves the row for the world, keeping where it is; the row stops scrolling.
  Vector3 world0 = ch->Position();
  Node* room = Node::Create("Room");
  Down(ScreenOf(ch));
  scroll->SetEnabled(false);
  ch->SetParent(room);
  ch->GetComponent<Image>()->SetEnabled(false);
  EXPECT_EQ(ch->Position(), world0);
  ch->SetPosition(world0 + Vector3(0, 3, 0));  // it follows the finger as a world object
  Move(ScreenOf(ch));
  Up(ScreenOf(ch));
  EXPECT_NEAR(row->AnchoredPosition().x, -240, 1e-3f);
  EXPECT_FALSE(EventSystem::IsPointerOverUI(ScreenOf(ch)));

  // Dropped back onto the tray: in the row again at a chosen anchored place, a touch area again.
  ch->SetParent(row->GetNode());
  ch->SetSiblingIndex(0);
  chars[1]->SetAnchoredPosition({-150, 0});
  ch->GetComponent<Image>()->SetEnabled(true);
  scroll->SetEnabled(true);
  world.Step();
  EXPECT_NEAR(ch->Position().x, (-800 - 240 - 150) / 100.0f, 1e-4f);
  EXPECT_FALSE(EventSystem::IsPointerOverUI(ScreenOf(ch)));  // outside the drawer's mask
  std::vector<RaycastResult> hits;
  EventSystem::RaycastAll(ScreenOf(chars[3]->GetNode()), hits);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].node->Name(), "Char3");
  EXPECT_NEAR(hits[0].worldPosition.z, 0, 1e-4f);  // on the canvas plane, 10 in front of the camera
}

TEST_F(Tray, TheCanvasFollowsTheCameraAndItsViewport) {
  Node* ch = chars[2]->GetNode();
  Vector2 before = ScreenOf(ch);
  // The camera pans: the drawer goes with it, so the character stays at the same screen point.
  cam->GetNode()->SetPosition({4, 0, -10});
  world.Step();
  EXPECT_NEAR(ScreenOf(ch).x, before.x, 1e-2f);
  EXPECT_NEAR(ch->Position().x, -0.5f + 4, 1e-4f);
  EXPECT_TRUE(EventSystem::IsPointerOverUI(before));
  // A banner takes 150 pixels at the top: the viewport shrinks, the drawer keeps to the bottom.
  cam->rect = ph::Rect(0, 0, 1, (1080.0f - 150) / 1080.0f);
  world.Step();
  Vector2 now = ScreenOf(ch);
  EXPECT_TRUE(EventSystem::IsPointerOverUI(now));
  EXPECT_FALSE(EventSystem::IsPointerOverUI({now.x, 1080 - 20}));  // the banner area has no UI
}

}  // namespace
}  // namespace ph::test
