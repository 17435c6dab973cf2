// Armature files: bones, slots and keyframed animations, in a JSON format of our own.
// Resources::Load<ArmatureData>("Faces/girl") reads Faces/girl.armature.json.
//
//   {
//     "frameRate": 24,                    // frames per second for "frame"/"frames" below (default 24)
//     "defaultAnimation": "idle",         // played when the armature is built (optional)
//     "bones": [                          // parents before children
//       {"name": "body"},
//       {"name": "head", "parent": "body", "x": 0, "y": 0.8, "rotation": 0, "scaleX": 1, "scaleY": 1}
//     ],
//     "slots": [                          // back to front: the list order is the draw order
//       {"name": "eyes", "bone": "head", "displays": ["Faces/eyes_open", "Faces/eyes_shut", null],
//        "displayIndex": 0, "color": "#ffffffff", "x": 0, "y": 0.1, "rotation": 0, "scaleX": 1, "scaleY": 1}
//     ],
//     "animations": [
//       {"name": "blink", "frames": 12, "playTimes": 1,        // or "duration": seconds; 0 plays for ever
//        "bones": {"head": {
//           "translate": [{"frame": 0, "x": 0, "y": 0, "ease": "InOutQuad"}, {"frame": 6, "x": 0, "y": 0.1}],
//           "rotate":    [{"time": 0, "angle": 0}, {"time": 0.25, "angle": 10}],
//           "scale":     [{"frame": 0, "x": 1, "y": 1}, {"frame": 12, "x": 1.2, "y": 1}]}},
//        "slots": {"eyes": {
//           "color":   [{"frame": 0, "color": "#ffffffff"}, {"frame": 6, "alpha": 0.5}],
//           "display": [{"frame": 0, "index": 0}, {"frame": 4, "index": 1}, {"frame": 8, "index": 0}]}}}
//     ]
//   }
//
// Names: bones and slots become nodes found by name, so every bone and slot name is used once.
// Units: positions in world units (100 pixels), angles in degrees counter-clockwise, relative to the
// parent bone (a slot: to its bone). A display is a sprite resource path, or null for an empty display;
// display index -1 shows nothing.
// Bone tracks are offsets from the rest pose: translation and rotation add to it, scale multiplies it.
// Rotation keys are taken as written (350 to 370 turns 20 degrees; nothing wraps).
// Slot colour keys are absolute (multiplying the sprite); "alpha" alone keeps white. Display keys hold
// until the next key.
// Key times: "time" in seconds or "frame" at frameRate, ascending, within the animation. A key's "ease"
// shapes the way to the next key: "linear" (default), "stepped" (hold), or a tween ease name.
// Duration: "duration" seconds or "frames"; missing, the time of the last key. playTimes defaults to 1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

namespace ph {

class Sprite;

namespace anim {

// How a key blends into the next one.
struct KeyCurve {
  bool stepped = false;
  Ease ease = Ease::Linear;
  float Apply(float t) const { return stepped ? 0.0f : EaseValue(ease, t); }
};

template <class V>
struct Key {
  int64_t time = 0;  // microseconds from the animation's start
  V value{};
  KeyCurve curve;
};

template <class V>
struct Track {
  std::vector<Key<V>> keys;
  bool Empty() const { return keys.empty(); }
  // The value at `time` (clamped to the first and last keys). Needs keys.
  V Sample(int64_t time) const;
};

struct BoneTrack {
  int bone = -1;
  Track<Vector2> translate;
  Track<float> rotate;
  Track<Vector2> scale;
};

struct DisplayKey {
  int64_t time = 0;
  int index = 0;
};

struct SlotTrack {
  int slot = -1;
  Track<Color> color;
  std::vector<DisplayKey> display;
  // The display index at `time`; needs keys.
  int DisplayAt(int64_t time) const;
};

}  // namespace anim

struct BoneData {
  std::string name;
  int parent = -1;  // index into ArmatureData::bones, -1 for the armature's node
  Vector2 position;
  float rotation = 0;  // degrees
  Vector2 scale{1, 1};
};

struct SlotData {
  std::string name;
  int bone = 0;
  std::vector<std::string> displayPaths;              // "" for an empty display
  std::vector<std::shared_ptr<Sprite>> displays;      // loaded with the file; null for an empty one
  int displayIndex = 0;
  Color color = Color::white();
  Vector2 position;
  float rotation = 0;
  Vector2 scale{1, 1};
};

struct AnimationData {
  std::string name;
  int64_t duration = 0;  // microseconds
  int playTimes = 1;     // 0: for ever
  std::vector<anim::BoneTrack> boneTracks;
  std::vector<anim::SlotTrack> slotTracks;
};

class ArmatureData {
 public:
  // Reads the JSON text. On a problem returns null and sets `error` to a message naming the item; sprites
  // of the displays are loaded through Resources (a missing one is a problem).
  static std::shared_ptr<ArmatureData> Parse(const std::string& json, const std::string& name, std::string& error);

  std::string name;
  float frameRate = 24;
  std::string defaultAnimation;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<AnimationData> animations;

  int FindBone(const std::string& n) const;
  int FindSlot(const std::string& n) const;
  const AnimationData* FindAnimation(const std::string& n) const;
  // Seconds of a frame number at this file's frame rate, in microseconds.
  int64_t FrameToMicros(double frame) const;
};

// Registers the ".armature.json" loader with Resources (once; the module does it at start-up too).
void RegisterArmatureAssets();

}  // namespace ph
