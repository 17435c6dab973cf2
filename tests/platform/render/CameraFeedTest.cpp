// A camera feed on the headless screen: the quad shows the second camera's view as it changes, and
// the second camera draws only while the quad is in view.
#include "RenderFixture.h"
#include "platform/render/CameraFeed.h"

namespace ph::test {
namespace {

class Feed : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    subject = AddSprite("Subject", {20, 0, 0}, {1, 0, 0, 1});
    subject->GetNode()->SetLocalScale({0.4f, 0.4f, 1});
    Node* eye = Node::Create("Eye");
    eye->SetPosition({20, 0, -10});
    lens = eye->AddComponent<Camera>();
    lens->orthographicSize = 0.5f;
    lens->backgroundColor = {0, 0, 1, 1};
    screen = Node::Create("Screen");
    screen->SetActive(false);
    auto* quad = screen->AddComponent<QuadRenderer>();
    quad->size = {1, 1};
    feed = screen->AddComponent<CameraFeed>();
    feed->camera = lens;
    feed->size = {32, 32};
    screen->SetActive(true);
  }
  int CamerasDrawn() const { return Renderer::LastFrameStats().cameras; }

  SpriteRenderer* subject = nullptr;
  Camera* lens = nullptr;
  Node* screen = nullptr;
  CameraFeed* feed = nullptr;
};

TEST_F(Feed, TheQuadShowsTheViewLiveWhileSeen) {
  world.Step();
  ASSERT_TRUE(feed->Live());
  EXPECT_EQ(lens->targetTexture, feed->Texture());
  EXPECT_EQ(CamerasDrawn(), 2);
  EXPECT_RGB(Probe(160, 90), 255, 0, 0, 8);   // the subject, in the middle of the view
  EXPECT_RGB(Probe(112, 42), 0, 0, 255, 8);   // the lens's background at the quad's corner
  subject->color = {0, 1, 0, 1};
  world.Step();
  EXPECT_RGB(Probe(160, 90), 0, 255, 0, 8);  // the next frame, not only on a capture
}

TEST_F(Feed, OutOfViewOrSwitchedOffTheCameraRests) {
  world.Step();
  cameraNode->SetPosition({5, 0, -10});  // the quad is off the screen
  world.Step();
  EXPECT_FALSE(feed->Live());
  EXPECT_FALSE(lens->Enabled());
  EXPECT_EQ(CamerasDrawn(), 1);
  cameraNode->SetPosition({1.9f, 0, -10});  // a sliver of the quad shows at the left edge
  world.Step();
  world.Step();
  EXPECT_TRUE(feed->Live());
  camera->cullingMask = ~(1u << 5);
  screen->SetLayer(5);  // on a layer the screen camera does not draw
  world.Step();
  EXPECT_FALSE(feed->Live());
  screen->SetLayer(0);
  screen->SetActive(false);
  world.Step();
  EXPECT_FALSE(lens->Enabled());
  EXPECT_EQ(CamerasDrawn(), 1);
}

TEST_F(Feed, GoingLetsGoOfTheCameraAndTheQuad) {
  world.Step();
  auto* quad = screen->GetComponent<QuadRenderer>();
  EXPECT_EQ(quad->renderTexture, feed->Texture());
  Destroy(feed);
  world.Step();
  EXPECT_EQ(lens->targetTexture, nullptr);
  EXPECT_EQ(quad->renderTexture, nullptr);
  world.Step();  // nothing dangles
}

}  // namespace
}  // namespace ph::test
