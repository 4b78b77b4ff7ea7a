// Reads back windows, sizes and pixels from the X server with Xlib, for the SDL backend's tests.
#include "tests/toolkit/sdl/XDisplayProbe.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Polls `probe` every few milliseconds until it holds or the time is up.
template <typename Probe>
bool Eventually(int timeoutMs, Probe probe) {
  // A steady clock keeps a change of the system time from cutting the wait short or stretching it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The probe runs before the clock is looked at, so a timeout of 0 still gives one try.
    // WaitForNoWindow relies on this.
    if (probe()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Reading a window that is unmapped or gone is a normal question here, not a fatal error.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// Xlib keeps one error handler per process, so this also changes how errors on other connections
// are treated. If all five attempts fail, fDisplay stays null, and IsOpen must be checked before
// calling a method that uses the connection.
XDisplayProbe::XDisplayProbe() {
  XSetErrorHandler(IgnoreError);
  // Xvfb turns a connection away now and then right after another one closed.
  for (int attempt = 0; attempt < 5 && fDisplay == nullptr; attempt++) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fDisplay = XOpenDisplay(nullptr);
  }
}

XDisplayProbe::~XDisplayProbe() {
  if (fDisplay != nullptr) XCloseDisplay(fDisplay);
}

int XDisplayProbe::Depth() const { return DefaultDepth(fDisplay, DefaultScreen(fDisplay)); }

unsigned long XDisplayProbe::WaitForWindow(const std::string& title, int timeoutMs) {
  Window found = 0;
  // The children of the root come in stacking order from the bottom, so of two windows with the
  // same title the lower one is returned.
  Eventually(timeoutMs, [&] {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    // A window can vanish between this list and the Title call. Its error is ignored and its title
    // reads as empty, so it merely fails to match.
    if (!XQueryTree(fDisplay, DefaultRootWindow(fDisplay), &root, &parent, &children, &count))
      return false;
    for (unsigned int i = 0; i < count && found == 0; i++)
      if (Title(children[i]) == title) found = children[i];
    // Xlib allocated the list, and it is freed on each poll whether or not a match was found.
    if (children != nullptr) XFree(children);
    return found != 0;
  });
  return found;
}

bool XDisplayProbe::WaitForNoWindow(const std::string& title, int timeoutMs) {
  // The inner call gets a timeout of 0 and so looks about once; the waiting is done by the outer
  // loop.
  return Eventually(timeoutMs, [&] { return WaitForWindow(title, 0) == 0; });
}

bool XDisplayProbe::WaitViewable(unsigned long window, bool viewable, int timeoutMs) {
  // A destroyed window yields the default geometry, whose viewable is false, so waiting for false
  // also ends when the window is gone.
  return Eventually(timeoutMs, [&] { return GetGeometry(window).viewable == viewable; });
}

XDisplayProbe::Geometry XDisplayProbe::GetGeometry(unsigned long window) {
  Geometry geometry;
  XWindowAttributes attributes;
  // On failure the caller gets zeros and viewable false, the same as for a window that no longer
  // exists.
  if (!XGetWindowAttributes(fDisplay, window, &attributes)) return geometry;
  Window child;
  // The position in the attributes is relative to the parent, so the window's own corner (0, 0) is
  // translated to the root instead.
  XTranslateCoordinates(fDisplay, window, DefaultRootWindow(fDisplay), 0, 0, &geometry.x,
                        &geometry.y, &child);
  geometry.width = attributes.width;
  geometry.height = attributes.height;
  // IsViewable also needs the ancestors to be mapped; a mapped window inside an unmapped parent
  // counts as not viewable.
  geometry.viewable = attributes.map_state == IsViewable;
  return geometry;
}

std::string XDisplayProbe::Title(unsigned long window) {
  char* name = nullptr;
  std::string title;
  if (XFetchName(fDisplay, window, &name) && name != nullptr) {
    title = name;
    XFree(name);
  }
  return title;
}

bool XDisplayProbe::HasFixedSize(unsigned long window) {
  XSizeHints hints;
  long supplied = 0;
  if (!XGetWMNormalHints(fDisplay, window, &hints, &supplied)) return false;
  Geometry geometry = GetGeometry(window);
  // The min and max fields mean something only when their flags are set, so the flags are tested
  // first.
  return (hints.flags & PMinSize) && (hints.flags & PMaxSize) &&
         hints.min_width == geometry.width && hints.max_width == geometry.width &&
         hints.min_height == geometry.height && hints.max_height == geometry.height;
}

std::vector<uint32_t> XDisplayProbe::ReadPixels(unsigned long window, int x, int y, int width,
                                                int height) {
  std::vector<uint32_t> pixels;
  // The server refuses a rectangle that reaches off the screen or a window that is not viewable.
  // With errors ignored that shows up as a null image, and the caller gets an empty vector.
  XImage* image = XGetImage(fDisplay, window, x, y, width, height, AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.resize(size_t(width) * height);
  for (int row = 0; row < height; row++)
    for (int column = 0; column < width; column++)
      pixels[size_t(row) * width + column] = uint32_t(XGetPixel(image, column, row)) & 0xFFFFFF;
  XDestroyImage(image);
  return pixels;
}

size_t XDisplayProbe::WaitForPixels(unsigned long window, int width, int height,
                                    const std::vector<uint32_t>& expected, int timeoutMs) {
  // If nothing can ever be read, the result is the full count rather than 0, which would look like
  // a match.
  size_t mismatches = expected.size();
  Eventually(timeoutMs, [&] {
    // X can only read back what lies on the screen.
    Geometry geometry = GetGeometry(window);
    int screenWidth = DisplayWidth(fDisplay, DefaultScreen(fDisplay));
    int screenHeight = DisplayHeight(fDisplay, DefaultScreen(fDisplay));
    // The visible part is worked out in window coordinates. A window 100 wide at x = -10 on a
    // screen 80 wide gives left = 10 and right = min(100, 80 + 10) = 90, so columns 10 to 89 are
    // read.
    int left = std::max(0, -geometry.x), top = std::max(0, -geometry.y);
    int right = std::min(width, screenWidth - geometry.x);
    int bottom = std::min(height, screenHeight - geometry.y);
    if (right <= left || bottom <= top) return false;
    std::vector<uint32_t> shown = ReadPixels(window, left, top, right - left, bottom - top);
    if (shown.empty()) return false;
    mismatches = 0;
    // The two buffers start at different corners: `shown` at (left, top), `expected` at (0, 0)
    // with rows of `width`. With left = 10 and top = 0, shown[0] is compared with expected[10].
    for (int y = top; y < bottom; y++)
      for (int x = left; x < right; x++)
        mismatches +=
            shown[size_t(y - top) * (right - left) + (x - left)] != expected[size_t(y) * width + x];
    return mismatches == 0;
  });
  return mismatches;
}

std::vector<unsigned long> XDisplayProbe::WaitForIcon(unsigned long window, int timeoutMs) {
  std::vector<unsigned long> icon;
  Eventually(timeoutMs, [&] {
    icon = Icon(window);
    return !icon.empty();
  });
  return icon;
}

std::vector<unsigned long> XDisplayProbe::Icon(unsigned long window) {
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> icon;
  Atom property = XInternAtom(fDisplay, "_NET_WM_ICON", False);
  // The length is counted in 32-bit units, so up to 4 MiB are read. A missing property is also a
  // Success, but with null data, hence the second test.
  if (XGetWindowProperty(fDisplay, window, property, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    // Format 32 properties come back as longs, whatever the size of a long; only 32 bits count.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    if (format == 32)
      for (unsigned long i = 0; i < count; i++) icon.push_back(values[i] & 0xFFFFFFFFul);
    XFree(data);
  }
  return icon;
}

void XDisplayProbe::SendCloseRequest(unsigned long window) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(fDisplay, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(fDisplay, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window,
  // so that client need not have selected for it.
  XSendEvent(fDisplay, window, False, NoEventMask, &event);
  // No reply is awaited, so without the flush the request could sit in Xlib's buffer.
  XFlush(fDisplay);
}

void XDisplayProbe::UseXlibErrorHandler() { XSetErrorHandler(nullptr); }

void XDisplayProbe::SendToMissingWindow() {
  // The method is static and needs no probe, so a test can choose the error handler first without
  // the constructor replacing it.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.format = 32;
  // Beyond any resource the server has handed out to a client yet.
  event.xclient.window = 0x1fffff00;
  XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
  // The round trip makes Xlib read the server's error, and so call the handler, before the
  // connection is closed.
  XSync(display, False);
  XCloseDisplay(display);
}
