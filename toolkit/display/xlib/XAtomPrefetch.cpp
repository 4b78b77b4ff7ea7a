// Asking the X server for the atoms SDL wants as it starts, all in one request.
#include "toolkit/display/xlib/XAtomPrefetch.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>
#include <iterator>

namespace {

// What SDL 2's X11 driver asks for as it starts and makes a window, and what Xlib asks for
// itself as the window gets its properties. A name SDL no longer asks for costs a few bytes of
// the one request; one it asks for that is missing here costs the wait it always cost.
const char* const kAtoms[] = {
    "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "WM_NAME", "WM_LOCALE_NAME",
    "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FOCUSED",
    "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_FULLSCREEN", "_NET_WM_NAME", "_NET_WM_ICON_NAME",
    "_NET_WM_ICON", "_NET_WM_PING", "_NET_WM_WINDOW_OPACITY", "_NET_WM_USER_TIME",
    "_NET_ACTIVE_WINDOW", "_NET_FRAME_EXTENTS", "_SDL_WAKEUP", "UTF8_STRING", "PRIMARY",
    "XdndEnter", "XdndPosition", "XdndStatus", "XdndTypeList", "XdndActionCopy", "XdndDrop",
    "XdndFinished", "XdndSelection", "XdndAware", "XKLAVIER_STATE", "_NET_SUPPORTING_WM_CHECK",
    "EDID", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_BYPASS_COMPOSITOR", "_MOTIF_WM_HINTS", "STRING",
};

std::atomic<bool> gArmed{false};

template <typename Function>
Function NextDefinition(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

void PrefetchAtomsOnNextConnection() {
  gArmed = true;
}

// The process's own XOpenDisplay, which the dynamic linker finds before libX11's for every
// caller, SDL included: libX11's opens the connection, and an armed prefetch goes out on it.
// The atoms are made where they do not exist yet, as SDL's own asks make them.
extern "C" Display* XOpenDisplay(const char* name) {
  using Open = Display* (*)(const char*);
  using InternAtoms = Status (*)(Display*, char**, int, Bool, Atom*);
  static const Open open = NextDefinition<Open>("XOpenDisplay");
  static const InternAtoms intern = NextDefinition<InternAtoms>("XInternAtoms");
  if (open == nullptr) return nullptr;
  Display* display = open(name);
  if (display != nullptr && intern != nullptr && gArmed.exchange(false)) {
    Atom atoms[std::size(kAtoms)];
    intern(display, const_cast<char**>(kAtoms), int(std::size(kAtoms)), False, atoms);
  }
  return display;
}
