// The mirror, which shows every frame what its own camera sees, and the photo camera, a touchable
// prop whose viewfinder shows its camera's view live, and that photographs it, flashes, and drops a
// new photo into the room.
#pragma once

#include <memory>

#include "placement/TouchItem.h"
#include "platform/assets/Content.h"
#include "platform/camera/Camera.h"
#include "platform/core/Node.h"
#include "platform/render/CameraFeed.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"

class Mirror : public ph::Component {
 public:
  ph::Ref<ph::Camera> mirrorCamera;  // renders into the mirror's texture
  ph::Vector2 textureSize{256, 320};  // pixels
  std::unique_ptr<ph::RenderTexture> renderTexture;
  ph::Ref<ph::SpriteRenderer> SR;
  std::shared_ptr<ph::Texture2D> texture2D;
  std::shared_ptr<ph::Sprite> sprite;

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;
};

class TakePicture : public TouchItem {
 public:
  ph::Ref<ph::Camera> takePictureCam;
  ph::TemplatePtr picture;           // the photo prop
  ph::Ref<ph::Node> start_Tf;        // where photos appear: the first child by default
  ph::Ref<ph::SpriteRenderer> flashLight;  // child "FlashLight"
  ph::Ref<ph::CameraFeed> viewfinder;      // the live view; the first feed among the children by default
  float dropXMin = 76, dropXMax = 77;  // world x a new photo slides to
  ph::Vector2 photoSize{240, 180};    // pixels the camera frames

  // Takes a photo; returns the new photo prop (null when no template or no camera).
  ph::Node* TakeAPicture();

 protected:
  void Start() override;
};
