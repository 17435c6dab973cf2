// The checks `playhouse content check` makes of the number-paint pictures.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace paint {

// Every picture folder under Paint/: its infos parse, its layers exist, its colour numbers run from 1
// and each has a colour in the table. Pairs of (resource path, problem).
std::vector<std::pair<std::string, std::string>> CheckPictures();

}  // namespace paint
