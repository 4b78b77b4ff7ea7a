// What the environment says about the display: the compose cache to use, the session bus to
// leave alone, the video drivers to try, the scale to show windows at.
#include "toolkit/display/DisplayEnvironment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "toolkit/storage/CacheDirectory.h"
#include "toolkit/storage/PlainFile.h"

namespace {

// An integer scale from the environment, 0 when unset or not a whole number from 1 to 8.
int ScaleFromVariable(const char* name) {
  const char* value = getenv(name);
  if (value == nullptr || *value == '\0') return 0;
  char* end = nullptr;
  long scale = strtol(value, &end, 10);
  if (*end != '\0' || scale < 1 || scale > 8) return 0;
  return int(scale);
}

}  // namespace

bool PrepareComposeCache(bool root) {
  // libX11 parses the locale's Compose file (thousands of lines) every time an input method
  // opens, and keeps the parsed result only in a directory that exists already, which an
  // ordinary user's does not; the game's own cache directory serves, unless something there
  // could stop libX11's opens (a FIFO): then it parses the file as it would without one.
  if (getenv("XCOMPOSECACHE") != nullptr) return root;  // the user's cache, theirs to fill
  const std::string directory = GameCachePath("compose");
  size_t tables = 0;
  if (MakeDirectories(directory) && HoldsPlainFilesOnly(directory.c_str(), &tables)) {
    setenv("XCOMPOSECACHE", directory.c_str(), 0);
    return root || tables == 0;
  }
  return true;
}

namespace {

// SDL's start-up asks libdbus for the session bus (for input methods and the screen saver).
// Without one, libdbus forks to run dbus-launch, which would start a bus for this display that
// outlives the game; a bus of the game's own would carry no input method anyway.
void KeepOffAMissingSessionBus() {
  if (getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return;
  if (const char* runtime = getenv("XDG_RUNTIME_DIR")) {
    struct stat info;
    if (stat((std::string(runtime) + "/bus").c_str(), &info) == 0) return;  // libdbus uses it
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

}  // namespace

bool PrepareSdlEnvironment() {
  KeepOffAMissingSessionBus();
  return PrepareComposeCache(geteuid() == 0);
}

std::string VideoDriversFromEnvironment(bool* none) {
  // Only the desktop sessions that the environment names, unless the user picks a driver: with
  // no display SDL would fall back to an invisible offscreen driver, and probing Wayland
  // without a compositor prints its own complaint.
  *none = false;
  std::string drivers;
  if (getenv("SDL_VIDEODRIVER") != nullptr) return drivers;
  if (getenv("DISPLAY") != nullptr) drivers = "x11";
  if (getenv("WAYLAND_DISPLAY") != nullptr) drivers += drivers.empty() ? "wayland" : ",wayland";
  *none = drivers.empty();
  return drivers;
}

int ScaleFromEnvironment() {
  if (int scale = ScaleFromVariable("ZORVANE_SCALE")) return scale;
  return ScaleFromVariable("GDK_SCALE");
}

int ScaleForDpi(float dpi) {
  // Only a clearly dense screen gets blocks: at 1.5x the window is still readable at 1.
  if (dpi >= 1.6f * 96) return std::min(4, int(std::lround(dpi / 96)));
  return 1;
}
