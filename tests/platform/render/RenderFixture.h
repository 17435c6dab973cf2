// A headless 320x180 screen with a main camera at 100 pixels per world unit: world (0, 0) is pixel
// (160, 90) counted from the top left, and a 1x1 sprite at the origin covers pixels 110..209 x 40..139.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace ph::test {

// Channels are plain ints in 0..255, so a failed check prints them as numbers and not as
// characters.
struct Rgba {
  int r, g, b, a;
};

inline std::string Fixture(const std::string& name) {
  return std::string(PLAYHOUSE_SOURCE_DIR) + "/tests/platform/render/fixtures/" + name;
}

class RenderFixture : public ::testing::Test {
 protected:
  // A fatal assertion here makes gtest skip the test body, so tests use backend and white without
  // checking them again.
  void SetUp() override {
    backend = CreateHeadlessBackend(320, 180);
    ASSERT_TRUE(backend);
    Renderer::Attach(world, *backend);
    cameraNode = Node::Create("Main Camera");
    cameraNode->SetTag("MainCamera");
    cameraNode->SetPosition({0, 0, -10});
    camera = cameraNode->AddComponent<Camera>();
    // Half the visible height: 180 pixels over 2 * 0.9 = 1.8 units gives 100 pixels per unit.
    camera->orthographicSize = 0.9f;
    camera->backgroundColor = Color::black();
    white = SpriteFiles::Load(Fixture("white_square.svg"));
    ASSERT_TRUE(white);
  }
  // Runs before the members are destroyed, so the renderer lets go of the world and the backend
  // while both still exist.
  void TearDown() override { Renderer::Detach(); }

  // A pixel of the last frame, counted from the top left.
  Rgba Probe(int x, int y) {
    std::vector<uint32_t> px;
    EXPECT_TRUE(backend->ReadPixels({x, y, 1, 1}, px));
    // A failed read that yields no pixel is reported above and then counts as 0, so all four
    // channels come back 0.
    uint32_t p = px.empty() ? 0 : px[0];
    // Pixels are packed as 0xAARRGGBB: 0xff800040 unpacks to r 128, g 0, b 64, a 255.
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff),
            static_cast<int>(p >> 24)};
  }

  SpriteRenderer* AddSprite(const std::string& name, Vector3 pos, Color color, int order = 0,
                            Node* parent = nullptr, std::shared_ptr<Sprite> sprite = nullptr) {
    Node* n = Node::Create(name, parent);
    n->SetPosition(pos);
    auto* sr = n->AddComponent<SpriteRenderer>();
    sr->sprite = sprite ? sprite : white;
    sr->color = color;
    sr->sortingOrder = order;
    return sr;
  }

  // The process id keeps test runs side by side apart; within one run the same name gives the same
  // path, and the caller removes what it puts there.
  static std::string TempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/playhouse_render_" + std::to_string(::getpid()) + "_" + name;
  }

  World world;
  std::unique_ptr<RenderBackend> backend;
  Node* cameraNode = nullptr;
  Camera* camera = nullptr;
  std::shared_ptr<Sprite> white;
};

// The argument is copied into q_ first, so a Probe call passed in reads the frame once. Alpha is
// not compared, and a tol of 0 demands an exact match.
#define EXPECT_RGB(p, R, G, B, tol)                                                                 \
  do {                                                                                              \
    ::ph::test::Rgba q_ = (p);                                                                      \
    EXPECT_NEAR(q_.r, R, tol) << "rgb " << q_.r << "," << q_.g << "," << q_.b;                      \
    EXPECT_NEAR(q_.g, G, tol) << "rgb " << q_.r << "," << q_.g << "," << q_.b;                      \
    EXPECT_NEAR(q_.b, B, tol) << "rgb " << q_.r << "," << q_.g << "," << q_.b;                      \
  } while (0)

}  // namespace ph::test
