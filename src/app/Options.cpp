/*
 * Turns the command line into one checked Options value, and holds the help text. ParseOptions
 * makes a single pass over argv, takes option values through a small helper and gathers words that
 * are not options into a command list. Rules that span several arguments, such as a room together
 * with a scene, are checked after the pass, so the order of the arguments does not matter. The
 * first bad argument ends parsing with nullopt and a one-line reason.
 */
#include "app/Options.h"

#include <charconv>
#include <cstring>

namespace ph::app {
namespace {
// Accepts a string only when all of it is a decimal number: a minus sign is read, but a plus sign,
// a leading space or an empty string fails, and so does a value too large for long long.
bool ParseInt(const std::string& s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars stops at the first character it cannot use and still reports success, so the end
  // pointer is compared too; without that, "12ab" would pass as 12.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

// The defaults quoted here, such as 1280x720 and info, are typed by hand, so they have to be
// changed together with those in Options.
const char* HelpText() {
  return "Usage: playhouse [options]\n"
         "       playhouse save show|export [FILE]|import FILE|reset [--yes] [--data-dir DIR]\n"
         "       playhouse content fmt [--check] [PATH...] | content check [PATH...]\n"
         "       playhouse analytics show|clear [--yes] [--data-dir DIR]\n"
         "\n"
         "Runs playhouse, a role-play game for small children, in a window.\n"
         "\n"
         "Options:\n"
         "  --help               show this text\n"
         "  --headless           run without a window or sound (offscreen rendering)\n"
         "  --screen WxH         screen size in pixels (default 1280x720; a window otherwise opens as it was left)\n"
         "  --frames N           headless: stop after N frames\n"
         "  --replay FILE        play the touches, keys, screenshots and expectations of a replay file (JSON);\n"
         "                       a failed expectation ends the run with exit 1\n"
         "  --screenshot-dir DIR where replay screenshots are written (default: screenshots)\n"
         "  --dump-state FILE    write a JSON snapshot of the game (rooms, props, slots, record) at the end\n"
         "  --seed N             seed of the random generator (replays are exact with a seed)\n"
         "  --data-dir DIR       folder of the saved data and logs\n"
         "                       (default: $XDG_DATA_HOME/playhouse or ~/.local/share/playhouse)\n"
         "  --log-level LEVEL    debug, info, warning, error or off (default info)\n"
         "  --scene NAME         engine scene to start in (Start, Loading, Main; \"showcase\" shows the engine)\n"
         "  --room NAME          start straight in that room of Main (Apartment, Princess_Room, ...), with no\n"
         "                       start screen and no loading cover\n"
         "  --ads MODE           house: the maker's house ads, no network (default in a window); off: no ad\n"
         "                       ever loads (default headless); flaky: a share of loads and shows fail, late\n"
         "  --consent-region R   eea: ads wait for a parent's consent in the consent form; other: no consent\n"
         "                       is needed (default)\n"
         "  --promo-server URL   http(s) address of the promotion server (else the setting promo.server;\n"
         "                       neither: offline, the promotion panels show the icon cache or hide);\n"
         "                       \"fixture\" runs the test promotion server (invented apps) on loopback\n"
         "\n"
         "Save tools:\n"
         "  save show            print the saved record, readable\n"
         "  save export [FILE]   write the stored record text, byte for byte, to FILE or standard output\n"
         "  save import FILE     check FILE is a saved record and store it (the old one is kept as data.previous)\n"
         "  save reset [--yes]   forget the saved record (asks unless --yes)\n"
         "\n"
         "Analytics tools (the events the game notes for its makers; they stay on this computer):\n"
         "  analytics show           print the stored events, oldest first\n"
         "  analytics clear [--yes]  delete them (asks unless --yes)\n"
         "\n"
         "Content tools (PATH: files or folders; default: the whole assets folder):\n"
         "  content fmt [PATH...]          rewrite scenes, templates, armatures and replays in the house format\n"
         "  content fmt --check [PATH...]  list the files that are not formatted (exit 1), rewrite nothing\n"
         "  content check [PATH...]        load every scene and template and print every problem found as\n"
         "                                 \"file: node path: problem\" (exit 1 if any): loader errors, point\n"
         "                                 counts, start slots, ground lines, effects that never end, missing\n"
         "                                 and (for the whole folder) unused art, sounds and templates\n"
         "\n"
         "Keys in the window: F11 fullscreen, F1 developer overlay, Escape back.\n";
}

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
  Options o;
  // Fetches the value that follows option i and moves i onto it, so the main loop does not read
  // the value as an argument of its own. It fails only when argv ends; a following word that
  // starts with a dash is still taken as the value.
  auto need = [&](int& i, const char* name, std::string& out) {
    if (i + 1 >= argc) {
      error = std::string(name) + " needs a value";
      return false;
    }
    out = argv[++i];
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::string v;
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad argument later in the line still ends in an error.
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--yes" || a == "-y") {
      o.yes = true;
    } else if (a == "--screen") {
      if (!need(i, "--screen", v)) return std::nullopt;
      // For "1280x720" x is 4, giving 1280 and 720. With "1280x720x2" the second part is "720x2",
      // which ParseInt refuses because of what follows the digits.
      auto x = v.find('x');
      long long w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 16 ||
          h < 16 || w > 8192 || h > 8192) {
        error = "--screen wants WIDTHxHEIGHT between 16 and 8192, got '" + v + "'";
        return std::nullopt;
      }
      o.screenWidth = static_cast<int>(w);
      o.screenHeight = static_cast<int>(h);
      o.screenSet = true;
    } else if (a == "--frames") {
      if (!need(i, "--frames", v)) return std::nullopt;
      long long n = 0;
      // Negative counts are refused because -1 in Options stands for a count that was not given; 0
      // is allowed.
      if (!ParseInt(v, n) || n < 0) {
        error = "--frames wants a whole number of frames, got '" + v + "'";
        return std::nullopt;
      }
      o.frames = static_cast<long>(n);
    } else if (a == "--seed") {
      if (!need(i, "--seed", v)) return std::nullopt;
      long long n = 0;
      // Read as a signed number, so the largest seed is that of long long, 9223372036854775807.
      if (!ParseInt(v, n) || n < 0) {
        error = "--seed wants a non-negative number, got '" + v + "'";
        return std::nullopt;
      }
      o.seed = static_cast<unsigned long long>(n);
      // Kept apart from the value because 0 is a valid seed as well as the default.
      o.seedSet = true;
    } else if (a == "--replay") {
      if (!need(i, "--replay", o.replay)) return std::nullopt;
    } else if (a == "--screenshot-dir") {
      if (!need(i, "--screenshot-dir", o.screenshotDir)) return std::nullopt;
    } else if (a == "--dump-state") {
      if (!need(i, "--dump-state", o.dumpState)) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!need(i, "--data-dir", o.dataDir)) return std::nullopt;
    } else if (a == "--room") {
      if (!need(i, "--room", o.room)) return std::nullopt;
    } else if (a == "--ads") {
      if (!need(i, "--ads", o.ads)) return std::nullopt;
      // An empty value given on the command line is refused too, although an empty field in
      // Options means the default.
      if (o.ads != "house" && o.ads != "off" && o.ads != "flaky") {
        error = "--ads wants house, off or flaky, got '" + o.ads + "'";
        return std::nullopt;
      }
    } else if (a == "--consent-region") {
      if (!need(i, "--consent-region", o.consentRegion)) return std::nullopt;
      if (o.consentRegion != "eea" && o.consentRegion != "other") {
        error = "--consent-region wants eea or other, got '" + o.consentRegion + "'";
        return std::nullopt;
      }
    } else if (a == "--promo-server") {
      if (!need(i, "--promo-server", o.promoServer)) return std::nullopt;
    } else if (a == "--scene") {
      if (!need(i, "--scene", o.scene)) return std::nullopt;
    } else if (a == "--log-level") {
      if (!need(i, "--log-level", o.logLevel)) return std::nullopt;
      if (o.logLevel != "debug" && o.logLevel != "info" && o.logLevel != "warning" && o.logLevel != "error" &&
          o.logLevel != "off") {
        error = "--log-level wants debug, info, warning, error or off, got '" + o.logLevel + "'";
        return std::nullopt;
      }
    } else if (a == "content" && o.command.empty()) {
      // The content tools read their own options.
      for (; i < argc; ++i) o.command.push_back(argv[i]);
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      // A lone "-" is not an option and falls through to the command words. Words after a leading
      // content command never get here, since that branch runs i to the end of argv.
      error = "unknown option '" + a + "' (see --help)";
      return std::nullopt;
    } else {
      // Options may stand between or after these words: "save reset --yes" gives the command save,
      // reset and sets yes.
      o.command.push_back(a);
    }
  }
  // --scene Main with --room is accepted, as both ask for the same scene; another scene is refused
  // rather than overridden.
  if (!o.room.empty()) {
    if (!o.scene.empty() && o.scene != "Main") {
      error = "--room opens a room of Main; it does not go with --scene " + o.scene;
      return std::nullopt;
    }
    o.scene = "Main";
  }
  // Only the first word is checked here; the words after it are left to the tool that Run picks by
  // this one.
  if (!o.command.empty() && o.command[0] != "save" && o.command[0] != "content" &&
      o.command[0] != "analytics") {
    error = "unknown command '" + o.command[0] + "' (see --help)";
    return std::nullopt;
  }
  return o;
}

}  // namespace ph::app
