// Orthographic camera conversions on real nodes, at the screen sizes the game meets.
#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"

using namespace ph;

namespace {

class CameraTest : public ::testing::Test {
 protected:
  // The screen size outlives a test. The conversion test ends at 2048 x 1536, while later tests
  // count on 16:9 without setting it.
  void TearDown() override { Screen::SetSize(1920, 1080); }
  // The defaults give a full-screen camera that Camera::Main() can find; pass another tag for one
  // it should ignore.
  Camera* MakeCamera(Vector3 pos, float size, Rect rect = {0, 0, 1, 1}, const char* tag = "MainCamera") {
    Node* n = Node::Create("Cam");
    n->SetTag(tag);
    n->SetPosition(pos);
    auto* c = n->AddComponent<Camera>();
    c->orthographicSize = size;
    c->rect = rect;
    return c;
  }
  World world;
};

void ExpectNear(Vector3 a, Vector3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

}  // namespace

// Each case is one pair of matching points, checked in both directions and again by way of
// viewport coordinates.
TEST_F(CameraTest, ConversionsHonourViewportRectAndScreenSize) {
  struct Case {
    const char* name;
    int w, h;
    Rect rect;
    Vector3 screen;  // pixel point, z = distance in front
    Vector3 world;   // where it lands for a camera at (3, 1, -10), size 5
    float aspect;
  };
  // Size 5 is half the visible height, so 1080 pixels cover 10 units. Pixel (0, 0) is 960 / 108 =
  // 8.89 units left of the camera's x of 3 and 5 below its y of 1, giving (-5.89, -4). World z is
  // the camera's -10 plus the distance: 10 gives 0, and 5 gives -5. In the clipped case, pixels
  // 1024 to 2048 remain, so the centre is at x 1536.
  const Case cases[] = {
      // 16:9, full screen: 108 pixels per unit.
      {"16:9 centre", 1920, 1080, {0, 0, 1, 1}, {960, 540, 10}, {3, 1, 0}, 16.0f / 9},
      {"16:9 bottom left", 1920, 1080, {0, 0, 1, 1}, {0, 0, 10}, {3 - 5 * 16.0f / 9, -4, 0}, 16.0f / 9},
      {"16:9 top right", 1920, 1080, {0, 0, 1, 1}, {1920, 1080, 5}, {3 + 5 * 16.0f / 9, 6, -5}, 16.0f / 9},
      // Middle half of a 16:9 screen: pixel rect (480, 0, 960, 1080).
      {"half viewport centre", 1920, 1080, {0.25f, 0, 0.5f, 1}, {960, 540, 10}, {3, 1, 0}, 960.0f / 1080},
      {"half viewport left edge", 1920, 1080, {0.25f, 0, 0.5f, 1}, {480, 0, 10}, {3 - 5 * 960.0f / 1080, -4, 0},
       960.0f / 1080},
      // A banner of 150 px at the bottom leaves the game camera 930 of 1080 pixels.
      {"banner viewport", 1920, 1080, {0, 150.0f / 1080, 1, 930.0f / 1080}, {960, 150 + 465, 10}, {3, 1, 0},
       1920.0f / 930},
      // 4:3 tablet.
      {"4:3 centre", 2048, 1536, {0, 0, 1, 1}, {1024, 768, 10}, {3, 1, 0}, 4.0f / 3},
      {"4:3 corner", 2048, 1536, {0, 0, 1, 1}, {2048, 0, 10}, {3 + 5 * 4.0f / 3, -4, 0}, 4.0f / 3},
      // A rect reaching off the screen is clipped to it.
      {"clipped rect", 2048, 1536, {0.5f, 0, 1, 1}, {1536, 768, 10}, {3, 1, 0}, (1024.0f) / 1536},
  };
  for (const Case& c : cases) {
    Screen::SetSize(c.w, c.h);
    Camera* cam = MakeCamera({3, 1, -10}, 5, c.rect);
    EXPECT_NEAR(cam->Aspect(), c.aspect, 1e-4f) << c.name;
    ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, c.name);
    ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, c.name);
    // Viewport points go through the same rectangle.
    Vector3 vp = cam->ScreenToViewportPoint(c.screen);
    ExpectNear(cam->ViewportToScreenPoint(vp), c.screen, c.name);
    ExpectNear(cam->ViewportToWorldPoint(vp), c.world, c.name);
    ExpectNear(cam->WorldToViewportPoint(c.world), vp, c.name);
    // Removed at once, so that one case's camera is gone before the next is made.
    DestroyImmediate(cam->GetNode());
  }
}

TEST_F(CameraTest, WorldRectRayAndDepthRange) {
  Camera* cam = MakeCamera({10, 0, -10}, 5);
  // Half the width is 5 * 16 / 9 = 8.89, so the rectangle runs from x 1.11 to 18.89.
  Rect r = cam->WorldRect();
  EXPECT_NEAR(r.xMin(), 10 - 5 * 16.0f / 9, 1e-4f);
  EXPECT_NEAR(r.xMax(), 10 + 5 * 16.0f / 9, 1e-4f);
  EXPECT_NEAR(r.yMin(), -5, 1e-4f);
  EXPECT_NEAR(r.height, 10, 1e-4f);

  // The middle of the right screen edge. The ray starts on the near plane, not at the camera's own
  // z.
  Ray ray = cam->ScreenPointToRay({1920, 540, 0});
  ExpectNear(ray.origin, {10 + 5 * 16.0f / 9, 0, -10 + cam->nearClipPlane}, "ray origin on the near plane");
  ExpectNear(ray.direction, {0, 0, 1}, "looks towards +z");

  // With the camera at z -10, the visible range ends at z 20; both planes count as inside.
  cam->farClipPlane = 30;
  EXPECT_FALSE(cam->InDepthRange(-10));        // at the camera
  EXPECT_FALSE(cam->InDepthRange(-10.1f));     // behind
  EXPECT_TRUE(cam->InDepthRange(-10 + 0.3f));  // on the near plane
  EXPECT_TRUE(cam->InDepthRange(20));          // on the far plane
  EXPECT_FALSE(cam->InDepthRange(20.5f));
}

TEST_F(CameraTest, MainIsTheEnabledTaggedCameraAndAllAreByDepth) {
  // Without the tag it is no main camera, even though it is the sole camera and has the highest
  // depth of the test.
  Camera* other = MakeCamera({0, 0, -10}, 5, {0, 0, 1, 1}, "Untagged");
  other->depth = 5;
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* main = MakeCamera({0, 0, -10}, 5);
  main->depth = -1;
  EXPECT_EQ(Camera::Main(), main);

  // Disabling the component and deactivating its node must each hide the camera by itself, so each
  // is undone before the next check.
  main->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  main->SetEnabled(true);
  main->GetNode()->SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  main->GetNode()->SetActive(true);

  Camera* notch = MakeCamera({0, 0, -10}, 5.4f, {0, 0, 1, 1}, "Untagged");
  notch->depth = -50;
  // Ascending depth: -50, -1, 5. The cameras were created in the opposite order, so creation order
  // would fail here.
  std::vector<Camera*> expected{notch, main, other};
  EXPECT_EQ(Camera::AllCameras(), expected);

  Destroy(main->GetNode());
  world.Step();
  EXPECT_EQ(Camera::Main(), nullptr);
  EXPECT_EQ(Camera::AllCameras().size(), 2u);
}
