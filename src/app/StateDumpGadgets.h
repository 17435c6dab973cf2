// State dump sections of the themed rooms: day and night, and every gadget.
//
//   "dayNight": {"isDay": true, "overlayAlpha": 0.05, "overlayTarget": 0.05,   the dark overlay (null
//                "rooms": {"Apartment": 0.05}, "switches": [{"path": .., "isFinished": true}],   without one)
//                "views": {"count": 2, "showing": "night"}}   the shown room's window views ("day", "night",
//                                                              "fading"; "none" without any)
//   "gadgets": [{"path": "...", "type": "Rest_SpaceBarn", "isOpened": true, ...}]   state fields by type
#pragma once

#include <nlohmann/json.hpp>

namespace ph {
class World;
}

namespace ph::app {
nlohmann::json DayNightState(const World& world);
nlohmann::json GadgetStates(const World& world);
}  // namespace ph::app
