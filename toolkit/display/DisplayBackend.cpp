// Chooses the display backend for the process: headless when asked for, SDL otherwise.
#include "toolkit/display/DisplayBackend.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "toolkit/display/DisplayEnvironment.h"
#include "toolkit/display/HeadlessBackend.h"
#include "toolkit/display/SdlBackend.h"

namespace {

std::atomic<bool> sHeadlessWanted{false};

bool HeadlessFromEnvironment() {
  const char* value = std::getenv("ZORVANE_BACKEND");
  return value && std::strcmp(value, "headless") == 0;
}

}  // namespace

void DisplayBackend::UseHeadless() { sHeadlessWanted.store(true); }

bool DisplayBackend::Prepare() {
  return !sHeadlessWanted.load() && !HeadlessFromEnvironment() && PrepareSdlEnvironment();
}

DisplayBackend* DisplayBackend::Get() {
  static std::mutex mutex;
  // Deleted at exit, after main has deleted the application and with it every window and its
  // thread, so that SDL_Quit gives the display back.
  static std::unique_ptr<DisplayBackend> sdl;
  static bool sdlTried = false;
  std::lock_guard<std::mutex> lock(mutex);
  if (sHeadlessWanted.load() || HeadlessFromEnvironment()) {
    // Lives as long as the process: windows of one session after another use it.
    static HeadlessBackend headless;
    return &headless;
  }
  if (!sdlTried) {
    sdlTried = true;
    sdl.reset(CreateSdlBackend());
    if (!sdl) std::fprintf(stderr, "zorvane: cannot open a display (is DISPLAY set?)\n");
  }
  return sdl.get();
}
