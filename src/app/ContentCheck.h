// `playhouse content check`: loads scenes, templates and armatures and reports every problem found, the
// loader's and those authors make that load fine but play wrong:
//   - a slot naming more positioning points than it has children before its first prop;
//   - a slot with a limit (maxCount 1 and up) whose start props are not its last children, or are
//     more than it takes (a full slot pushes out the child where its oldest item should be);
//   - a room of "Main" whose ground line is out of x order or does not span its Left..Right limits
//     (the room parts of RoomContent taken into account);
//   - an effect that never ends: a template under Effect/ or named by a ClickToCreateEffect with no
//     Effect or Destroy on its root and no particle stop action. A looping effect that no button makes
//     is carried and ended by its owner (the steam of hot food) and passes;
//   - a SoundType with no clip;
//   - over the whole assets folder: art, sounds, armatures and templates nothing uses (see Unused).
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace ph::app {

struct ContentProblem {
  std::string file;      // relative to the assets folder
  std::string nodePath;  // empty for problems of the whole file
  std::string problem;
  // "Scenes/Main.json: Apartment/GroundLine: ..."
  std::string Message() const;
};

struct CheckOptions {
  // Files or folders; empty: the whole assets folder, which also checks for unused files.
  std::vector<std::string> paths;
  // Where the game's code is, for the resources it names ("" : none, and unused files are not looked
  // for). RunContentCheck uses <assets>/../src when it exists.
  std::filesystem::path codeFolder;
};

// Needs a World; loads through Resources (the assets folder is Resources::Root()).
std::vector<ContentProblem> CheckContent(const CheckOptions& options);

// `content check [PATH...]`: words after "check". Exit 0 clean, 1 problems (one a line on `out`), 2 a
// wrong command line.
int RunContentCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ph::app
