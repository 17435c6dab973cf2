/*
 * Reads a replay from JSON, plays its events frame by frame and checks what the game became.
 * ParseReplay refuses the whole text at the first fault, naming the line where it can, and leaves
 * the events sorted by frame; PlayFrame, HasExpectations and CheckFrame rely on that order to find
 * a frame by binary search. For each frame the caller plays first, steps the world, and then
 * checks against a snapshot. UnplayedAfter reports at the end what a short run did not reach.
 * Values are checked while parsing and not again while playing.
 */
#include "app/Replay.h"

#include "app/StateDump.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "shell/DontDestory.h"
#include "shell/Enums.h"

namespace ph::app {
namespace {
const std::map<std::string, KeyCode>& Keys() {
  static const std::map<std::string, KeyCode> k = {
      {"Escape", KeyCode::Escape}, {"Return", KeyCode::Return}, {"Space", KeyCode::Space},
      {"F1", KeyCode::F1},         {"F11", KeyCode::F11},       {"Left", KeyCode::LeftArrow},
      {"Right", KeyCode::RightArrow}, {"Up", KeyCode::UpArrow}, {"Down", KeyCode::DownArrow},
  };
  return k;
}
// Names that pass can be used in a file name as they are: dots and slashes are refused, so a
// screenshot name cannot lead out of its folder.
bool SafeName(const std::string& s) {
  if (s.empty() || s.size() > 100) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// The 1-based line where each element of the top-level "events" list begins. The text is valid JSON
// (parsed before), so a small scan of brackets and strings is enough.
std::vector<int> EventLines(const std::string& text) {
  std::vector<int> lines;
  std::vector<char> stack;  // '{', '[' or 'E' (the events list)
  std::string lastKey, str;
  int line = 1;
  bool pendingEvents = false;  // the key "events" was read at the top level, its value comes next
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') {
      ++line;
    } else if (c == '"') {
      str.clear();
      // Runs to the closing quote, so brackets and colons inside strings are not taken for
      // structure. A backslash also skips the character after it, or an escaped quote would end
      // the string early.
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
        else str += text[i];
      }
      lastKey = str;
    } else if (c == ':') {
      // Only a key directly in the outermost object counts; an "events" key deeper down leaves
      // this false.
      pendingEvents = stack.size() == 1 && stack.back() == '{' && lastKey == "events";
    } else if (c == '{' || c == '[') {
      if (!stack.empty() && stack.back() == 'E' && c == '{') lines.push_back(line);
      stack.push_back(c == '[' && pendingEvents ? 'E' : c);
      pendingEvents = false;
    } else if (c == '}' || c == ']') {
      if (!stack.empty()) stack.pop_back();
    } else if (c == ',') {
      pendingEvents = false;
    }
  }
  return lines;
}

// What an expectation value may be: see MatchesExpected.
bool ValidExpected(const nlohmann::json& v, std::string& why) {
  // In an object, "tol" and "value" are reserved for comparing a number with a tolerance; other
  // members are expectations of their own and are checked by recursion.
  if (v.is_object()) {
    if (v.contains("tol") && (!v["tol"].is_number() || v["tol"].get<double>() < 0)) {
      why = "\"tol\" must be a number >= 0";
      return false;
    }
    if (v.contains("value") && !v["value"].is_number()) {
      why = "\"value\" must be a number (use the plain value for strings and lists)";
      return false;
    }
    for (const auto& [k, inner] : v.items())
      if (k != "tol" && k != "value" && !ValidExpected(inner, why)) return false;
    // Counts what is left beside "tol": {} and {"tol": 0.1} are refused, while {"value": 3, "tol":
    // 0.1} has two members and passes.
    if (v.size() == (v.contains("tol") ? 1u : 0u)) {
      why = "an empty object expects nothing";
      return false;
    }
  }
  if (v.is_array())
    for (const auto& inner : v)
      if (!ValidExpected(inner, why)) return false;
  return true;
}

// Floats read back from the game carry noise (10.300000190734863); messages show four decimals.
nlohmann::json Rounded(const nlohmann::json& v) {
  // 10.300000190734863 is scaled to about 103000.0019, rounds to 103000 and divides back to 10.3.
  // Whole numbers are left as they are.
  if (v.is_number_float()) return std::round(v.get<double>() * 1e4) / 1e4;
  if (!v.is_structured()) return v;
  nlohmann::json out = v;
  for (auto& inner : out) inner = Rounded(inner);
  return out;
}

// For messages only; the comparison in CheckFrame gets the unrounded values.
std::string Shown(const nlohmann::json& v) {
  std::string s = Rounded(v).dump();
  return s.size() > 200 ? s.substr(0, 200) + "..." : s;
}
}  // namespace

std::optional<Replay> ParseReplay(const std::string& text, std::string& error) {
  using nlohmann::json;
  // The false turns exceptions off: malformed text comes back as a discarded value, which the next
  // line refuses.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  Replay r;
  if (doc.contains("frames")) {
    // A count written as 10.0 is parsed as a float and refused.
    if (!doc["frames"].is_number_integer() || doc["frames"].get<long>() < 0) {
      error = "\"frames\" must be a whole number";
      return std::nullopt;
    }
    r.frames = doc["frames"].get<long>();
  }
  if (doc.contains("ads")) {
    std::string ads = doc["ads"].is_string() ? doc["ads"].get<std::string>() : "";
    if (ads != "house" && ads != "off" && ads != "flaky") {
      error = "\"ads\" must be house, off or flaky";
      return std::nullopt;
    }
    r.ads = ads;
  }
  if (doc.contains("promoServer")) {
    if (!doc["promoServer"].is_string() || doc["promoServer"].get<std::string>() != "fixture") {
      error = "\"promoServer\" must be \"fixture\"";
      return std::nullopt;
    }
    r.promoServer = "fixture";
  }
  if (doc.contains("scene")) {
    if (!doc["scene"].is_string() || !SafeName(doc["scene"].get<std::string>())) {
      error = "\"scene\" must be a scene name (letters, digits, - and _)";
      return std::nullopt;
    }
    r.scene = doc["scene"].get<std::string>();
  }
  if (!doc.contains("events") || !doc["events"].is_array()) {
    error = "\"events\" must be a list";
    return std::nullopt;
  }
  std::vector<int> lines = EventLines(text);
  size_t index = 0;
  for (const json& e : doc["events"]) {
    // Falls back to 0 when the scan has no entry, and messages then name the event by its index,
    // counted from 0.
    int line = index < lines.size() ? lines[index] : 0;
    std::string where = line > 0 ? "line " + std::to_string(line) : "event " + std::to_string(index);
    ++index;
    // Sets the error and yields nullopt, so each check below can refuse the replay in one return.
    auto fail = [&](const std::string& why) {
      error = where + ": " + why;
      return std::nullopt;
    };
    if (!e.is_object()) return fail("not an object");
    ReplayEvent ev;
    ev.line = line;
    if (!e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<long>() < 0)
      return fail("\"frame\" must be a whole number");
    ev.frame = e["frame"].get<long>();
    // The first of touch, key, screenshot, room and expect that is present decides the kind; a
    // further one in the same event is ignored.
    if (e.contains("touch")) {
      ev.kind = ReplayEvent::Kind::Touch;
      static const std::map<std::string, TouchPhase> phases = {{"began", TouchPhase::Began},
                                                               {"moved", TouchPhase::Moved},
                                                               {"ended", TouchPhase::Ended},
                                                               {"canceled", TouchPhase::Canceled}};
      if (!e["touch"].is_string() || !phases.count(e["touch"].get<std::string>()))
        return fail("\"touch\" must be began, moved, ended or canceled");
      ev.phase = phases.at(e["touch"].get<std::string>());
      if (!e.contains("x") || !e["x"].is_number() || !e.contains("y") || !e["y"].is_number())
        return fail("a touch needs numbers \"x\" and \"y\" (0..1 of the screen)");
      // Kept as shares of the screen and scaled only in PlayFrame, so one replay fits different
      // screen sizes.
      ev.x = e["x"].get<float>();
      ev.y = e["y"].get<float>();
      if (ev.x < 0 || ev.x > 1 || ev.y < 0 || ev.y > 1) return fail("\"x\" and \"y\" must lie in 0..1");
      // value() throws on a wrong type: a malformed file must be refused, not crash the run.
      if (e.contains("finger") && !e["finger"].is_number_integer()) return fail("\"finger\" must be 0..9");
      ev.finger = e.value("finger", 0);
      if (ev.finger < 0 || ev.finger > 9) return fail("\"finger\" must be 0..9");
    } else if (e.contains("key")) {
      ev.kind = ReplayEvent::Kind::Key;
      if (!e["key"].is_string() || !Keys().count(e["key"].get<std::string>())) return fail("unknown \"key\"");
      ev.key = Keys().at(e["key"].get<std::string>());
      if (e.contains("down") && !e["down"].is_boolean()) return fail("\"down\" must be true or false");
      ev.down = e.value("down", true);
    } else if (e.contains("screenshot")) {
      ev.kind = ReplayEvent::Kind::Screenshot;
      if (!e["screenshot"].is_string() || !SafeName(e["screenshot"].get<std::string>()))
        return fail("\"screenshot\" must be a plain file name (letters, digits, - and _)");
      ev.name = e["screenshot"].get<std::string>();
    } else if (e.contains("room")) {
      // A jump like the developer overlay's room list: through the cover, no door walked.
      ev.kind = ReplayEvent::Kind::Room;
      // PlayFrame dereferences the same ParseEnum result without a check, so an unknown room must
      // be refused here.
      if (!e["room"].is_string() || !ParseEnum<SceneNameType>(e["room"].get<std::string>()))
        return fail("\"room\" must name a room of Main (Apartment, Princess_Room, ...)");
      ev.name = e["room"].get<std::string>();
    } else if (e.contains("expect")) {
      ev.kind = ReplayEvent::Kind::Expect;
      if (!e["expect"].is_object() || e["expect"].empty())
        return fail("\"expect\" must be an object of snapshot paths and values");
      for (const auto& [key, value] : e["expect"].items()) {
        std::string why;
        // Each segment must have text: "a/b" passes, while "", "/a", "a/" and "a//b" are refused.
        if (key.empty() || key.front() == '/' || key.back() == '/' || key.find("//") != std::string::npos)
          return fail("\"" + key + "\" is not a snapshot path (segments separated by /)");
        if (!ValidExpected(value, why)) return fail("\"" + key + "\": " + why);
      }
      ev.expect = e["expect"];
    } else {
      return fail("needs \"touch\", \"key\", \"screenshot\", \"room\" or \"expect\"");
    }
    r.events.push_back(std::move(ev));
  }
  // The binary searches need this order. The sort has to be stable, so that events of one frame
  // stay in file order, such as a touch that begins and then moves.
  std::stable_sort(r.events.begin(), r.events.end(),
                   [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
  return r;
}

std::optional<Replay> LoadReplay(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  auto r = ParseReplay(ss.str(), error);
  if (!r) error = path + ": " + error;
  return r;
}

// Injects the input and room jumps of one frame, and returns the names of its screenshots, because
// those can be taken only once the frame has been drawn.
std::vector<std::string> PlayFrame(const Replay& replay, long frame, int w, int h) {
  std::vector<std::string> shots;
  auto it = std::lower_bound(replay.events.begin(), replay.events.end(), frame,
                             [](const ReplayEvent& e, long f) { return e.frame < f; });
  for (; it != replay.events.end() && it->frame == frame; ++it) {
    switch (it->kind) {
      case ReplayEvent::Kind::Touch:
        // On a 1280x720 screen, x 0.5 and y 0.25 become 640 and 180.
        Input::InjectTouch(it->finger, it->phase, {it->x * static_cast<float>(w), it->y * static_cast<float>(h)});
        break;
      case ReplayEvent::Kind::Key: Input::InjectKey(it->key, it->down); break;
      case ReplayEvent::Kind::Screenshot: shots.push_back(it->name); break;
      case ReplayEvent::Kind::Expect: break;
      case ReplayEvent::Kind::Room:
        DontDestory::Instances()->LoadSceneFakeAsync(*ParseEnum<SceneNameType>(it->name), true);
        break;
    }
  }
  return shots;
}

namespace {
// Calls fn for each expectation of the frame in file order, and not at all when the frame has
// none.
template <class Fn>
void ForFrame(const Replay& replay, long frame, Fn fn) {
  auto it = std::lower_bound(replay.events.begin(), replay.events.end(), frame,
                             [](const ReplayEvent& e, long f) { return e.frame < f; });
  for (; it != replay.events.end() && it->frame == frame; ++it)
    if (it->kind == ReplayEvent::Kind::Expect) fn(*it);
}
}  // namespace

// Lets the caller skip building a snapshot for frames that check nothing.
bool HasExpectations(const Replay& replay, long frame) {
  bool any = false;
  ForFrame(replay, frame, [&](const ReplayEvent&) { any = true; });
  return any;
}

std::vector<std::string> CheckFrame(const Replay& replay, long frame, const nlohmann::json& snapshot,
                                    const std::string& source) {
  std::vector<std::string> failures;
  ForFrame(replay, frame, [&](const ReplayEvent& e) {
    std::string at = source + ":" + std::to_string(e.line) + ": frame " + std::to_string(frame) + ": ";
    for (const auto& [path, want] : e.expect.items()) {
      std::string error, why;
      const nlohmann::json* got = ResolveStatePath(snapshot, path, error);
      // A path that does not resolve is a failure too, and the remaining paths are still checked.
      if (!got) failures.push_back(at + path + ": " + error);
      else if (!MatchesExpected(*got, want, why))
        failures.push_back(at + path + " is " + Shown(*got) + ", expected " + Shown(want) +
                           (why.empty() ? "" : " (" + why + ")"));
    }
  });
  return failures;
}

std::vector<std::string> UnplayedAfter(const Replay& replay, long lastFrame, const std::string& source) {
  std::vector<std::string> out;
  std::string end = ", the run ended at frame " + std::to_string(lastFrame);
  for (const ReplayEvent& e : replay.events) {
    // Events of the last frame itself were played, so only later ones count.
    if (e.frame <= lastFrame) continue;
    std::string at = source + ":" + std::to_string(e.line) + ": frame " + std::to_string(e.frame) + ": ";
    // Only lost checks and pictures are reported; touches, keys and room jumps past the end are
    // passed over.
    if (e.kind == ReplayEvent::Kind::Expect) out.push_back(at + "never checked" + end);
    if (e.kind == ReplayEvent::Kind::Screenshot) out.push_back(at + "screenshot \"" + e.name + "\" never taken" + end);
  }
  return out;
}

}  // namespace ph::app
