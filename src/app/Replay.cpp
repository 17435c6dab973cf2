#include "app/Replay.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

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
bool SafeName(const std::string& s) {
  if (s.empty() || s.size() > 100) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}
}  // namespace

std::optional<Replay> ParseReplay(const std::string& text, std::string& error) {
  using nlohmann::json;
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  Replay r;
  if (doc.contains("frames")) {
    if (!doc["frames"].is_number_integer() || doc["frames"].get<long>() < 0) {
      error = "\"frames\" must be a whole number";
      return std::nullopt;
    }
    r.frames = doc["frames"].get<long>();
  }
  if (!doc.contains("events") || !doc["events"].is_array()) {
    error = "\"events\" must be a list";
    return std::nullopt;
  }
  int index = 0;
  for (const json& e : doc["events"]) {
    std::string where = "event " + std::to_string(index++);
    auto fail = [&](const std::string& why) {
      error = where + ": " + why;
      return std::nullopt;
    };
    if (!e.is_object()) return fail("not an object");
    ReplayEvent ev;
    if (!e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<long>() < 0)
      return fail("\"frame\" must be a whole number");
    ev.frame = e["frame"].get<long>();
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
      ev.x = e["x"].get<float>();
      ev.y = e["y"].get<float>();
      if (ev.x < 0 || ev.x > 1 || ev.y < 0 || ev.y > 1) return fail("\"x\" and \"y\" must lie in 0..1");
      ev.finger = e.value("finger", 0);
      if (ev.finger < 0 || ev.finger > 9) return fail("\"finger\" must be 0..9");
    } else if (e.contains("key")) {
      ev.kind = ReplayEvent::Kind::Key;
      if (!e["key"].is_string() || !Keys().count(e["key"].get<std::string>())) return fail("unknown \"key\"");
      ev.key = Keys().at(e["key"].get<std::string>());
      ev.down = e.value("down", true);
    } else if (e.contains("screenshot")) {
      ev.kind = ReplayEvent::Kind::Screenshot;
      if (!e["screenshot"].is_string() || !SafeName(e["screenshot"].get<std::string>()))
        return fail("\"screenshot\" must be a plain file name (letters, digits, - and _)");
      ev.name = e["screenshot"].get<std::string>();
    } else {
      return fail("needs \"touch\", \"key\" or \"screenshot\"");
    }
    r.events.push_back(std::move(ev));
  }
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

std::vector<std::string> PlayFrame(const Replay& replay, long frame, int w, int h) {
  std::vector<std::string> shots;
  auto it = std::lower_bound(replay.events.begin(), replay.events.end(), frame,
                             [](const ReplayEvent& e, long f) { return e.frame < f; });
  for (; it != replay.events.end() && it->frame == frame; ++it) {
    switch (it->kind) {
      case ReplayEvent::Kind::Touch:
        Input::InjectTouch(it->finger, it->phase, {it->x * static_cast<float>(w), it->y * static_cast<float>(h)});
        break;
      case ReplayEvent::Kind::Key: Input::InjectKey(it->key, it->down); break;
      case ReplayEvent::Kind::Screenshot: shots.push_back(it->name); break;
    }
  }
  return shots;
}

}  // namespace ph::app
