// CPU textures, render textures, camera read-back, screenshots and overlays.
#include "RenderFixture.h"

#include <filesystem>

namespace ph::test {
namespace {

using Textures = RenderFixture;

TEST(Texture2DPixels, BottomLeftOriginClippingAndFormats) {
  Texture2D t(4, 3);
  EXPECT_EQ(t.GetPixel(0, 0), Color::clear());  // starts transparent black
  t.SetPixel(0, 0, Color::red());                // bottom left
  t.SetPixel(3, 2, Color::blue());               // top right
  t.SetPixel(9, 9, Color::green());              // outside: ignored
  EXPECT_EQ(t.GetPixel(0, 0), Color::red());
  EXPECT_EQ(t.GetPixel(3, 2), Color::blue());
  EXPECT_EQ(t.RawRows()[0 * 4 + 3], 0xff0000ffu);  // the top row is stored first
  EXPECT_EQ(t.GetPixel(-5, 0), Color::red());       // reads clamp to the edge
  std::vector<Color> block(4, Color::green());
  t.SetPixels(3, 1, 2, 2, block.data());  // half outside: clipped
  EXPECT_EQ(t.GetPixel(3, 1), Color::green());
  EXPECT_EQ(t.GetPixels().size(), 12u);

  Texture2D rgb(2, 2, TextureFormat::RGB24);
  rgb.SetPixel(0, 0, Color(0.2f, 0.4f, 0.6f, 0.1f));
  EXPECT_FLOAT_EQ(rgb.GetPixel(0, 0).a, 1.0f);
  EXPECT_FLOAT_EQ(rgb.GetPixel(1, 1).a, 1.0f);
}

// Pictures loaded long before they are shown make their pixels on first use; until then they hold none.
TEST(Texture2DPixels, DeferredPixelsAreMadeOnceOnFirstUse) {
  int made = 0;
  auto fill = [&made](Pixel32* rows, int w, int h) {
    ++made;
    for (int i = 0; i < w * h; ++i) rows[i] = 0xff000000u | static_cast<Pixel32>(i);
  };
  auto t = Texture2D::Deferred(3, 2, fill);
  EXPECT_EQ(t->Width(), 3);
  EXPECT_EQ(t->Height(), 2);
  EXPECT_FALSE(t->HasPixels());
  EXPECT_EQ(made, 0);
  EXPECT_EQ(t->GetPixel32(0, 1), 0xff000000u);  // top left is the first raw pixel
  EXPECT_EQ(t->GetPixel32(2, 0), 0xff000005u);
  t->SetPixel32(1, 0, 0xffabcdefu);
  EXPECT_EQ(t->GetPixels().size(), 6u);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(t->HasPixels());
  EXPECT_EQ(t->RawRows()[4], 0xffabcdefu);

  // Writes before any read still land on the source's pixels, not on an empty buffer.
  auto w = Texture2D::Deferred(2, 2, fill);
  std::vector<Color> all(4, Color::red());
  w->SetPixels(all);
  EXPECT_EQ(w->GetPixel(1, 1), Color::red());

  // Resized before use: the source is not needed any more.
  int before = made;
  auto r = Texture2D::Deferred(2, 2, fill);
  r->Reinitialize(5, 5);
  EXPECT_EQ(r->GetPixel32(4, 4), 0u);
  EXPECT_EQ(made, before);
}

TEST_F(Textures, ApplyUploadsOnlyTheChangedRectangle) {
  auto tex = std::make_shared<Texture2D>(100, 100);
  tex->Fill(Color::black());
  Node* n = Node::Create("Board");
  auto* q = n->AddComponent<QuadRenderer>();
  q->texture = tex;
  world.Step();
  int64_t full = tex->UploadedPixels();
  EXPECT_EQ(full, 100 * 100);
  EXPECT_RGB(Probe(160, 90), 0, 0, 0, 0);

  // A brush stamp: a 5x4 block around the middle, then one more pixel beside it.
  for (int y = 48; y < 52; ++y)
    for (int x = 48; x < 53; ++x) tex->SetPixel(x, y, Color::white());
  tex->SetPixel(55, 50, Color::red());
  tex->Apply();
  EXPECT_EQ(tex->UploadedPixels() - full, 8 * 4);  // the bounding rectangle of the change
  tex->Apply();                                     // nothing changed since: nothing sent
  EXPECT_EQ(tex->UploadedPixels() - full, 8 * 4);
  world.Step();
  // Texture (50, 50) is the quad's centre; texture y grows upwards like the world's.
  EXPECT_RGB(Probe(160, 90), 255, 255, 255, 0);
  EXPECT_RGB(Probe(165, 89), 255, 0, 0, 0);
  EXPECT_RGB(Probe(130, 90), 0, 0, 0, 0);
}

TEST_F(Textures, CameraRendersIntoATextureThatReadsBack) {
  RenderTexture rt(64, 48);
  Node* n = Node::Create("Mirror Camera");
  n->SetPosition({50, 0, -10});
  auto* cam = n->AddComponent<Camera>();
  cam->orthographicSize = 0.24f;  // 48 pixels over 0.48 units: 100 per unit
  cam->targetTexture = &rt;
  cam->backgroundColor = Color::red();
  cam->depth = -1;
  // Covers world x 49.9..50.9: texture columns 22..63 (the camera's x is column 32).
  AddSprite("Seen only there", {50.4f, 0, 0}, Color::green());
  world.Step();
  EXPECT_RGB(Probe(160, 90), 0, 0, 0, 0);  // the screen camera sees none of it

  Texture2D copy(64, 48);
  RenderTexture::active = &rt;
  copy.ReadPixels(Rect(0, 0, 64, 48), 0, 0);
  RenderTexture::active = nullptr;
  copy.Apply();
  EXPECT_EQ(copy.GetPixel(5, 24), Color::red());  // the camera's background
  EXPECT_EQ(copy.GetPixel(40, 24), Color::green());
  // A part of it, placed elsewhere: source and destination are bottom-left based.
  Texture2D part(10, 10);
  RenderTexture::active = &rt;
  part.ReadPixels(Rect(15, 0, 10, 5), 0, 5);
  RenderTexture::active = nullptr;
  EXPECT_EQ(part.GetPixel(0, 5), Color::red());
  EXPECT_EQ(part.GetPixel(9, 9), Color::green());
  EXPECT_EQ(part.GetPixel(5, 2), Color::clear());  // rows not read stay as they were

  // The copy shown on a quad on screen (the mirror), and a capture of the camera (the photo).
  Node* mirror = Node::Create("Mirror");
  auto* q = mirror->AddComponent<QuadRenderer>();
  q->texture = std::make_shared<Texture2D>(64, 48);
  RenderTexture::active = &rt;
  q->texture->ReadPixels(Rect(0, 0, 64, 48), 0, 0);
  RenderTexture::active = nullptr;
  q->texture->Apply();
  world.Step();
  EXPECT_RGB(Probe(160, 90), 0, 255, 0, 0);

  auto photo = Renderer::CaptureCamera(*cam, Rect(0, 0, 64, 48));
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->Format(), TextureFormat::RGB24);
  EXPECT_EQ(photo->GetPixel(40, 24), Color::green());
  EXPECT_EQ(cam->targetTexture, &rt);  // left pointing where it was
}

TEST_F(Textures, QuadShowsALiveRenderTextureAndSkipsADeadOne) {
  auto rt = std::make_unique<RenderTexture>(32, 32);
  Node* n = Node::Create("Viewfinder Camera");
  n->SetPosition({20, 0, -10});
  auto* cam = n->AddComponent<Camera>();
  cam->targetTexture = rt.get();
  cam->backgroundColor = Color::blue();
  Node* finder = Node::Create("Viewfinder");
  auto* q = finder->AddComponent<QuadRenderer>();
  q->renderTexture = rt.get();
  world.Step();
  world.Step();
  EXPECT_RGB(Probe(160, 90), 0, 0, 255, 0);

  LogCapture log;
  rt.reset();  // the camera and the quad still point at it
  world.Step();
  EXPECT_RGB(Probe(160, 90), 0, 0, 0, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Viewfinder Camera"));
  EXPECT_FLOAT_EQ(cam->PixelWidth(), 0);  // a texture that is gone has no size
}

TEST_F(Textures, ScreenshotsArePngsThatReadBack) {
  camera->backgroundColor = Color::blue();
  AddSprite("S", {0, 0, 0}, Color::red());
  world.Step();
  const std::string screen = TempPath("screen.png");
  ASSERT_TRUE(Renderer::SaveScreenshot(screen));
  auto back = Texture2D::LoadImageFile(screen);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Width(), 320);
  EXPECT_EQ(back->Height(), 180);
  EXPECT_EQ(back->GetPixel(160, 90), Color::red());
  EXPECT_EQ(back->GetPixel(5, 5), Color::blue());

  // Asked for during a frame: written at the end of the next render.
  const std::string asked = TempPath("asked.png");
  Renderer::RequestScreenshot(asked);
  EXPECT_FALSE(std::filesystem::exists(asked));
  world.Step();
  EXPECT_TRUE(std::filesystem::exists(asked));

  // One camera: only its viewport.
  camera->rect = Rect(0, 0, 0.5f, 1);
  const std::string cam = TempPath("camera.png");
  ASSERT_TRUE(Renderer::SaveCameraScreenshot(*camera, cam));
  auto c = Texture2D::LoadImageFile(cam);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Width(), 160);
  EXPECT_EQ(c->Height(), 180);
  EXPECT_EQ(c->GetPixel(80, 90), Color::red());

  LogCapture log;
  EXPECT_FALSE(Renderer::SaveScreenshot("/nonexistent-dir/x.png"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "/nonexistent-dir/x.png"));
  for (const auto& p : {screen, asked, cam}) std::filesystem::remove(p);
}

TEST_F(Textures, OverlaysDrawAboveEveryCameraInOrder) {
  AddSprite("S", {0, 0, 0}, Color::red());
  std::vector<int> calls;
  auto full = Renderer::AddOverlay(
      [&](ScreenDraw& d) {
        calls.push_back(2);
        d.FillRect(Rect(0, 0, static_cast<float>(d.Width()), static_cast<float>(d.Height())), Color(0, 0, 0, 0.5f));
      },
      10);
  auto button = Renderer::AddOverlay(
      [&](ScreenDraw& d) {
        calls.push_back(1);
        d.FillRect(Rect(150, 80, 20, 20), Color::green());  // bottom-left origin: rows 80..99 from the top
      },
      5);
  world.Step();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_RGB(Probe(160, 90), 0, 128, 0, 1);  // the button, dimmed by the panel above it
  EXPECT_RGB(Probe(120, 90), 128, 0, 0, 1);
  Renderer::RemoveOverlay(full);
  Renderer::RemoveOverlay(button);
  world.Step();
  EXPECT_RGB(Probe(160, 90), 255, 0, 0, 0);

  // An overlay owned by a node goes with it.
  Node* panel = Node::Create("Panel");
  int drawn = 0;
  Renderer::AddOverlay([&](ScreenDraw&) { ++drawn; }, Renderer::kPanelOverlayOrder, panel);
  world.Step();
  Destroy(panel);
  world.Step();  // destroyed at the end of this frame, after its last draw
  world.Step();
  EXPECT_EQ(drawn, 2);
}

TEST_F(Textures, PngFilesMakeSpritesAndTextures) {
  Texture2D t(3, 2);
  t.SetPixel(0, 0, Color(1, 0, 0, 0.5f));
  t.SetPixel(2, 1, Color::green());
  const std::string path = TempPath("small.png");
  ASSERT_TRUE(t.SavePng(path));
  auto s = SpriteFiles::Load(path);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->PixelSize(), Vector2(3, 2));
  Color c = s->GetTexture()->GetPixel(0, 0);
  EXPECT_NEAR(c.a, 0.5f, 0.01f);
  EXPECT_EQ(s->GetTexture()->GetPixel(2, 1), Color::green());
  std::filesystem::remove(path);
  LogCapture log;
  const char junk[] = "not a png";
  EXPECT_FALSE(Texture2D::LoadImageMemory(junk, sizeof junk));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "decode"));
}

}  // namespace
}  // namespace ph::test
