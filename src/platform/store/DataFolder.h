// The persistent data folder: $XDG_DATA_HOME/playhouse (default ~/.local/share/playhouse) or --data-dir.
// Main thread only.
#pragma once

#include <filesystem>

namespace ph {

struct DataFolder {
  // Uses `folder` from now on instead of the default (the program's --data-dir); made absolute against
  // the current directory now. An empty path restores the default.
  static void SetOverride(const std::filesystem::path& folder);
  // Where the folder is (absolute), without creating it.
  static std::filesystem::path Location();
  // The folder, created with its parents when missing; logs an error when it can't be created (callers
  // then fail on their own file operations with their own message). The folder itself is kept private
  // to the user (0700), also when an older version left it open to everyone.
  static std::filesystem::path Path();
  // Takes the group and others' rights off `path` when it is ours; a missing path is left alone.
  static void KeepPrivate(const std::filesystem::path& path);
};

}  // namespace ph
