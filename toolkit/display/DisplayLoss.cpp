// The X connection's errors: a broken connection ends the program at once, with one line and
// status 1; the one harmless error is let go.
#include "toolkit/display/DisplayLoss.h"

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/storage/StandardOutput.h"

namespace {

// Xlib's own types, as far as they matter here: a display is only passed through.
using XIOErrorHandler = int (*)(void* display);
using SetIOErrorHandler = XIOErrorHandler (*)(XIOErrorHandler handler);

struct XErrorHead {  // the start of Xlib's XErrorEvent
  int type;
  void* display;
  unsigned long resource;
  unsigned long serial;
  unsigned char errorCode;
  unsigned char requestCode;
  unsigned char minorCode;
};
using XErrorHandler = int (*)(void* display, XErrorHead* error);
using SetErrorHandler = XErrorHandler (*)(XErrorHandler handler);
constexpr unsigned char kBadWindow = 3;
constexpr unsigned char kSendEvent = 25;

int OnXIOError(void*) { EndForLostDisplay(); }

// SDL wakes its main thread, waiting for X, with an event sent to one of its windows over a
// second connection. Should that window be destroyed before the server takes the send (the
// sender preempted after picking it, or the two connections served out of order), the server
// answers BadWindow, and Xlib's default handler would end the program for it: a game closing
// its window would exit with status 1 now and then on a busy machine. A wake-up with no window
// left has nothing to wake, so that error alone is let go.
int OnXError(void*, XErrorHead* error) {
  if (error->errorCode == kBadWindow && error->requestCode == kSendEvent) return 0;
  fprintf(stderr, "zorvane: X error %d on request %d.%d (resource 0x%lx)\n", error->errorCode,
          error->requestCode, error->minorCode, error->resource);
  exit(1);
}

}  // namespace

void EndForLostDisplay() {
  StandardOutput::Finish();
  fflush(stdout);
  static const char kLine[] = "zorvane: the connection to the display was lost\n";
  // write() rather than stdio: standard error must not wait on a lock some thread holds.
  ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  (void)written;
  _exit(1);
}

void CatchXConnectionErrors() {
  // SDL brings Xlib in with its X11 driver; without it there is no X connection to lose.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  // A write to a connection the server has closed raises SIGPIPE, which would end the program
  // at once with no word and the wrong status; ignored, the write fails and Xlib calls us.
  signal(SIGPIPE, SIG_IGN);
  if (auto set = reinterpret_cast<SetIOErrorHandler>(dlsym(xlib, "XSetIOErrorHandler")))
    set(OnXIOError);
  if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"))) set(OnXError);
  dlclose(xlib);  // SDL holds the library
}
