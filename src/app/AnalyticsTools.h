// `playhouse analytics show|clear [--yes]`: what the analytics stand-in wrote to the data folder
// (--data-dir), for a parent to read or wipe. Nothing of it ever leaves the machine.
#pragma once

#include <iosfwd>

#include "app/Options.h"

namespace ph::app {

// Runs options.command (its first word is "analytics"); `in` answers the clear question. Returns the
// exit code: 0 done, 1 failed or declined (the reason on `err`), 2 a wrong command line.
int RunAnalyticsTool(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace ph::app
