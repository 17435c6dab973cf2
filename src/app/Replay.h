// Replay files: frame-stamped touches, keys and screenshot commands, played into the input layer.
//
//   {"frames": 900,                      optional: how long the run lasts
//    "events": [
//      {"frame": 10, "touch": "began", "finger": 0, "x": 0.5, "y": 0.3},   x, y: 0..1 of the screen,
//      {"frame": 12, "touch": "moved", "finger": 0, "x": 0.6, "y": 0.3},   origin bottom left
//      {"frame": 14, "touch": "ended", "finger": 0, "x": 0.6, "y": 0.3},
//      {"frame": 20, "key": "Escape", "down": true},
//      {"frame": 30, "screenshot": "apartment"}                             written as apartment.png
//    ]}
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace ph::app {

struct ReplayEvent {
  enum class Kind { Touch, Key, Screenshot } kind = Kind::Touch;
  long frame = 0;
  int finger = 0;
  TouchPhase phase = TouchPhase::Began;
  float x = 0, y = 0;  // fractions of the screen
  KeyCode key = KeyCode::None;
  bool down = true;
  std::string name;  // screenshot file name without .png
};

struct Replay {
  long frames = -1;
  std::vector<ReplayEvent> events;  // sorted by frame, stable
  long LastFrame() const { return events.empty() ? 0 : events.back().frame; }
};

// Parses a replay text; on error returns nullopt and a message naming the event and the problem.
std::optional<Replay> ParseReplay(const std::string& text, std::string& error);
std::optional<Replay> LoadReplay(const std::string& path, std::string& error);

// Feeds the events of `frame` into Input; returns the screenshot names due this frame.
std::vector<std::string> PlayFrame(const Replay& replay, long frame, int screenWidth, int screenHeight);

}  // namespace ph::app
