// Loaded with LD_PRELOAD into the real game: SIGTERM arrives as the game chooses its language
// (textdomain), in its first milliseconds and before there is any display.
#include <dlfcn.h>
#include <signal.h>

extern "C" char* textdomain(const char* domain) {
  using TextDomain = char* (*)(const char*);
  static const auto real = reinterpret_cast<TextDomain>(dlsym(RTLD_NEXT, "textdomain"));
  raise(SIGTERM);
  return real(domain);
}
