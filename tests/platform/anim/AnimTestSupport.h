// Shared set-up of the anim tests: a world, the fixture resources, and a headless screen when asked.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace ph::test {

inline std::string AnimFixtures() { return std::string(PLAYHOUSE_SOURCE_DIR) + "/tests/platform/anim/fixtures"; }

class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldRoot_ = Resources::Root();
    Resources::SetRoot(AnimFixtures());
  }
  void TearDown() override {
    if (backend) Renderer::Detach();
    Resources::SetRoot(oldRoot_);
  }

  // A 320x180 headless screen, 100 pixels per world unit, world (0, 0) at pixel (160, 90) from the top left.
  void UseScreen() {
    backend = CreateHeadlessBackend(320, 180);
    ASSERT_TRUE(backend);
    Renderer::Attach(world, *backend);
    Node* cam = Node::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition({0, 0, -10});
    auto* c = cam->AddComponent<Camera>();
    c->orthographicSize = 0.9f;
    c->backgroundColor = Color::black();
  }
  // 0xAARRGGBB of a pixel of the last frame, counted from the top left.
  uint32_t Pixel(int x, int y) {
    std::vector<uint32_t> px;
    EXPECT_TRUE(backend->ReadPixels({x, y, 1, 1}, px));
    return px.empty() ? 0 : px[0] & 0xffffffu;
  }

  World world;
  std::unique_ptr<RenderBackend> backend;

 private:
  std::string oldRoot_;
};

}  // namespace ph::test
