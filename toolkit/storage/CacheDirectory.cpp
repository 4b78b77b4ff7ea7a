// The game's cache directory: what it can make again, kept between starts for speed.
#include "toolkit/storage/CacheDirectory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Relative values are not followed: they would point somewhere new in every working directory.
std::string AbsoluteFromEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

}  // namespace

std::string GameCachePath(const char* name) {
  std::string base = AbsoluteFromEnvironment("XDG_CACHE_HOME");
  if (base.empty()) {
    const std::string home = AbsoluteFromEnvironment("HOME");
    if (home.empty()) return "";
    base = home + "/.cache";
  }
  return base + "/zorvane/" + name;
}

bool MakeDirectories(const std::string& directory) {
  if (directory.empty()) return false;
  for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    const std::string level = directory.substr(0, slash);
    if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info;
  return stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
