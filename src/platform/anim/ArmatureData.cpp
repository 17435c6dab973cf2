/*
 * Reads armature JSON into a checked ArmatureData and computes what its tracks hold at a given
 * time. The loader registered at the end passes a file's text to Parse, and ReadBody then reads
 * bones, slots and animations in that order, because each part is stored with indices into the
 * parts before it. All readers share one Reader: a failed check writes the message and returns
 * false, which is handed straight up until Parse drops the half-filled object. Sample and
 * DisplayAt work later on the finished data and rely on the key order enforced here, but a track's
 * list may be empty, so callers must check that first.
 */
#include "platform/anim/ArmatureData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Sprite.h"

namespace ph {
namespace anim {
namespace {

// Not clamped: a t outside 0..1 carries on past a or b. Sample finds these overloads by value
// type, so a new track type needs its own Mix.
float Mix(float a, float b, float t) { return a + (b - a) * t; }
Vector2 Mix(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
Color Mix(Color a, Color b, float t) {
  return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

}  // namespace

// Finds the two keys around `time` and blends them with the curve of the earlier one, so the last
// key's curve is never used. With keys 0 at 0 and 10 at 250000, time 100000 gives t = 0.4 and,
// when linear, the value 4.
template <class V>
V Track<V>::Sample(int64_t time) const {
  // These two returns also guarantee that the search below lands strictly inside the list, so both
  // `next` and `next - 1` exist. A track with one key never gets past them.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // First key after `time`; keys are few per track, a binary search keeps long tracks cheap too.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](int64_t t, const Key<V>& k) { return t < k.time; });
  const Key<V>& b = *next;
  const Key<V>& a = *(next - 1);
  // With sorted keys b lies after `time` and a at or before it, so the gap is positive; this
  // guards the division if keys were ever out of order. Of several keys at one time inside the
  // track, a is the last, which makes a sudden jump possible.
  if (b.time <= a.time) return b.value;
  float t = static_cast<float>(static_cast<double>(time - a.time) / static_cast<double>(b.time - a.time));
  return Mix(a.value, b.value, a.curve.Apply(t));
}

// Sample is defined in this .cpp, so other sources can link only to the types instantiated here. A
// track of another type needs a line here as well.
template struct Track<float>;
template struct Track<Vector2>;
template struct Track<Color>;

// Before the first key the first key's index applies, and a key counts from its exact time on.
// With index 0 at frame 0 and 1 at frame 4 (24 fps), 166666 still gives 0 and 166667 gives 1.
// Stopping at the first later key depends on ascending order.
int SlotTrack::DisplayAt(int64_t time) const {
  int index = display.front().index;
  for (const DisplayKey& k : display) {
    if (k.time > time) break;
    index = k.index;
  }
  return index;
}

}  // namespace anim

namespace {

using Json = nlohmann::json;

// Parse state: the first problem wins and names where it was found.
struct Reader {
  std::string& error;
  std::vector<std::string> where;

  // Returns false so that callers can write `return Fail(...)`. The message is overwritten, not
  // appended, so a caller must leave at once on false. The path is joined from the open scopes,
  // for example "animations[0]/blink/head/rotate/[1]: unknown ease ...".
  bool Fail(const std::string& what) {
    std::string at;
    for (auto& w : where) at += (at.empty() ? "" : "/") + w;
    error = at.empty() ? what : at + ": " + what;
    return false;
  }
  // Adds one step to the path for as long as it lives. It has to be a named local, since a
  // temporary would pop its step at once. `return r.Fail(...)` builds the message before the scope
  // is destroyed, so the step is still in it.
  struct Scope {
    Reader& r;
    Scope(Reader& reader, std::string name) : r(reader) { r.where.push_back(std::move(name)); }
    ~Scope() { r.where.pop_back(); }
  };

  // A missing key is a success and leaves `out` alone, so the caller's default stands; Integer and
  // String work the same way. A key that is present with null is an error, not a default.
  bool Number(const Json& obj, const char* key, float& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_number()) return Fail(std::string("\"") + key + "\" must be a number");
    double v = it->get<double>();
    if (!std::isfinite(v)) return Fail(std::string("\"") + key + "\" must be finite");
    out = static_cast<float>(v);
    return true;
  }
  bool Integer(const Json& obj, const char* key, int& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    // Goes by how the number is written: 2 passes, 2.0 is refused.
    if (!it->is_number_integer()) return Fail(std::string("\"") + key + "\" must be a whole number");
    int64_t v = it->get<int64_t>();
    if (v < -1000000 || v > 1000000) return Fail(std::string("\"") + key + "\" is out of range");
    out = static_cast<int>(v);
    return true;
  }
  bool String(const Json& obj, const char* key, std::string& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_string()) return Fail(std::string("\"") + key + "\" must be a string");
    out = it->get<std::string>();
    return true;
  }
  bool ColorValue(const Json& v, Color& out) {
    if (v.is_string()) {
      if (!Color::TryParseHtml(v.get<std::string>().c_str(), out)) return Fail("a colour is \"#RRGGBB\" or \"#RRGGBBAA\"");
      return true;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
      // Alpha starts at 1 for the three-channel form. The channels are collected here first, so
      // `out` stays unchanged if one of them is not a number.
      float c[4] = {1, 1, 1, 1};
      for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return Fail("colour channels are numbers in 0..1");
        c[i] = v[i].get<float>();
      }
      out = {c[0], c[1], c[2], c[3]};
      return true;
    }
    return Fail("a colour is \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]");
  }
};

struct AnimReader {
  Reader& r;
  const ArmatureData& arm;

  // "time" (seconds) or "frame", in microseconds.
  bool KeyTime(const Json& key, int64_t& out) {
    if (!key.is_object()) return r.Fail("a key is an object");
    auto t = key.find("time");
    auto f = key.find("frame");
    // True when both are missing or both are given, so exactly one must be there. At 24 fps
    // "time": 0.25 and "frame": 6 both become 250000.
    if ((t == key.end()) == (f == key.end())) return r.Fail("a key has either \"time\" or \"frame\"");
    const Json& v = t != key.end() ? *t : *f;
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
      return r.Fail("a key's time is a number of at least 0");
    out = t != key.end() ? static_cast<int64_t>(std::llround(v.get<double>() * 1e6)) : arm.FrameToMicros(v.get<double>());
    return true;
  }
  bool Curve(const Json& key, anim::KeyCurve& out) {
    std::string e = "linear";
    if (!r.String(key, "ease", e)) return false;
    // KeyCurve is linear by default, so there is nothing to write.
    if (e == "linear") return true;
    if (e == "stepped") {
      out.stepped = true;
      return true;
    }
    // Ease::Unset is refused even if ParseEase accepts a name for it, so a key always ends up with
    // a real ease.
    if (!ParseEase(e, out.ease) || out.ease == Ease::Unset) return r.Fail("unknown ease \"" + e + "\"");
    return true;
  }
  // Shared by all tracks that blend. `value` fills one key's value, defaults included; KeyTime
  // runs before it and has already made sure the key is an object. `last` collects the latest key
  // time over all tracks of the animation, which Animation needs for the duration.
  template <class V, class F>
  bool Keys(const Json& list, anim::Track<V>& track, int64_t& last, F&& value) {
    if (!list.is_array()) return r.Fail("a track is a list of keys");
    for (size_t i = 0; i < list.size(); ++i) {
      Reader::Scope s(r, "[" + std::to_string(i) + "]");
      anim::Key<V> k;
      if (!KeyTime(list[i], k.time) || !Curve(list[i], k.curve) || !value(list[i], k.value)) return false;
      // Equal times are allowed; two keys at one time make a jump.
      if (!track.keys.empty() && k.time < track.keys.back().time) return r.Fail("keys must be in time order");
      last = std::max(last, k.time);
      track.keys.push_back(k);
    }
    return true;
  }
  // dx and dy stand in for a missing coordinate and are the neutral offset of the track: 0 for
  // translate, 1 for scale. A scale key with only "x": 1.2 gives (1.2, 1).
  bool Vec(const Json& key, Vector2& v, float dx, float dy) {
    v = {dx, dy};
    return r.Number(key, "x", v.x) && r.Number(key, "y", v.y);
  }

  bool Bones(const Json& bones, AnimationData& a, int64_t& last) {
    if (!bones.is_object()) return r.Fail("\"bones\" maps bone names to tracks");
    // The JSON library keeps object members sorted by name and unique, so a bone gets at most one
    // BoneTrack per animation, and their order is not that of the bone list.
    for (auto& [boneName, tracks] : bones.items()) {
      Reader::Scope s(r, boneName);
      anim::BoneTrack bt;
      bt.bone = arm.FindBone(boneName);
      if (bt.bone < 0) return r.Fail("no such bone");
      if (!tracks.is_object()) return r.Fail("a bone's tracks are an object");
      for (auto& [kind, list] : tracks.items()) {
        Reader::Scope k(r, kind);
        bool ok = true;
        if (kind == "translate")
          ok = Keys(list, bt.translate, last, [&](const Json& j, Vector2& v) { return Vec(j, v, 0, 0); });
        else if (kind == "rotate")
          ok = Keys(list, bt.rotate, last, [&](const Json& j, float& v) { v = 0; return r.Number(j, "angle", v); });
        else if (kind == "scale")
          ok = Keys(list, bt.scale, last, [&](const Json& j, Vector2& v) { return Vec(j, v, 1, 1); });
        else
          return r.Fail("a bone track is \"translate\", \"rotate\" or \"scale\"");
        if (!ok) return false;
      }
      a.boneTracks.push_back(std::move(bt));
    }
    return true;
  }

  bool Slots(const Json& slots, AnimationData& a, int64_t& last) {
    if (!slots.is_object()) return r.Fail("\"slots\" maps slot names to tracks");
    for (auto& [slotName, tracks] : slots.items()) {
      Reader::Scope s(r, slotName);
      anim::SlotTrack st;
      st.slot = arm.FindSlot(slotName);
      if (st.slot < 0) return r.Fail("no such slot");
      if (!tracks.is_object()) return r.Fail("a slot's tracks are an object");
      const SlotData& slot = arm.slots[static_cast<size_t>(st.slot)];
      for (auto& [kind, list] : tracks.items()) {
        Reader::Scope k(r, kind);
        if (kind == "color") {
          bool ok = Keys(list, st.color, last, [&](const Json& j, Color& c) {
            // White first, then "color", then "alpha" on top, so "alpha" wins over the alpha
            // inside "color". A key with only "alpha": 0.5 gives (1, 1, 1, 0.5).
            c = Color::white();
            if (j.contains("color") && !r.ColorValue(j["color"], c)) return false;
            return r.Number(j, "alpha", c.a);
          });
          if (!ok) return false;
        } else if (kind == "display") {
          // Display keys have no curve, so they are read here instead of through Keys, with the
          // same order rule and the same update of `last`.
          if (!list.is_array()) return r.Fail("a track is a list of keys");
          for (size_t i = 0; i < list.size(); ++i) {
            Reader::Scope ks(r, "[" + std::to_string(i) + "]");
            anim::DisplayKey dk;
            if (!KeyTime(list[i], dk.time)) return false;
            // Needed because Integer accepts a missing key and would leave index 0 without a word.
            if (!list[i].contains("index")) return r.Fail("a display key has an \"index\"");
            if (!r.Integer(list[i], "index", dk.index)) return false;
            // The size is cast to int because -1 is valid; compared as unsigned it would count as
            // a huge index and be refused.
            if (dk.index < -1 || dk.index >= static_cast<int>(slot.displays.size()))
              return r.Fail("display index out of the slot's list");
            if (!st.display.empty() && dk.time < st.display.back().time) return r.Fail("keys must be in time order");
            last = std::max(last, dk.time);
            st.display.push_back(dk);
          }
        } else {
          return r.Fail("a slot track is \"color\" or \"display\"");
        }
      }
      a.slotTracks.push_back(std::move(st));
    }
    return true;
  }

  bool Animation(const Json& j, AnimationData& a) {
    if (!j.is_object()) return r.Fail("an animation is an object");
    if (!r.String(j, "name", a.name)) return false;
    if (a.name.empty()) return r.Fail("an animation needs a name");
    Reader::Scope s(r, a.name);
    if (!r.Integer(j, "playTimes", a.playTimes)) return false;
    if (a.playTimes < 0) return r.Fail("\"playTimes\" is 0 (for ever) or more");
    int64_t last = 0;
    if (j.contains("bones") && !Bones(j["bones"], a, last)) return false;
    if (j.contains("slots") && !Slots(j["slots"], a, last)) return false;
    bool hasDuration = j.contains("duration"), hasFrames = j.contains("frames");
    if (hasDuration && hasFrames) return r.Fail("give \"duration\" or \"frames\", not both");
    // Without a stated length the last key ends the animation; with no keys, or all of them at 0,
    // the duration is 0.
    a.duration = last;
    if (hasDuration || hasFrames) {
      float d = 0;
      if (!r.Number(j, hasDuration ? "duration" : "frames", d)) return false;
      if (d < 0) return r.Fail("the duration is at least 0");
      a.duration = hasDuration ? static_cast<int64_t>(std::llround(static_cast<double>(d) * 1e6)) : arm.FrameToMicros(d);
      // "frames": 12 at 24 fps gives 500000, so a key at frame 12 fits and one at frame 13
      // (541667) fails.
      if (last > a.duration) return r.Fail("a key lies after the end of the animation");
    }
    return true;
  }
};

// Fields missing in the JSON keep what the caller's struct holds: position 0, rotation 0, scale 1.
bool ReadTransform(Reader& r, const Json& j, Vector2& pos, float& rot, Vector2& scale) {
  return r.Number(j, "x", pos.x) && r.Number(j, "y", pos.y) && r.Number(j, "rotation", rot) &&
         r.Number(j, "scaleX", scale.x) && r.Number(j, "scaleY", scale.y);
}

bool ReadBody(Reader& r, const Json& doc, ArmatureData& arm) {
  if (!doc.is_object()) return r.Fail("the file holds one JSON object");
  if (!r.Number(doc, "frameRate", arm.frameRate)) return false;
  // FrameToMicros divides by the rate, so this must be settled before any animation is read.
  if (!(arm.frameRate > 0)) return r.Fail("\"frameRate\" is above 0");
  if (!r.String(doc, "defaultAnimation", arm.defaultAnimation)) return false;

  const Json& bones = doc.contains("bones") ? doc["bones"] : Json::array();
  if (!bones.is_array()) return r.Fail("\"bones\" is a list");
  for (size_t i = 0; i < bones.size(); ++i) {
    Reader::Scope s(r, "bones[" + std::to_string(i) + "]");
    const Json& b = bones[i];
    if (!b.is_object()) return r.Fail("a bone is an object");
    BoneData bd;
    std::string parent;
    if (!r.String(b, "name", bd.name) || !r.String(b, "parent", parent)) return false;
    if (bd.name.empty()) return r.Fail("a bone needs a name");
    if (arm.FindBone(bd.name) >= 0) return r.Fail("two bones named \"" + bd.name + "\"");
    if (!parent.empty()) {
      // Only bones already read can be found, so a parent's index is always below its child's, and
      // a bone can be neither its own parent nor part of a loop. Without "parent" the index stays
      // -1.
      bd.parent = arm.FindBone(parent);
      if (bd.parent < 0) return r.Fail("parent \"" + parent + "\" is not listed before it");
    }
    if (!ReadTransform(r, b, bd.position, bd.rotation, bd.scale)) return false;
    arm.bones.push_back(std::move(bd));
  }

  const Json& slots = doc.contains("slots") ? doc["slots"] : Json::array();
  if (!slots.is_array()) return r.Fail("\"slots\" is a list");
  for (size_t i = 0; i < slots.size(); ++i) {
    Reader::Scope s(r, "slots[" + std::to_string(i) + "]");
    const Json& sl = slots[i];
    if (!sl.is_object()) return r.Fail("a slot is an object");
    SlotData sd;
    std::string bone;
    if (!r.String(sl, "name", sd.name) || !r.String(sl, "bone", bone)) return false;
    if (sd.name.empty()) return r.Fail("a slot needs a name");
    if (arm.FindSlot(sd.name) >= 0) return r.Fail("two slots named \"" + sd.name + "\"");
    // Bones and slots are nodes found by name: one name for one node.
    if (arm.FindBone(sd.name) >= 0) return r.Fail("a bone has the name \"" + sd.name + "\" too");
    // A missing "bone" looks up the empty name, which no bone can have, so it fails here too.
    sd.bone = arm.FindBone(bone);
    if (sd.bone < 0) return r.Fail("no bone \"" + bone + "\"");
    if (sl.contains("displays")) {
      const Json& list = sl["displays"];
      if (!list.is_array()) return r.Fail("\"displays\" is a list of sprite paths");
      for (const Json& d : list) {
        if (d.is_null() || (d.is_string() && d.get<std::string>().empty())) {
          // An empty display still takes a place in both lists, which keeps them in step and keeps
          // the indices as written in the file.
          sd.displayPaths.emplace_back();
          sd.displays.emplace_back();
          continue;
        }
        if (!d.is_string()) return r.Fail("a display is a sprite path or null");
        std::string path = d.get<std::string>();
        auto sprite = Resources::Load<Sprite>(path);
        if (!sprite) return r.Fail("no sprite \"" + path + "\"");
        sd.displayPaths.push_back(path);
        sd.displays.push_back(std::move(sprite));
      }
    }
    if (!r.Integer(sl, "displayIndex", sd.displayIndex)) return false;
    if (sd.displayIndex < -1 || sd.displayIndex >= static_cast<int>(sd.displays.size())) {
      // displayIndex defaults to 0, which a slot without displays cannot satisfy; that one case
      // becomes -1 (shows nothing). Otherwise an index outside the list fails, such as 2 with two
      // displays.
      if (!(sd.displays.empty() && sd.displayIndex == 0)) return r.Fail("\"displayIndex\" is out of the list");
      sd.displayIndex = -1;
    }
    if (sl.contains("color") && !r.ColorValue(sl["color"], sd.color)) return false;
    if (!ReadTransform(r, sl, sd.position, sd.rotation, sd.scale)) return false;
    arm.slots.push_back(std::move(sd));
  }

  const Json& anims = doc.contains("animations") ? doc["animations"] : Json::array();
  if (!anims.is_array()) return r.Fail("\"animations\" is a list");
  // Holds references to `arm`, whose frame rate, bones and slots are complete by now, so names can
  // be turned into final indices.
  AnimReader ar{r, arm};
  for (size_t i = 0; i < anims.size(); ++i) {
    Reader::Scope s(r, "animations[" + std::to_string(i) + "]");
    AnimationData a;
    if (!ar.Animation(anims[i], a)) return false;
    if (arm.FindAnimation(a.name)) return r.Fail("two animations named \"" + a.name + "\"");
    arm.animations.push_back(std::move(a));
  }
  // Checked last, since the animations have to be read before the name can be looked up.
  if (!arm.defaultAnimation.empty() && !arm.FindAnimation(arm.defaultAnimation))
    return r.Fail("no animation \"" + arm.defaultAnimation + "\" for \"defaultAnimation\"");
  return true;
}

}  // namespace

std::shared_ptr<ArmatureData> ArmatureData::Parse(const std::string& json, const std::string& name, std::string& error) {
  error.clear();
  // The false turns exceptions off: broken text comes back as a discarded value, tested next.
  Json doc = Json::parse(json, nullptr, false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return nullptr;
  }
  RegisterRenderAssets();  // display sprites load through Resources
  auto arm = std::make_shared<ArmatureData>();
  arm->name = name;
  Reader r{error, {}};
  if (!ReadBody(r, doc, *arm)) return nullptr;
  return arm;
}

// Exact, case-sensitive match by a walk through the list. During reading it sees only the bones
// added so far, which the duplicate and parent checks rely on.
int ArmatureData::FindBone(const std::string& n) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == n) return static_cast<int>(i);
  return -1;
}

int ArmatureData::FindSlot(const std::string& n) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == n) return static_cast<int>(i);
  return -1;
}

// The pointer goes into the `animations` vector, so adding or removing animations can make it
// invalid.
const AnimationData* ArmatureData::FindAnimation(const std::string& n) const {
  for (const AnimationData& a : animations)
    if (a.name == n) return &a;
  return nullptr;
}

// Rounds to the nearest microsecond: frame 4 at 24 fps is 166667. Fractions of a frame are
// accepted. Needs a frameRate above 0.
int64_t ArmatureData::FrameToMicros(double frame) const {
  return static_cast<int64_t>(std::llround(frame * 1e6 / static_cast<double>(frameRate)));
}

void RegisterArmatureAssets() {
  static bool done = false;
  if (done) return;
  done = true;
  // Parse only reports through `error`; the log entry with the resource path is written here, and
  // the caller of the loader gets null.
  Resources::RegisterLoader<ArmatureData>("armature", {".armature.json"}, [](const AssetFile& f) -> std::shared_ptr<ArmatureData> {
    std::ifstream in(f.filePath, std::ios::binary);
    if (!in) {
      Log::Error("anim: cannot open armature file " + f.filePath);
      return nullptr;
    }
    std::ostringstream body;
    body << in.rdbuf();
    std::string error;
    auto data = ArmatureData::Parse(body.str(), f.name, error);
    if (!data) Log::Error("anim: armature " + f.resourcePath + ": " + error);
    return data;
  });
}

}  // namespace ph
