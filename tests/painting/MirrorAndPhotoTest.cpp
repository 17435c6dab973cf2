// The photo camera and the mirror on a real tree (the mirror with a headless renderer).
#include "../placement/PlacementTestSupport.h"
#include "painting/MirrorAndPhoto.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/CameraFeed.h"
#include "platform/render/SpriteRenderer.h"

namespace placetest {
namespace {

// Fixture that puts a Photo template into the scratch resources: a frame sprite with a child
// "Shot" that has a sprite of its own. The cache is cleared afterwards so that loading "Photo"
// finds the new file.
class Photos : public Room {
 protected:
  Photos() {
    WriteFile(assets_ / "Resources" / "Photo.template.json",
              R"({"name": "Photo", "components": [{"type": "SpriteRenderer"}], "children": [{"name": "Shot", "components": [{"type": "SpriteRenderer"}]}]})");
    ph::Resources::ClearCache();
  }
};

TEST_F(Photos, EachPhotoIsANewPropThatSlidesOutAndTheFlashGoesOut) {
  ph::Node* n = ph::Node::Create("PhotoCamera", room.Get());
  // Kept inactive until the lens, the template and the drop range are set, since TakePicture needs
  // them once it is live.
  n->SetActive(false);
  n->SetPosition({0, 0, 0});
  n->AddComponent<ph::BoxCollider>()->size = {1, 1, 20};
  ph::Node::Create("PhotoSpot", n)->SetLocalPosition({0.5f, 0.2f, 0});
  ph::Node* flash = ph::Node::Create("FlashLight", n);
  flash->AddComponent<ph::SpriteRenderer>();
  ph::Node* lens = ph::Node::Create("Lens", n);
  ph::Camera* cam = lens->AddComponent<ph::Camera>();
  cam->SetEnabled(false);
  auto* camera = n->AddComponent<TakePicture>();
  camera->takePictureCam = cam;
  camera->picture = ph::Resources::Load<ph::Template>("Photo");
  // The landing range lies well to the right of the camera at x 0, so a photo that never slid out
  // fails the range check below.
  camera->dropXMin = 3;
  camera->dropXMax = 4;
  n->SetActive(true);
  world->Step();
  // The flash node was created active, so finding it off after one step shows that TakePicture
  // puts it out at the start.
  EXPECT_FALSE(flash->ActiveSelf());

  Finger(0, ph::TouchPhase::Began, {0, 0, 0});
  Finger(0, ph::TouchPhase::Ended, {0, 0, 0});
  EXPECT_TRUE(flash->ActiveSelf());
  // Forty frames, about two thirds of a second, cover both the flash and the slide.
  world->StepFrames(40);
  EXPECT_FALSE(flash->ActiveSelf());
  Finger(0, ph::TouchPhase::Began, {0, 0, 0});
  Finger(0, ph::TouchPhase::Ended, {0, 0, 0});
  world->StepFrames(40);
  std::vector<ph::Node*> photos;
  // Photos hang directly under the room and are found by the start of their name. "PhotoCamera"
  // starts the same way, so that node is left out by pointer.
  for (int i = 0; i < room->ChildCount(); ++i)
    if (room->GetChild(i)->Name().rfind("Photo", 0) == 0 && room->GetChild(i) != n) photos.push_back(room->GetChild(i));
  ASSERT_EQ(photos.size(), 2u);  // the first stays where it slid
  for (ph::Node* p : photos) {
    EXPECT_GE(p->Position().x, 3.0f);
    EXPECT_LE(p->Position().x, 4.0f);
  }
}

TEST_F(Photos, TheMirrorShowsWhatItsCameraSaw) {
  auto backend = ph::CreateHeadlessBackend(320, 180);
  ph::Renderer::Attach(*world, *backend);
  ph::Node* red = ph::Node::Create("Red", room.Get());
  // The square stands at x 30, far from the glass, so red in the mirror's texture has to come
  // through the mirror's own camera.
  red->SetPosition({30, 0, 0});
  red->SetLocalScale({5, 5, 1});
  WriteFile(assets_ / "Resources" / "Square.svg",
            "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><rect width='100' height='100' fill='#FF0000'/></svg>");
  red->AddComponent<ph::SpriteRenderer>()->sprite = ph::Resources::Load<ph::Sprite>("Square");
  ph::Node* eye = ph::Node::Create("MirrorCamera", room.Get());
  eye->SetPosition({30, 0, -20});
  ph::Camera* cam = eye->AddComponent<ph::Camera>();
  // Half the view's height: the camera sees 2 units from top to bottom, and as much across because
  // the target is square.
  cam->orthographicSize = 1;
  cam->nearClipPlane = -100;
  ph::Node* glass = ph::Node::Create("Glass", room.Get());
  glass->SetActive(false);
  auto* mirror = glass->AddComponent<Mirror>();
  mirror->mirrorCamera = cam;
  mirror->textureSize = {40, 40};
  // The camera and texture size must be in place before this, as the mirror sets itself up from
  // them.
  glass->SetActive(true);
  world->StepFrames(3);
  // The middle of the 40 x 40 texture.
  ph::Color c = mirror->texture2D->GetPixel(20, 20);
  EXPECT_GT(c.r, 0.9f);
  EXPECT_LT(c.g, 0.1f);
  // The test adds no SpriteRenderer to the glass; the mirror brings one and shows its own sprite
  // on it.
  EXPECT_EQ(glass->GetComponent<ph::SpriteRenderer>()->sprite, mirror->sprite);
  ph::DestroyImmediate(glass);
  // A destroyed mirror must let go of the camera, which lives on and would otherwise keep drawing
  // into the dead mirror's target.
  EXPECT_EQ(cam->targetTexture, nullptr);
  // The backend is a local of this test, so the renderer has to be detached before it goes out of
  // scope.
  ph::Renderer::Detach();
}

// The viewfinder shows the lens's view every frame it is on the screen; a photo borrows the lens and
// hands it back to the viewfinder.
TEST_F(Photos, TheViewfinderIsLiveAndAPhotoHandsTheLensBack) {
  auto backend = ph::CreateHeadlessBackend(320, 180);
  ph::Renderer::Attach(*world, *backend);
  WriteFile(assets_ / "Resources" / "Square.svg",
            "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><rect width='100' height='100' fill='#FFFFFF'/></svg>");
  ph::Node* subject = ph::Node::Create("Subject", room.Get());
  subject->SetPosition({30, 0, 0});
  auto* paint = subject->AddComponent<ph::SpriteRenderer>();
  paint->sprite = ph::Resources::Load<ph::Sprite>("Square");
  // The picture is white and gets its colour from this tint, so the test can change what the lens
  // sees without another asset.
  paint->color = {1, 0, 0, 1};

  ph::Node* n = ph::Node::Create("PhotoCamera", room.Get());
  n->SetActive(false);
  n->AddComponent<ph::BoxCollider>()->size = {1, 1, 20};
  ph::Node::Create("PhotoSpot", n);
  ph::Node* lens = ph::Node::Create("Lens", room.Get());
  lens->SetPosition({30, 0, -20});
  ph::Camera* cam = lens->AddComponent<ph::Camera>();
  cam->orthographicSize = 0.4f;
  cam->nearClipPlane = -100;
  ph::Node* screen = ph::Node::Create("Viewfinder", n);
  // 1 by 0.75 has the same 4:3 shape as the 40 x 30 feed, so the view is not stretched.
  screen->AddComponent<ph::QuadRenderer>()->size = {1, 0.75f};
  auto* feed = screen->AddComponent<ph::CameraFeed>();
  feed->camera = cam;
  feed->size = {40, 30};
  auto* camera = n->AddComponent<TakePicture>();
  camera->takePictureCam = cam;
  camera->picture = ph::Resources::Load<ph::Template>("Photo");
  camera->photoSize = {40, 30};
  camera->dropXMin = 3;
  camera->dropXMax = 4;
  n->SetActive(true);
  world->StepFrames(2);
  // The test never assigns the viewfinder: TakePicture finds the feed among its own children.
  ASSERT_EQ(camera->viewfinder.Get(), feed);
  EXPECT_TRUE(feed->Live());
  // Reads the middle pixel of the 320 x 180 screen, where the viewfinder stands, and masks off the
  // top byte so that the rest compares as 0xRRGGBB. An empty read gives 0, which matches none of
  // the colours expected below.
  auto centre = [&] {
    std::vector<uint32_t> px;
    EXPECT_TRUE(backend->ReadPixels({160, 90, 1, 1}, px));
    return px.empty() ? 0u : px[0] & 0xffffffu;
  };
  EXPECT_EQ(centre(), 0xff0000u);
  paint->color = {0, 0, 1, 1};
  // One step is enough for the new colour to reach the screen, so the feed may not lag a frame
  // behind.
  world->Step();
  EXPECT_EQ(centre(), 0x0000ffu);

  ph::Node* photo = camera->TakeAPicture();
  ASSERT_NE(photo, nullptr);
  // The lens is back on the feed's texture by the time the call returns, so the viewfinder misses
  // no frame.
  EXPECT_EQ(cam->targetTexture, feed->Texture());
  // the shot sits on the printed frame, which keeps its own picture
  EXPECT_EQ(photo->GetComponent<ph::SpriteRenderer>()->sprite, nullptr);
  auto* shown = photo->Find("Shot")->GetComponent<ph::SpriteRenderer>();
  ASSERT_TRUE(shown->sprite);
  EXPECT_GT(shown->sprite->GetTexture()->GetPixel(20, 15).b, 0.9f);  // the photo holds the view
  // Turned green after the shot, so the next reading can't be confused with the blue view held by
  // the photo.
  paint->color = {0, 1, 0, 1};
  world->StepFrames(40);  // the photo slides off the viewfinder
  EXPECT_EQ(centre(), 0x00ff00u);  // and the viewfinder goes on
  ph::Renderer::Detach();
}

}  // namespace
}  // namespace placetest
