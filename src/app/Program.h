// Runs the program for parsed options; returns the process exit code.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/Options.h"

namespace ph::app {

int Run(const Options& options);
// `content fmt|check ...` (words from "content" on); returns the exit code.
int RunContentTool(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace ph::app
