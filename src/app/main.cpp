// The playhouse program: the game in a window, headless runs with replays and screenshots, and the
// save tools.
#include <cstdio>
#include <string>

#include "app/Options.h"
#include "app/Program.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = ph::app::ParseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "playhouse: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(ph::app::HelpText(), stdout);
    return 0;
  }
  return ph::app::Run(*options);
}
