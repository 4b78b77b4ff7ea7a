// Chooses the display backend for the process: headless when asked for, SDL otherwise.
#include "toolkit/DisplayBackend.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "toolkit/HeadlessBackend.h"
#include "toolkit/SdlBackend.h"

namespace {

std::atomic<bool> sHeadlessWanted{false};

bool HeadlessFromEnvironment() {
  const char* value = std::getenv("ZORVANE_BACKEND");
  return value && std::strcmp(value, "headless") == 0;
}

}  // namespace

void DisplayBackend::UseHeadless() { sHeadlessWanted.store(true); }

DisplayBackend* DisplayBackend::Get() {
  static std::mutex mutex;
  static DisplayBackend* sdl = nullptr;
  static bool sdlTried = false;
  std::lock_guard<std::mutex> lock(mutex);
  if (sHeadlessWanted.load() || HeadlessFromEnvironment()) {
    // Lives as long as the process: windows of one session after another use it.
    static HeadlessBackend headless;
    return &headless;
  }
  if (!sdlTried) {
    sdlTried = true;
    sdl = CreateSdlBackend();
    if (!sdl) std::fprintf(stderr, "zorvane: cannot open a display (is DISPLAY set?)\n");
  }
  return sdl;
}
