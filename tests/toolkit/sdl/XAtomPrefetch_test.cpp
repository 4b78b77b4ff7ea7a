// The atoms SDL asks for as it starts come from one request on its connection.
#include <gtest/gtest.h>
// After GoogleTest: Xlib defines macros (None, Bool) that its templates use as names.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include "toolkit/display/xlib/XAtomPrefetch.h"

namespace {

// Whether Xlib answers `name` on `display` without a request to the server, and the atom.
bool AnsweredWithoutAsking(Display* display, const char* name, Atom* atom) {
  const unsigned long next = XNextRequest(display);
  *atom = XInternAtom(display, name, False);
  return XNextRequest(display) == next;
}

}  // namespace

TEST(XAtomPrefetch, OnlyTheArmedConnectionHasSdlsAtomsAlready) {
  // libSDL2 reaches XOpenDisplay through the process's global scope, so the kit's one must be
  // what that scope finds, not libX11's.
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "XOpenDisplay"), reinterpret_cast<void*>(&XOpenDisplay));
  PrefetchAtomsOnNextConnection();
  Display* armed = XOpenDisplay(nullptr);
  Display* plain = XOpenDisplay(nullptr);
  ASSERT_NE(armed, nullptr);
  ASSERT_NE(plain, nullptr);
  // The first SDL asks for, the last it asks for as it starts, and one a window's making asks.
  for (const char* name : {"WM_PROTOCOLS", "_NET_SUPPORTING_WM_CHECK", "_NET_WM_PID", "STRING"}) {
    Atom fromArmed, fromPlain;
    EXPECT_TRUE(AnsweredWithoutAsking(armed, name, &fromArmed)) << name;
    EXPECT_FALSE(AnsweredWithoutAsking(plain, name, &fromPlain)) << name;
    EXPECT_EQ(fromArmed, fromPlain) << name;
    EXPECT_NE(fromArmed, Atom(None)) << name;
  }
  XCloseDisplay(plain);
  XCloseDisplay(armed);
}
