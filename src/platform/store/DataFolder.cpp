#include "platform/store/DataFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"

namespace ph {
namespace fs = std::filesystem;

namespace {

fs::path& Override() {
  static fs::path path;
  return path;
}

// Only an absolute value counts; the XDG rules say a relative one is to be ignored.
fs::path AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  fs::path path(value);
  return path.is_absolute() ? path : fs::path();
}

fs::path HomeFolder() {
  if (fs::path home = AbsoluteEnv("HOME"); !home.empty()) return home;
  // No usable HOME (some service launchers): ask the password database.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && fs::path(found->pw_dir).is_absolute()) {
    return found->pw_dir;
  }
  return {};
}

}  // namespace

void DataFolder::SetOverride(const fs::path& folder) {
  if (folder.empty()) {
    Override().clear();
    return;
  }
  std::error_code ec;
  fs::path absolute = fs::absolute(folder, ec);
  Override() = (ec ? folder : absolute).lexically_normal();
}

fs::path DataFolder::Location() {
  if (!Override().empty()) return Override();
  if (fs::path xdg = AbsoluteEnv("XDG_DATA_HOME"); !xdg.empty()) return xdg / "playhouse";
  if (fs::path home = HomeFolder(); !home.empty()) return home / ".local" / "share" / "playhouse";
  // Nowhere sensible to go: stay beside the program's working directory rather than fail to start.
  std::error_code ec;
  fs::path here = fs::current_path(ec);
  return (ec ? fs::path("/tmp") : here) / "playhouse-data";
}

fs::path DataFolder::Path() {
  fs::path folder = Location();
  std::error_code ec;
  // The parents are the user's own folders (~/.local/share) and keep their rights; only ours is private.
  if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
  if (!ec && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) ec = std::error_code(errno, std::generic_category());
  if (ec) {
    Log::Error("could not create the data folder " + folder.string() + ": " + ec.message());
    return folder;
  }
  KeepPrivate(folder);
  return folder;
}

void DataFolder::KeepPrivate(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || st.st_uid != ::getuid() || (st.st_mode & 077) == 0) return;
  if (::chmod(path.c_str(), st.st_mode & 07700) != 0)
    Log::Warning("could not make " + path.string() + " private: " + std::strerror(errno));
}

}  // namespace ph
