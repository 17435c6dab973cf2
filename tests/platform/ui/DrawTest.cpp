// What the canvases put on the screen, read back from the headless backend.
#include "UIFixture.h"
#include "platform/camera/Camera.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace ph::test {
namespace {

class Draws : public UIFixture {
 protected:
  Draws() {
    backend = CreateHeadlessBackend(320, 180);
    if (backend) Renderer::Attach(world, *backend);
    scaler->uiScaleMode = ScaleMode::ConstantPixelSize;  // one canvas unit per pixel
  }
  ~Draws() override { Renderer::Detach(); }

  // Colour at a screen pixel (bottom-left origin) of the last frame.
  uint32_t At(int x, int y) {
    std::vector<uint32_t> px;
    if (!backend->ReadPixels({x, 179 - y, 1, 1}, px)) return 0;
    return px[0];
  }
  Image* Solid(const std::string& name, Node* parent, ph::Rect r, Color c) {
    // r in screen pixels; the canvas origin is the screen centre (160, 90).
    Image* img = ImageAt(name, parent, {r.center().x - 160, r.center().y - 90}, r.size());
    img->color = c;
    return img;
  }
  std::unique_ptr<RenderBackend> backend;
};

TEST_F(Draws, ImagesInHierarchyOrderClippedByMasks) {
  ASSERT_TRUE(backend);
  Solid("Red", nullptr, {20, 20, 100, 60}, Color::red());
  Solid("Blue", nullptr, {70, 40, 100, 60}, Color::blue());  // later sibling: over the red one
  Image* hidden = Solid("Hidden", nullptr, {200, 20, 40, 40}, Color::green());
  hidden->color.a = 0;  // invisible but still a touch area
  // A masked panel: its green child sticks out of it and is cut at the panel's edge.
  Image* panel = Solid("Panel", nullptr, {200, 100, 60, 60}, Color(0.2f, 0.2f, 0.2f, 1));
  panel->GetNode()->AddComponent<RectMask2D>();
  Image* child = ImageAt("Child", panel->GetNode(), {40, 0}, {60, 20});
  child->color = Color::green();
  world.Step();
  EXPECT_EQ(At(30, 30), 0xffff0000u);
  EXPECT_EQ(At(100, 70), 0xff0000ffu);   // where both lie: blue
  EXPECT_EQ(At(150, 30), 0xff000000u);   // neither
  EXPECT_EQ(At(220, 40), 0xff000000u);   // alpha 0 draws nothing
  EXPECT_TRUE(EventSystem::IsPointerOverUI({220, 40}));
  EXPECT_EQ(At(255, 130), 0xff00ff00u);  // the child inside the panel
  EXPECT_EQ(At(265, 130), 0xff000000u);  // the child beyond the panel's edge: clipped

  // A canvas group fades its subtree; a disabled group does nothing.
  CanvasGroup* g = RectTransform::Of(canvasNode->GetChild(0))->GetNode()->AddComponent<CanvasGroup>();
  g->alpha = 0;
  world.Step();
  EXPECT_EQ(At(30, 30), 0xff000000u);
  g->SetEnabled(false);
  world.Step();
  EXPECT_EQ(At(30, 30), 0xffff0000u);
}

TEST_F(Draws, SpritesFillAndKeepTheirAspect) {
  ASSERT_TRUE(backend);
  auto tex = std::make_shared<Texture2D>(40, 20);
  tex->Fill(Color::white());
  tex->Apply();
  auto sprite = Sprite::Create(tex, ph::Rect(0, 0, 40, 20));
  // Half filled from the left over 100 x 40 pixels at (20, 20).
  Image* bar = Solid("Bar", nullptr, {20, 20, 100, 40}, Color::white());
  bar->sprite = sprite;
  bar->type = ImageType::Filled;
  bar->fillAmount = 0.5f;
  // A 2:1 picture in a 100 x 100 square keeps its aspect: 100 x 50, centred.
  Image* pic = Solid("Pic", nullptr, {180, 40, 100, 100}, Color::white());
  pic->sprite = sprite;
  pic->preserveAspect = true;
  world.Step();
  EXPECT_EQ(At(30, 40), 0xffffffffu);
  EXPECT_EQ(At(90, 40), 0xff000000u);
  EXPECT_EQ(At(230, 90), 0xffffffffu);   // the picture spans y 65 to 115
  EXPECT_EQ(At(230, 70), 0xffffffffu);
  EXPECT_EQ(At(230, 60), 0xff000000u);   // below and above it: empty
  EXPECT_EQ(At(230, 120), 0xff000000u);
}

TEST_F(Draws, ButtonTintFollowsPressAndInteractable) {
  ASSERT_TRUE(backend);
  Image* img = Solid("Button", nullptr, {100, 60, 120, 60}, Color::white());
  Button* b = img->GetNode()->AddComponent<Button>();
  world.Step();
  EXPECT_EQ(At(160, 90), 0xffffffffu);
  Down({160, 90});
  uint32_t pressed = At(160, 90);
  EXPECT_EQ(pressed & 0xffu, 199u);  // 0.78 of white
  Up({160, 90});
  b->interactable = false;
  world.Step();
  uint32_t disabled = At(160, 90);
  EXPECT_LT(disabled & 0xffu, 120u);  // 0.78 grey at half alpha over black
  EXPECT_GT(disabled & 0xffu, 80u);
}

TEST_F(Draws, TextDrawsInsideItsRectangle) {
  ASSERT_TRUE(backend);
  RectTransform* rt = MakeRect("Label", nullptr, {0, 0}, {200, 60});
  Text* t = rt->GetNode()->AddComponent<Text>();
  t->text = "Hello";
  t->fontSize = 40;
  t->alignment = TextAnchor::MiddleCenter;
  world.Step();
  if (!t->Layout().GetFont()) GTEST_SKIP() << "no font on this machine";
  int inside = 0, outside = 0;
  std::vector<uint32_t> px;
  ASSERT_TRUE(backend->ReadPixels({0, 0, 320, 180}, px));
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 320; ++x) {
      bool lit = (px[static_cast<size_t>(y * 320 + x)] & 0xffffffu) != 0;
      bool in = x >= 60 && x < 260 && y >= 60 && y < 120;
      (in ? inside : outside) += lit;
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  // Centred: the glyph block's middle is near the rectangle's middle.
  ph::Rect e = t->Layout().Extents();
  EXPECT_NEAR(e.center().x, 0, 2);
  EXPECT_NEAR(e.center().y, 0, 2);
}

TEST_F(Draws, CameraCanvasDrawsWithItsCameraAndFollowsTheViewport) {
  ASSERT_TRUE(backend);
  canvasNode->SetActive(false);
  Node* camNode = Node::Create("Camera");
  camNode->SetPosition({0, 0, -10});
  Camera* cam = camNode->AddComponent<Camera>();
  cam->orthographicSize = 0.9f;  // 180 pixels = 1.8 units
  cam->backgroundColor = Color::black();
  Node* ui = Node::Create("CamCanvas");
  Canvas* c = ui->AddComponent<Canvas>();
  c->renderMode = RenderMode::ScreenSpaceCamera;
  c->worldCamera = cam;
  c->planeDistance = 5;
  Image* img = MakeRect("Box", ui, {-50, 0}, {40, 40})->GetNode()->AddComponent<Image>();
  img->color = Color::red();
  world.Step();
  EXPECT_EQ(At(110, 90), 0xffff0000u);
  EXPECT_EQ(At(60, 90), 0xff000000u);
  cam->rect = ph::Rect(0.5f, 0, 0.5f, 1);
  world.Step();
  // The canvas now spans the right half (160 pixels): the box sits 50 units left of its middle.
  EXPECT_EQ(At(240 - 50, 90), 0xffff0000u);
  EXPECT_EQ(At(110, 90), 0xff000000u);
  EXPECT_TRUE(EventSystem::IsPointerOverUI({190, 90}));
  EXPECT_FALSE(EventSystem::IsPointerOverUI({110, 90}));
}

}  // namespace
}  // namespace ph::test
