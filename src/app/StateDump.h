// A JSON snapshot of the running game, for bug reports, tools and the expectations of replays.
//
//   {"frame": 1200,                         frames stepped so far
//    "room": "Apartment",                   the room shown (MyGlobal), null outside "Main"
//    "backStack": ["Apartment"],            rooms to go back to, oldest first (DontDestory)
//    "music": "apartment_Bg",               clip playing on the music channel (AudioManager), or null
//    "camera": {"x": 0, "y": 0, "z": -20},  world position of the main camera, null without one
//    "fingerCount": 0,                      fingers holding an item (TouchFrame), 0 without one
//    "items": [                             every TouchItem (props, food, characters), active or not
//      {"path": "Apartment/Kitchen/Table/TableTop/Plate/Tomato",   node path now
//       "name": "Tomato", "type": "Food",                          node name, component type
//       "start": "Apartment/.../TomatoBowl",  Goods: the parent it started under (null otherwise)
//       "slot": "Apartment/.../Plate",        the MyTitle of its parent, null when it lies loose
//       "position": {"x": .., "y": .., "z": ..},                   world position
//       "scale": {"x": .., "y": .., "z": ..},                      local scale
//       "sortingOrder": 0,                    Goods: its sorting group's or sprite's order (null otherwise)
//       "active": true}],                     active in the hierarchy
//    "slots": [                             every MyTitle (containers, shelves, hands, heads, mouths, bins)
//      {"path": "...", "name": "Plate", "kind": "food", "itemCount": 1, "maxCount": -1,
//       "active": true, "children": ["<item path>", ...]}],        touchable children, in order
//    "pool": {"eggsToast": {"total": 1, "active": 1}},             GameObjectPool nodes by key
//    "record": {...},                       the live saved record in its stored form (SaveReadInfo),
//                                           null before it is read
//    "liveNodes": 2345, "activeNodes": 1234}                       nodes of the loaded scenes
//
// Sections are listed once, in the table of StateDump.cpp; a new one (characters, lights, ...) is a
// function there. A section marked as a collection ("items", "slots") is a list of entries with a
// "path", and paths into the snapshot pick one entry of it by selector (see ResolveStatePath).
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace ph {
class World;
}

namespace ph::app {

// The snapshot of the world as it is now. Reads only: creates no singleton, loads nothing.
nlohmann::json DumpState(const World& world);
// Writes it, indented; false (and `error`) when the file cannot be written.
bool WriteStateDump(const World& world, const std::string& path, std::string& error);

// A value of the snapshot by path: keys and list indexes separated by "/", e.g. "room", "backStack/0",
// "camera/x", "record/wentInScene". In a collection the segment(s) after the section name are a
// selector, then the field path:
//   "items/Tomato/slot"                  the one item whose path ends with "Tomato"
//   "items/CuttingBoard/Tomato/slot"     ends with these segments
//   "items/Tomato@CuttingBoard/slot"     named Tomato and started under a node ending so
//   "slots/Plate/itemCount"
// A selector must pick exactly one entry. Null (and `error` saying why) for anything that does not
// resolve: unknown section, key or index, no entry or several.
const nlohmann::json* ResolveStatePath(const nlohmann::json& snapshot, const std::string& path, std::string& error);

// Whether `actual` is what `expected` says:
//   number                   within 0.001
//   {"value": V, "tol": T}   number V within T
//   string                   equal, or a node path that ends with it by whole segments ("Plate")
//   true/false/null          equal
//   [a, b, ...]              a list of the same length, element by element
//   {"x": 1, "tol": 0.05}    an object having these keys with these values (others ignored);
//                            "tol" applies to its numbers
// On a mismatch `why` says what differs (empty when the whole value differs).
bool MatchesExpected(const nlohmann::json& actual, const nlohmann::json& expected, std::string& why);

}  // namespace ph::app
