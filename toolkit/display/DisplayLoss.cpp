// The program's end when its display connection breaks: at once, with one line, status 1.
#include "toolkit/display/DisplayLoss.h"

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// Xlib's own types, as far as they matter here: a display is only passed through.
using XIOErrorHandler = int (*)(void* display);
using SetIOErrorHandler = XIOErrorHandler (*)(XIOErrorHandler handler);

int OnXIOError(void*) { EndForLostDisplay(); }

}  // namespace

void EndForLostDisplay() {
  fflush(stdout);
  static const char kLine[] = "zorvane: the connection to the display was lost\n";
  // write() rather than stdio: standard error must not wait on a lock some thread holds.
  ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  (void)written;
  _exit(1);
}

void CatchLostXConnection() {
  // SDL brings Xlib in with its X11 driver; without it there is no X connection to lose.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  // A write to a connection the server has closed raises SIGPIPE, which would end the program
  // at once with no word and the wrong status; ignored, the write fails and Xlib calls us.
  signal(SIGPIPE, SIG_IGN);
  auto set = reinterpret_cast<SetIOErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
  if (set != nullptr) set(OnXIOError);
  dlclose(xlib);
}
