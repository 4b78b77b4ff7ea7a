// Checks one of the game's icon files, and what X was offered as a window's icon.
//   icon_probe PNG SIZE            the file is SIZE x SIZE
//   icon_probe PNG SIZE WINDOW_ID  and the window's _NET_WM_ICON is exactly that picture, opaque
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "toolkit/drawing/Canvas.h"

namespace {

int Fail(const char* what) {
  fprintf(stderr, "icon_probe: %s\n", what);
  return 1;
}

// Width, height, then 0xAARRGGBB pixels; empty when the window offers no icon.
bool ReadWindowIcon(unsigned long window, unsigned long** values, unsigned long* count) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  Atom type = None;
  int format = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
  const int status = XGetWindowProperty(display, window, icon, 0, 1 << 20, False, XA_CARDINAL,
                                        &type, &format, count, &after, &data);
  XCloseDisplay(display);
  if (status != Success || type != XA_CARDINAL || format != 32) {
    if (data != nullptr) XFree(data);
    return false;
  }
  // Format 32 comes as longs, whatever their size.
  *values = reinterpret_cast<unsigned long*>(data);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return Fail("usage: icon_probe PNG SIZE [WINDOW_ID]");
  Canvas icon;
  if (!icon.LoadPng(argv[1])) return Fail("cannot read the icon file");
  const int size = atoi(argv[2]);
  if (icon.Width() != size || icon.Height() != size) {
    fprintf(stderr, "icon_probe: %s is %d x %d, not %d x %d\n", argv[1], icon.Width(),
            icon.Height(), size, size);
    return 1;
  }
  if (argc == 3) return 0;

  unsigned long* values = nullptr;
  unsigned long count = 0;
  if (!ReadWindowIcon(strtoul(argv[3], nullptr, 0), &values, &count))
    return Fail("the window offers no icon");
  const bool sameSize = count == 2 + size_t(size) * size && values[0] == unsigned(size) &&
                        values[1] == unsigned(size);
  int mismatches = 0;
  for (int i = 0; sameSize && i < size * size; i++) {
    const rgb_color pixel = icon.PixelAt(i % size, i / size);
    const unsigned long want =
        0xFF000000ul | unsigned(pixel.red) << 16 | unsigned(pixel.green) << 8 | pixel.blue;
    mismatches += (values[2 + i] & 0xFFFFFFFFul) != want;
  }
  XFree(values);
  if (!sameSize) return Fail("the window's icon has another size");
  if (mismatches > 0) return Fail("the window's icon is not the file's picture");
  return 0;
}
