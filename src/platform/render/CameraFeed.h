// A live picture from a second camera (a viewfinder, a monitor): the camera draws every frame into a
// small render texture that a QuadRenderer shows directly, with no copy back to the CPU. The camera
// draws only while that quad can be seen by a camera on the screen, so a feed out of view, or switched
// off with its node, costs nothing.
#pragma once

#include <memory>

#include "platform/core/Node.h"
#include "platform/render/Texture.h"

namespace ph {

class Camera;
class QuadRenderer;

class CameraFeed : public Component {
 public:
  Ref<Camera> camera;        // draws into the feed; its enabled state belongs to the feed
  Ref<QuadRenderer> display;  // shows the feed; the quad on this node when not set
  Vector2 size{160, 120};     // texture pixels: small on purpose, the picture is small on screen

  RenderTexture* Texture() const { return texture_.get(); }
  // Whether the camera draws this frame (decided after the frame's updates).
  bool Live() const { return live_; }
  // Whether some screen camera sees the display now.
  bool DisplaySeen() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SetLive(bool live);
  std::unique_ptr<RenderTexture> texture_;
  bool live_ = false;
};

}  // namespace ph
