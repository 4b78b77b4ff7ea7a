// Sends a key straight to an X window with XSendEvent, press and release, as a program that
// drives another does: the key reaches that window whichever has the focus.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: x11_key WINDOW_ID KEYSYM\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    fprintf(stderr, "x11_key: no display\n");
    return 1;
  }
  const Window window = Window(strtoul(argv[1], nullptr, 0));
  const KeySym sym = XStringToKeysym(argv[2]);
  if (sym == NoSymbol) {
    fprintf(stderr, "x11_key: no key named %s\n", argv[2]);
    return 2;
  }
  XEvent event = {};
  XKeyEvent& key = event.xkey;
  key.display = display;
  key.window = window;
  key.root = DefaultRootWindow(display);
  key.same_screen = True;
  key.keycode = XKeysymToKeycode(display, sym);
  key.type = KeyPress;
  XSendEvent(display, window, True, KeyPressMask, &event);
  key.type = KeyRelease;
  XSendEvent(display, window, True, KeyReleaseMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
