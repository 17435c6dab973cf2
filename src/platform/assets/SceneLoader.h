// Engine scenes by name, from <assets>/Scenes/<name>.json. Loading one replaces the active scene: every
// node not kept across loads (World::KeepAcrossLoads) is destroyed. A scene file that is refused
// (see Content.h) changes nothing.
#pragma once

#include <memory>
#include <string>

namespace ph {

// A background load. Progress runs from 0 to 0.9 while the file is read and checked, over several
// frames; it stays at 0.9 until allowSceneActivation is true, and the scene then replaces the active
// one in a single frame: progress 1, IsDone. A refused file ends the operation: IsDone and Failed,
// progress where it stopped, the world unchanged.
class SceneLoadOperation {
 public:
  bool allowSceneActivation = true;

  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool Failed() const { return !error_.empty(); }
  // "Scenes/Main.json: Room/Table: ..." when Failed.
  const std::string& Error() const { return error_; }
  const std::string& SceneName() const { return name_; }

 private:
  friend class SceneLoader;
  friend struct SceneLoaderState;
  std::string name_;
  float progress_ = 0;
  bool done_ = false;
  std::string error_;
};

class SceneLoader {
 public:
  // Loads the scene now. False (and a log error, and `error`) when it is missing or refused.
  static bool LoadScene(const std::string& name, std::string* error = nullptr);
  // Starts a background load, stepped at the start of each frame; loads run one after another.
  // Never null.
  static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
  static std::string ActiveSceneName();
  static bool Exists(const std::string& name);
  // The file of a scene: <assets>/Scenes/<name>.json.
  static std::string FileOf(const std::string& name);
  // Nodes whose fields a background load checks per frame (default 64).
  static void SetNodesPerFrame(int n);
};

}  // namespace ph
