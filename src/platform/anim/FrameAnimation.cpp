/*
 * Plays key-frame clips on the nodes below the component's own. Starting a clip looks it up by
 * name, resolves each track's path to a node once, and poses time 0 immediately; later frames
 * advance an integer microsecond clock and write the sampled values to those nodes. The current
 * clip is an index into the clip list, and the resolved nodes run parallel to its tracks, so
 * binding must follow a change of clip and come before posing.
 */
#include "platform/anim/FrameAnimation.h"

#include <cmath>

#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"

namespace ph {
namespace {

// Rounds to the nearest microsecond: 0.6f gives 600000. Zero, negative and NaN all give 0, which
// Update treats as a clip without length.
int64_t Micros(float s) { return s > 0 ? static_cast<int64_t>(std::llround(static_cast<double>(s) * 1e6)) : 0; }

Vector3 Sample(const std::vector<FrameKey>& keys, float t, bool stepped) {
  if (keys.empty()) return {};
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    // Strictly less, so after the first key, of two keys sharing a time the later one wins and the
    // value jumps there. Between keys at 1 and 2, t = 1.25 gives u = 0.25.
    if (t < keys[i].time) {
      const FrameKey& a = keys[i - 1];
      if (stepped) return a.value;
      const FrameKey& b = keys[i];
      const float span = b.time - a.time;
      const float u = span > 0 ? (t - a.time) / span : 1.0f;
      return a.value + (b.value - a.value) * u;
    }
  }
  return keys.back().value;
}

}  // namespace

int FrameAnimation::Index(const std::string& name) const {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) return static_cast<int>(i);
  return -1;
}

bool FrameAnimation::Play(const std::string& name) {
  const int i = Index(name);
  if (i < 0) {
    Log::Warning("FrameAnimation on " + GetNode()->Path() + ": no clip \"" + name + "\"");
    return false;
  }
  current_ = i;
  time_ = 0;
  playing_ = true;
  startedFrame_ = Time::FrameCount();
  Bind();
  Pose(0);
  return true;
}

void FrameAnimation::Play() {
  if (clips.empty()) {
    Log::Warning("FrameAnimation on " + GetNode()->Path() + ": no clips to play");
    return;
  }
  Play(clips.front().name);
}

void FrameAnimation::Stop() { playing_ = false; }

void FrameAnimation::Start() {
  // A clip already played before Start keeps running; playOnStart does not replace it.
  if (!playOnStart.empty() && current_ < 0) Play(playOnStart);
}

void FrameAnimation::Bind() {
  const FrameClip& clip = clips[static_cast<size_t>(current_)];
  bound_.clear();
  for (const FrameTrack& track : clip.tracks) {
    Node* n = track.path.empty() ? GetNode() : GetNode()->Find(track.path);
    if (!n) Log::Warning("FrameAnimation on " + GetNode()->Path() + ": clip \"" + clip.name + "\" has no node " + track.path);
    // A missing node is stored as null too, because Pose pairs bound_[i] with tracks[i].
    bound_.emplace_back(n);
  }
}

void FrameAnimation::Pose(float seconds) {
  const FrameClip& clip = clips[static_cast<size_t>(current_)];
  for (size_t i = 0; i < clip.tracks.size() && i < bound_.size(); ++i) {
    Node* n = bound_[i].Get();
    if (!n) continue;
    const FrameTrack& track = clip.tracks[i];
    const Vector3 v = Sample(track.keys, seconds, track.property == FrameProperty::Active);
    switch (track.property) {
      case FrameProperty::LocalPosition: n->SetLocalPosition(v); break;
      case FrameProperty::LocalEuler: n->SetLocalEulerAngles(v); break;
      case FrameProperty::LocalScale: n->SetLocalScale(v); break;
      case FrameProperty::Active: n->SetActive(v.x > 0.5f); break;
      case FrameProperty::Alpha:
        if (auto* r = n->GetComponent<SpriteRenderer>()) r->color.a = v.x;
        break;
    }
  }
}

void FrameAnimation::Update() {
  if (!playing_ || current_ < 0 || startedFrame_ == Time::FrameCount()) return;
  const FrameClip& clip = clips[static_cast<size_t>(current_)];
  const int64_t length = Micros(clip.length);
  // The cast drops the fraction: 16667 microseconds at speed 0.5 advance 8333.
  time_ += static_cast<int64_t>(static_cast<double>(Time::DeltaMicros()) * speed);
  // With a negative speed the clip runs back to its start and holds there, still playing.
  if (time_ < 0) time_ = 0;
  if (length == 0 || time_ >= length) {
    // The length test keeps the modulo from dividing by zero: a looping clip without length
    // completes like any other. Otherwise the overshoot carries over, so 650000 in a clip of
    // 600000 continues at 50000.
    if (clip.loop && length > 0) {
      time_ %= length;
    } else {
      time_ = length;
      // Cleared before the event, so a handler that plays another clip sets it again and nothing
      // afterwards undoes that.
      playing_ = false;
      Pose(clip.length);
      onComplete.Invoke(clip.name);
      return;
    }
  }
  Pose(static_cast<float>(time_) / 1e6f);
}

PH_ENUM(FrameProperty, {"LocalPosition", FrameProperty::LocalPosition}, {"LocalEuler", FrameProperty::LocalEuler},
        {"LocalScale", FrameProperty::LocalScale}, {"Active", FrameProperty::Active}, {"Alpha", FrameProperty::Alpha});
PH_STRUCT(FrameKey) {
  Field("time", &FrameKey::time);
  Field("value", &FrameKey::value);
}
PH_STRUCT(FrameTrack) {
  Field("path", &FrameTrack::path);
  Field("property", &FrameTrack::property);
  Field("keys", &FrameTrack::keys);
}
PH_STRUCT(FrameClip) {
  Field("name", &FrameClip::name);
  Field("length", &FrameClip::length);
  Field("loop", &FrameClip::loop);
  Field("tracks", &FrameClip::tracks);
}
PH_COMPONENT(FrameAnimation) {
  Field("clips", &FrameAnimation::clips);
  Field("playOnStart", &FrameAnimation::playOnStart);
  Field("speed", &FrameAnimation::speed);
  Field("onComplete", &FrameAnimation::onComplete);
  // Play is overloaded, so the cast picks the version without arguments; a clip name goes through
  // PlayName.
  Method("Play", static_cast<void (FrameAnimation::*)()>(&FrameAnimation::Play));
  Method("PlayName", &FrameAnimation::PlayName);
  Method("Stop", &FrameAnimation::Stop);
}

}  // namespace ph
