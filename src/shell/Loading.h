// The loading cover of the main scene (the room `Loading`) and its pictures. Each time the cover is
// shown it silences the effects, and under it the next room is switched on and announced; then it
// lifts the touch mask and hides itself.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Object.h"

class Loading : public ph::Component {
 public:
  float delayTime = 3;  // seconds from showing to closing; the room changes 0.5 s before

  // Hides the cover and tells the room selector.
  void CloseLoading();

 protected:
  void OnEnable() override;

 private:
  void ShowNextRoom();
  void LiftMaskAndClose();
};

// Pictures of the cover: every other cover shows one picture at random, the covers between show the
// promotion view (when there is one).
class Load : public ph::Component {
 public:
  ph::Ref<ph::Node> cpLoadObj;          // promotion loading view; may be absent
  std::vector<ph::Ref<ph::Node>> objs;  // loading pictures
  static inline int32_t showLoadTimes = 0;  // covers shown since launch

 protected:
  void OnEnable() override;
};

// Keeps its node centred on the main camera (x, y), so a cover placed as a room root covers the view
// wherever the camera is.
class FollowMainCamera : public ph::Component {
 protected:
  void OnEnable() override { Follow(); }
  void LateUpdate() override { Follow(); }

 private:
  void Follow();
};
