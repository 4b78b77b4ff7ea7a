// Loaded with LD_PRELOAD into the real game: SIGTERM arrives as the game chooses its language
// (its first look at LANGUAGE), in its first milliseconds and before there is any display.
#include <dlfcn.h>
#include <signal.h>
#include <string.h>

extern "C" char* getenv(const char* name) {
  using GetEnv = char* (*)(const char*);
  static const auto real = reinterpret_cast<GetEnv>(dlsym(RTLD_NEXT, "getenv"));
  static bool raised = false;
  if (!raised && name != nullptr && strcmp(name, "LANGUAGE") == 0) {
    raised = true;
    raise(SIGTERM);
  }
  return real(name);
}
