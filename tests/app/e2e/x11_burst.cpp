// A burst of input sent straight to an X window, as fast as the connection takes it: CLICKS
// presses and releases of button 1 at (X, Y), each after MOVES pointer moves beside it.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

void Send(Display* display, Window window, int type, int x, int y, unsigned state) {
  XEvent event = {};
  XButtonEvent& b = event.xbutton;  // a motion event has the same fields in the same places
  b.type = type;
  b.display = display;
  b.window = window;
  b.root = DefaultRootWindow(display);
  b.x = x;
  b.y = y;
  b.x_root = x;
  b.y_root = y;
  b.state = state;
  b.same_screen = True;
  if (type == MotionNotify) {
    event.xmotion.is_hint = NotifyNormal;
    XSendEvent(display, window, False, PointerMotionMask, &event);
    return;
  }
  b.button = Button1;
  XSendEvent(display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
             &event);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: x11_burst WINDOW_ID CLICKS MOVES X Y\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    fprintf(stderr, "x11_burst: no display\n");
    return 1;
  }
  const Window window = Window(strtoul(argv[1], nullptr, 0));
  const long clicks = strtol(argv[2], nullptr, 10), moves = strtol(argv[3], nullptr, 10);
  const int x = atoi(argv[4]), y = atoi(argv[5]);
  for (long i = 0; i < clicks; i++) {
    for (long m = moves; m > 0; m--) Send(display, window, MotionNotify, x - int(m), y, 0);
    Send(display, window, ButtonPress, x, y, 0);
    Send(display, window, ButtonRelease, x, y, Button1Mask);
  }
  // Every event is in the server before we go.
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
