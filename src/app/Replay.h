// Replay files: frame-stamped touches, keys and screenshot commands, played into the input layer.
//
//   {"frames": 900,                      optional: how long the run lasts
//    "scene": "Main",                    optional: the engine scene it starts in (--scene wins)
//    "ads": "house",                     optional: the ads mode it needs (--ads wins)
//    "events": [
//      {"frame": 10, "touch": "began", "finger": 0, "x": 0.5, "y": 0.3},   x, y: 0..1 of the screen,
//      {"frame": 12, "touch": "moved", "finger": 0, "x": 0.6, "y": 0.3},   origin bottom left
//      {"frame": 14, "touch": "ended", "finger": 0, "x": 0.6, "y": 0.3},
//      {"frame": 20, "key": "Escape", "down": true},
//      {"frame": 30, "screenshot": "apartment"},                            written as apartment.png
//      {"frame": 35, "room": "Sports_Room"},      a jump through the cover, as the overlay's room list
//      {"frame": 40, "expect": {"room": "Apartment",                         checked after the frame
//                               "slots/Plate/itemCount": 1,
//                               "items/Tomato@CuttingBoard/position": {"x": 1.5, "y": -0.8, "tol": 0.05}}}
//    ]}
//
// Expectation keys are paths into the state snapshot and values say what they must be (StateDump.h).
// A failed or unresolvable expectation ends the run with exit 1, naming the replay line.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace ph::app {

struct ReplayEvent {
  enum class Kind { Touch, Key, Screenshot, Expect, Room } kind = Kind::Touch;
  long frame = 0;
  int line = 0;  // 1-based line of the event in the replay file
  int finger = 0;
  TouchPhase phase = TouchPhase::Began;
  float x = 0, y = 0;  // fractions of the screen
  KeyCode key = KeyCode::None;
  bool down = true;
  std::string name;  // screenshot file name without .png, or the room to jump to
  nlohmann::json expect;  // path -> expected value
};

struct Replay {
  long frames = -1;
  std::string scene;  // empty: the program's default
  std::string ads;    // empty: the program's default
  std::string promoServer;  // "fixture": the built-in fixture promotion server; empty: the program's default
  std::vector<ReplayEvent> events;  // sorted by frame, stable
  long LastFrame() const { return events.empty() ? 0 : events.back().frame; }
};

// Parses a replay text; on error returns nullopt and a message naming the line and the problem.
std::optional<Replay> ParseReplay(const std::string& text, std::string& error);
std::optional<Replay> LoadReplay(const std::string& path, std::string& error);

// Feeds the events of `frame` into Input; returns the screenshot names due this frame.
std::vector<std::string> PlayFrame(const Replay& replay, long frame, int screenWidth, int screenHeight);

// The expectations of `frame` checked against a snapshot: one message per failure, each
// "SOURCE:LINE: frame N: PATH is ACTUAL, expected EXPECTED", or why the path does not resolve.
std::vector<std::string> CheckFrame(const Replay& replay, long frame, const nlohmann::json& snapshot,
                                    const std::string& source);
bool HasExpectations(const Replay& replay, long frame);
// Messages for the expectations and screenshots after `lastFrame`, which a run that ended there never
// reached: a replay that did not play to its end has not shown what it was written for.
std::vector<std::string> UnplayedAfter(const Replay& replay, long lastFrame, const std::string& source);

}  // namespace ph::app
