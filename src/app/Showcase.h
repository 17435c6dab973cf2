// The engine showcase: what the program shows until it starts in a game scene.
#pragma once

#include <functional>

namespace ph::app {

// Builds the showcase in the active scene; `progress` is told (done, total) while assets load.
void BuildShowcase(const std::function<void(int, int)>& progress);

}  // namespace ph::app
