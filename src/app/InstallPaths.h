// Where an installed playhouse finds its assets: beside itself in its prefix, not in the checkout.
#pragma once

#include <filesystem>

namespace ph::app {

// <prefix>/share/playhouse/assets when the running program is an installed one (that folder holds the
// scenes); empty for a program run from its build folder, which keeps the checkout's assets.
std::filesystem::path InstalledAssets();

}  // namespace ph::app
