// `--room NAME`: the main scene opened straight in one of its rooms, for looking at a room quickly.
#pragma once

#include <string>

namespace ph::app {

// Call after "Main" is loaded, before its first frame: shows `room` at once, with the loading cover
// and its touch mask put away; the hub announces the room on its second frame as it does at start.
// False with `error` (naming the rooms there are) when Main has no such room.
bool StartInRoom(const std::string& room, std::string& error);

}  // namespace ph::app
