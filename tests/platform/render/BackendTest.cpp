// The two backends behind the seam: headless and the window (under SDL's dummy video driver here).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "RenderFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/RenderBackend.h"

namespace ph::test {
namespace {

TEST(Backends, HeadlessSetsTheScreenAndKeepsItsFrame) {
  auto b = CreateHeadlessBackend(200, 100);
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->IsHeadless());
  EXPECT_EQ(Screen::Width(), 200);
  EXPECT_EQ(Screen::Height(), 100);
  Screen::SetSize(10, 10);  // someone else changed it: the next frame puts it back
  b->BeginFrame();
  EXPECT_EQ(Screen::Width(), 200);
  b->FillRect(Rect(10, 10, 20, 20), Color::red());
  b->EndFrame();
  std::vector<uint32_t> px;
  ASSERT_TRUE(b->ReadPixels({15, 15, 1, 1}, px));
  EXPECT_EQ(px[0], 0xffff0000u);
  ASSERT_TRUE(b->ReadPixels({50, 50, 1, 1}, px));
  EXPECT_EQ(px[0], 0xff000000u);  // each frame starts black
}

// Two translucent triangles of one quad: pixels on their shared diagonal are blended once, like the rest.
TEST(Backends, HeadlessDrawsSharedTriangleEdgesOnce) {
  auto b = CreateHeadlessBackend(16, 16);
  ASSERT_TRUE(b);
  b->BeginFrame();
  Color half{1, 1, 1, 0.5f};
  RenderVertex v[4] = {{{0, 0}, {0, 0}, half}, {{16, 0}, {1, 0}, half}, {{16, 16}, {1, 1}, half},
                       {{0, 16}, {0, 1}, half}};
  int idx[6] = {0, 1, 2, 0, 2, 3};
  b->DrawTriangles(nullptr, v, 4, idx, 6);
  b->EndFrame();
  std::vector<uint32_t> diagonal, corner;
  ASSERT_TRUE(b->ReadPixels({7, 7, 1, 1}, diagonal));  // centre (7.5, 7.5) lies on the shared edge
  ASSERT_TRUE(b->ReadPixels({12, 2, 1, 1}, corner));
  EXPECT_EQ(diagonal[0], corner[0]);
}

// Textures are drawn from their straight-alpha pixels, render textures from premultiplied ones: both
// must blend the same. The reference is the texture first drawn into a clear render texture (which
// leaves exactly its premultiplied pixels there), then that drawn the same way.
TEST(Backends, HeadlessBlendsStraightTexturesLikeTheirPremultipliedCopy) {
  constexpr int kW = 11;  // not a multiple of four: the tail is blended one pixel at a time
  auto tex = std::make_shared<Texture2D>(kW, 3);
  const Pixel32 row[kW] = {0x00ffffffu, 0x01ff8040u, 0x40ff0000u, 0x8000ff00u, 0xc80000ffu, 0xfe123456u,
                           0xff808080u, 0x7fffffffu, 0x20abcdefu, 0xe0fedcbau, 0x00000000u};
  for (int y = 0; y < 3; ++y) std::copy(row, row + kW, tex->RawRows() + y * kW);
  tex->MarkRawDirty(0, 0, kW, 3);
  RenderTexture copy(kW, 3);

  auto b = CreateHeadlessBackend(64, 32);
  ASSERT_TRUE(b);
  ASSERT_TRUE(b->SetTarget(&copy));
  const Vector2 exact[4] = {{0, 0}, {kW, 0}, {kW, 3}, {0, 3}};
  b->DrawTexture(*tex, {0, 0, kW, 3}, exact, Color::white());

  struct Case {
    const char* name;
    Vector2 corners[4];
    Color tint;
  };
  const Case cases[] = {
      {"unscaled", {{2, 2}, {2 + kW, 2}, {2 + kW, 5}, {2, 5}}, Color::white()},
      {"unscaled, tinted", {{2, 2}, {2 + kW, 2}, {2 + kW, 5}, {2, 5}}, Color(0.5f, 1, 0.25f, 0.7f)},
      {"stretched and flipped", {{40, 2}, {40 - 3 * kW, 2}, {40 - 3 * kW, 8}, {40, 8}}, Color::white()},
      {"turned", {{10, 2}, {20, 10}, {17, 14}, {7, 6}}, Color(1, 1, 1, 0.5f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> direct, viaCopy;
    b->BeginFrame();
    b->Clear({0, 0, 64, 32}, Color(0.2f, 0.6f, 0.4f, 1));
    b->DrawTexture(*tex, {0, 0, kW, 3}, c.corners, c.tint);
    ASSERT_TRUE(b->ReadPixels({0, 0, 64, 32}, direct));
    b->BeginFrame();
    b->Clear({0, 0, 64, 32}, Color(0.2f, 0.6f, 0.4f, 1));
    b->DrawTexture(copy, {0, 0, kW, 3}, c.corners, c.tint);
    ASSERT_TRUE(b->ReadPixels({0, 0, 64, 32}, viaCopy));
    EXPECT_EQ(direct, viaCopy);
  }

  // Triangles read texels one at a time.
  Color tint{1, 0.5f, 1, 0.8f};
  RenderVertex v[4] = {{{0, 0}, {0, 0}, tint}, {{44, 0}, {1, 0}, tint}, {{44, 12}, {1, 1}, tint},
                       {{0, 12}, {0, 1}, tint}};
  int idx[6] = {0, 1, 2, 0, 2, 3};
  std::vector<uint32_t> direct, viaCopy;
  b->BeginFrame();
  b->DrawTriangles(tex.get(), v, 4, idx, 6);
  ASSERT_TRUE(b->ReadPixels({0, 0, 64, 32}, direct));
  b->BeginFrame();
  b->DrawTriangles(&copy, v, 4, idx, 6);
  ASSERT_TRUE(b->ReadPixels({0, 0, 64, 32}, viaCopy));
  EXPECT_EQ(direct, viaCopy);
}

TEST(Backends, HeadlessRefusesABadSize) {
  LogCapture log;
  EXPECT_FALSE(CreateHeadlessBackend(0, 100));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "0x100"));
}

TEST(Backends, WindowFollowsItsDrawableSizeAndTogglesFullScreen) {
  const char* driver = SDL_getenv("SDL_VIDEODRIVER");
  if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
  WindowOptions o;
  o.width = 300;
  o.height = 200;
  o.vsync = false;
  auto w = CreateWindowBackend(o);
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->IsHeadless());
  EXPECT_EQ(w->Width(), 300);
  EXPECT_EQ(Screen::Width(), 300);
  EXPECT_EQ(Screen::Height(), 200);
  w->BeginFrame();
  w->FillRect(Rect(0, 0, 10, 10), Color::white());
  w->EndFrame();
  w->ToggleFullscreen();  // the dummy driver may refuse; either way nothing breaks
  w->ToggleFullscreen();
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  EXPECT_FALSE(w->HandleEvent(e));  // not a window event
}

// The same scene through both backends gives the same pixels (flip, tint and alpha, rotation, text).
TEST(Backends, WindowAndHeadlessDrawTheSamePixels) {
  const char* driver = SDL_getenv("SDL_VIDEODRIVER");
  if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
  const int probes[][2] = {{40, 90}, {70, 90}, {160, 90}, {100, 60}, {250, 60}, {250, 120}, {300, 10}};
  auto render = [&](RenderBackend& b) {
    World world;
    Renderer::Attach(world, b);
    Node* cn = Node::Create("Camera");
    cn->SetPosition({0, 0, -10});
    auto* cam = cn->AddComponent<Camera>();
    cam->orthographicSize = 0.9f;
    cam->backgroundColor = Color::blue();
    auto tone = SpriteFiles::Load(Fixture("two_tone.svg"));
    auto white = SpriteFiles::Load(Fixture("white_square.svg"));
    auto add = [&](std::shared_ptr<Sprite> s, Vector3 p, Color c) {
      Node* n = Node::Create("S");
      n->SetPosition(p);
      auto* sr = n->AddComponent<SpriteRenderer>();
      sr->sprite = s;
      sr->color = c;
      return sr;
    };
    add(tone, {-1.0f, 0, 0}, Color::white())->flipX = true;
    add(white, {0, 0, 0}, Color(1, 0, 0, 0.5f));
    add(tone, {0.9f, 0, 0}, Color(1, 1, 1, 0.8f))->GetNode()->SetLocalEulerAngles({0, 0, 90});
    std::vector<Rgba> seen;
    auto id = Renderer::AddOverlay([&](ScreenDraw& d) {  // read before the window presents
      for (auto& p : probes) {
        std::vector<uint32_t> px;
        d.Backend().ReadPixels({p[0], p[1], 1, 1}, px);
        uint32_t v = px.empty() ? 0 : px[0];
        seen.push_back({int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff), int(v >> 24)});
      }
    }, 1 << 30);
    world.Step();
    Renderer::RemoveOverlay(id);
    Renderer::Detach();
    return seen;
  };
  auto headless = CreateHeadlessBackend(320, 180);
  std::vector<Rgba> a = render(*headless);
  WindowOptions o;
  o.width = 320;
  o.height = 180;
  o.vsync = false;
  auto window = CreateWindowBackend(o);
  ASSERT_TRUE(window);
  ASSERT_EQ(window->Width(), 320);
  std::vector<Rgba> b = render(*window);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE("probe " + std::to_string(i));
    EXPECT_RGB(b[i], a[i].r, a[i].g, a[i].b, 3);
  }
  EXPECT_RGB(a[0], 0, 0, 255, 0);    // flipped: the blue half on the left
  EXPECT_RGB(a[2], 128, 0, 128, 2);  // half red over blue
}

}  // namespace
}  // namespace ph::test
