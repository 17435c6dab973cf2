/*
 * Turns what a camera sees into sprites, continuously for a mirror and once per tap for a photo.
 * The mirror's camera draws into a render texture, whose pixels are read back into a CPU texture
 * that one lasting sprite shows. The photo prop captures its camera into a new sprite on a pooled
 * photo, then points the camera back at the viewfinder. Cameras hold plain pointers to their
 * target textures, so code that changes a target must also restore or clear it.
 */
#include "painting/MirrorAndPhoto.h"

#include "placement/Widgets.h"
#include "platform/assets/Registry.h"
#include "platform/core/Random.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"
#include "rooms/AudioManager.h"
#include "rooms/GameObjectPool.h"
#include "shell/MyGlobal.h"

// ---- Mirror

void Mirror::Awake() {
  // Takes the assigned renderer, else the one on this node, else a new one, so SR is set before
  // the sprite is handed over.
  if (!SR) SR = GetComponent<ph::SpriteRenderer>();
  if (!SR) SR = GetNode()->AddComponent<ph::SpriteRenderer>();
  // Fractions are cut off and each side is at least 1: a textureSize of 0 by 320.7 gives 1 by 320.
  // Both textures share the size, so LateUpdate can copy the whole picture.
  const int w = std::max(1, static_cast<int>(textureSize.x)), h = std::max(1, static_cast<int>(textureSize.y));
  renderTexture = std::make_unique<ph::RenderTexture>(w, h);
  texture2D = std::make_shared<ph::Texture2D>(w, h);
  // Pale blue shows until the first copy, and for good when there is no camera.
  texture2D->Fill({0.85f, 0.92f, 1, 1});
  // One sprite, refreshed through its texture.
  sprite = ph::Sprite::Create(texture2D, {0, 0, static_cast<float>(w), static_cast<float>(h)});
  SR->sprite = sprite;
  if (ph::Camera* cam = mirrorCamera.Get()) cam->targetTexture = renderTexture.get();
}

// Copies what the camera drew last frame; without a renderer there is nothing to copy.
void Mirror::LateUpdate() {
  if (!renderTexture || !ph::Renderer::Backend() || !mirrorCamera) return;
  // ReadPixels reads from the active render texture, so the mirror's is active only for the copy
  // and the earlier one is put back.
  ph::RenderTexture* previous = ph::RenderTexture::active;
  ph::RenderTexture::active = renderTexture.get();
  texture2D->ReadPixels({0, 0, static_cast<float>(texture2D->Width()), static_cast<float>(texture2D->Height())}, 0, 0);
  ph::RenderTexture::active = previous;
  texture2D->Apply();
}

void Mirror::OnDestroy() {
  // The render texture goes with this component while the camera may live on. A camera since given
  // another target keeps it.
  if (ph::Camera* cam = mirrorCamera.Get())
    if (cam->targetTexture == renderTexture.get()) cam->targetTexture = nullptr;
}

// ---- TakePicture

namespace {
// Where the shot goes: a renderer below the photo's own, which is the printed frame it sits on.
ph::SpriteRenderer* PictureOf(ph::Node* photo) {
  // Inactive children count too. A photo without a child renderer shows the shot on its own, and
  // one with none at all gives null.
  for (ph::SpriteRenderer* r : photo->GetComponentsInChildren<ph::SpriteRenderer>(true))
    if (r->GetNode() != photo) return r;
  return photo->GetComponent<ph::SpriteRenderer>();
}
}  // namespace

void TakePicture::Start() {
  TouchItem::Start();
  if (!start_Tf && GetNode()->ChildCount() > 0) start_Tf = GetNode()->GetChild(0);
  if (!flashLight)
    if (ph::Node* flash = GetNode()->Find("FlashLight")) flashLight = flash->GetComponent<ph::SpriteRenderer>();
  if (ph::SpriteRenderer* flash = flashLight.Get()) flash->GetNode()->SetActive(false);
  if (!viewfinder) viewfinder = GetNode()->GetComponentInChildren<ph::CameraFeed>(true);
  MyOnTouchClick.AddListener([this] { TakeAPicture(); }, this);
}

ph::Node* TakePicture::TakeAPicture() {
  ph::Camera* cam = takePictureCam.Get();
  if (!picture || !cam) {
    ph::Log::Warning("TakePicture on " + GetNode()->Path() + ": no photo template or no camera");
    return nullptr;
  }
  AudioManager::Instances()->PlaySound(SoundType::camera, true, false);
  ph::Node* at = start_Tf ? start_Tf.Get() : GetNode();
  ph::Node* room = MyGlobal::Instances()->ActiveScene_Tf();
  ph::Node* photo = GameObjectPool::Instances()->CreateObject("picture", picture, at->Position(), ph::Quaternion(),
                                                              room ? room : GetNode()->Parent());
  if (!photo) return nullptr;
  ph::RenderTexture* previous = cam->targetTexture;
  // If the capture fails, the photo keeps the sprite it has and still drops into the room.
  if (auto shot = ph::Renderer::CaptureCamera(*cam, {0, 0, photoSize.x, photoSize.y}))
    if (ph::SpriteRenderer* shown = PictureOf(photo))
      shown->sprite = ph::Sprite::Create(shot, {0, 0, static_cast<float>(shot->Width()), static_cast<float>(shot->Height())});
  // back on the viewfinder
  ph::CameraFeed* feed = viewfinder.Get();
  cam->targetTexture = feed && feed->Texture() ? feed->Texture() : previous;

  if (ph::SpriteRenderer* flash = flashLight.Get()) {
    flash->color = {1, 1, 1, 0};
    flash->GetNode()->SetActive(true);
    // The tween callbacks hold a Ref and test it, because the flash may be destroyed before they
    // run.
    ph::Ref<ph::SpriteRenderer> ref(flash);
    ph::Tweens::Alpha([ref] { return ref ? ref->color : ph::Color::white(); },
                      [ref](ph::Color c) {
                        if (ref) ref.Get()->color = c;
                      },
                      1.0f, 0.2f)
        .SetTarget(flash->GetNode());
    // The fade-in takes 0.2 seconds and the flash goes off at 0.3, so it stays at full strength
    // for about 0.1.
    ph::Tweens::NewSequence()
        .AppendInterval(0.3f)
        .AppendCallback([ref] {
          if (ref) ref->GetNode()->SetActive(false);
        })
        .SetTarget(GetNode());
  }
  ph::Tweens::MoveX(photo, ph::Random::Range(dropXMin, dropXMax), 0.5f).SetTarget(photo);
  SetZPos::SetPos(photo);
  return photo;
}

PH_COMPONENT(Mirror) {
  Field("mirrorCamera", &Mirror::mirrorCamera);
  Field("textureSize", &Mirror::textureSize);
}
PH_COMPONENT(TakePicture) {
  Base<TouchItem>();
  Field("takePictureCam", &TakePicture::takePictureCam);
  Field("picture", &TakePicture::picture);
  Field("start_Tf", &TakePicture::start_Tf);
  Field("flashLight", &TakePicture::flashLight);
  Field("viewfinder", &TakePicture::viewfinder);
  Field("dropXMin", &TakePicture::dropXMin);
  Field("dropXMax", &TakePicture::dropXMax);
  Field("photoSize", &TakePicture::photoSize);
}
