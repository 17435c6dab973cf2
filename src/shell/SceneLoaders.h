// Loaders of engine scenes and small loading widgets: the loader of "Main" in the scene "Loading", a
// generic loader with a progress bar, a fading full-screen image, and a scale recorder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/assets/SceneLoader.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace ph {
class Image;
class Slider;
}  // namespace ph

// Brings in "Main" in the background; the switch waits at least until a counter has gone from the last
// measured progress up to 100, one step per frame.
class AsyncLoading : public ph::Component {
 public:
  std::shared_ptr<ph::SceneLoadOperation> async;

 protected:
  void Start() override;

 private:
  ph::Routine LoadMain();
};

// The scene the generic loader brings in.
class scenename : public ph::Component {
 public:
  static inline std::string SceneName;
  bool needClone = false;
};

// Loads scenename::SceneName in the background, showing the progress on an image's alpha and a slider.
class LoadingScene : public ph::Component {
 public:
  ph::Ref<ph::Slider> processBar;  // may be absent
  std::shared_ptr<ph::SceneLoadOperation> async;
  int32_t nowProcess = 0;  // 0..100
  ph::Ref<ph::Image> image;  // may be absent

 protected:
  void Start() override;
  void Update() override;
};

// A full-screen image fading out over `value` seconds; its node is destroyed at the end.
class LoadingPanel : public ph::Component {
 public:
  ph::Ref<ph::Image> image;  // its own node's, taken on creation
  float value = 1;

 protected:
  void Awake() override;
  void Update() override;
};

// Records its node's world scale on start.
class StartData : public ph::Component {
 public:
  ph::Vector3 startScale;

 protected:
  void Start() override;
};
