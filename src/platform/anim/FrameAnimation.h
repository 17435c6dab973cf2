// Key-frame animation: named clips of tracks, each moving one property of a node in the subtree
// between keys. Content plays a clip by name (PlayName) or the first clip (Play).
//
//   {"type": "FrameAnimation", "clips": [{"name": "kick", "length": 0.6, "tracks": [
//     {"path": "Ball", "property": "LocalPosition", "keys": [{"time": 0, "value": [-1, 0, 0]},
//                                                            {"time": 0.6, "value": [1, 0, 0]}]}]}]}
//
// Time: advances in Update by the scaled frame time times speed; a clip played during a frame poses
// its time 0 at once and first advances in the next frame. Values between keys are linear; before the
// first key the first value holds, after the last the last. Active is stepped (value x above 0.5: on),
// Alpha writes the alpha (value x) of the node's sprite renderer. A clip that does not loop stops at its
// end, posed there, and onComplete(name) fires once. A track whose node is missing is skipped (logged
// once when the clip starts).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace ph {

enum class FrameProperty : uint8_t { LocalPosition, LocalEuler, LocalScale, Active, Alpha };

struct FrameKey {
  float time = 0;  // seconds from the clip's start
  Vector3 value;
};

struct FrameTrack {
  std::string path;  // below the animation's node; "" is the node itself
  FrameProperty property = FrameProperty::LocalPosition;
  std::vector<FrameKey> keys;  // in time order
};

struct FrameClip {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  std::vector<FrameTrack> tracks;
};

class FrameAnimation : public Component {
 public:
  std::vector<FrameClip> clips;
  std::string playOnStart;  // a clip played when the node first becomes active; "" none
  float speed = 1;
  Event<std::string> onComplete;  // a clip that does not loop reached its end

  // Plays `name` from its start; false (logged) for an unknown name.
  bool Play(const std::string& name);
  // Plays the first clip.
  void Play();
  void PlayName(const std::string& name) { Play(name); }
  // Stops where it is; the pose stays.
  void Stop();
  bool IsPlaying() const { return playing_; }
  // The clip last played, or "".
  const std::string& Current() const { return current_ < 0 ? kNone_ : clips[static_cast<size_t>(current_)].name; }
  float ClipTime() const { return static_cast<float>(time_) / 1e6f; }
  bool HasClip(const std::string& name) const { return Index(name) >= 0; }

 protected:
  void Start() override;
  void Update() override;

 private:
  int Index(const std::string& name) const;
  void Bind();
  void Pose(float seconds);
  static inline const std::string kNone_;
  int current_ = -1;
  int64_t time_ = 0;  // microseconds into the clip
  bool playing_ = false;
  int64_t startedFrame_ = -1;
  std::vector<Ref<Node>> bound_;  // per track of the current clip
};

}  // namespace ph
