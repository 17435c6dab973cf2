// Command line of the playhouse program.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ph::app {

struct Options {
  bool help = false;
  bool headless = false;
  int screenWidth = 1280;
  int screenHeight = 720;
  bool screenSet = false;  // --screen given: it wins over the window size remembered from last time
  long frames = -1;  // headless: stop after this many frames (-1: when the replay ends, or 600)
  std::string replay;
  std::string screenshotDir;
  std::string dumpState;  // where the state snapshot is written at the end of the run
  bool seedSet = false;
  unsigned long long seed = 0;
  std::string dataDir;
  std::string logLevel = "info";
  std::string scene;  // engine scene to start in (default: the first one of the game)
  std::string room;   // a room of "Main" to start in at once, without start screen or cover
  std::string ads;            // "house", "off" or "flaky"; empty: house in a window, off headless
  std::string consentRegion;  // "eea" or "other"; empty: other
  std::string promoServer;    // promotion server base address; empty: the stored setting, or offline
  // Tools: "save show|export|import|reset", "content fmt|check", and their arguments.
  std::vector<std::string> command;
  bool yes = false;
};

// Parses argv; on a bad argument returns nullopt and sets `error` to a one-line reason.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);
const char* HelpText();

}  // namespace ph::app
