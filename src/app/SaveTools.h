// The save tools: `playhouse save show|export [FILE]|import FILE|reset [--yes]` on the record in the data
// folder (--data-dir). They open the preference store themselves and never start the game.
#pragma once

#include <iosfwd>

#include "app/Options.h"

namespace ph::app {

// Runs options.command (its first word is "save"); `in` answers the reset question. Returns the exit
// code: 0 done, 1 failed or declined (the reason on `err`), 2 a wrong command line.
int RunSaveTool(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace ph::app
