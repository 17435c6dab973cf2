// State dump section of number painting.
//
//   "paint": {"game": {"picture": "pri1", "room": "Princess_Room", "state": "Painting", "selectColorNum": 2,
//                      "painted": 3, "regions": 8, "scale": 1.0, "palette": [2, 3, 4]}   null when no game runs
//             "progress": {"pri1": 3},                 regions painted per picture, from the record
//             "unlocked": {"Princess_Room": ["pri1"]},
//             "finishedSuite": "",                     the picture a silhouette is still to reveal
//             "suites": {"pri1": {"unlocked": true, "furniture": true, "shadow": false}},  what the rooms show
//             "board": {"canDraw": true, "brush": "BrushRed", "inked": 5120},  pixels in colour; null: no board
//             "mirror": {"live": true},
//             "photoCamera": {"viewfinder": true, "photos": 2}}  viewfinder drawing now; photos in the rooms
#pragma once

#include <nlohmann/json.hpp>

namespace ph {
class World;
}

namespace ph::app {
nlohmann::json PaintState(const World& world);
}  // namespace ph::app
