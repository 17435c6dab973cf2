/*
 * Follows /proc/self/exe to the running program and returns the assets folder found relative to
 * it, or an empty path when any step fails.
 */
#include "app/InstallPaths.h"

#include <system_error>

namespace ph::app {

std::filesystem::path InstalledAssets() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  fs::path assets = (exe.parent_path() / PLAYHOUSE_ASSETS_FROM_BIN).lexically_normal();
  if (!fs::is_directory(assets / "Scenes", ec)) return {};
  return assets;
}

}  // namespace ph::app
