// Runs the program for parsed options; returns the process exit code.
#pragma once

#include "app/Options.h"

namespace ph::app {

int Run(const Options& options);

}  // namespace ph::app
