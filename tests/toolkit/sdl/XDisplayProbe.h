// What the X server really shows: windows found by title, their geometry, hints and pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

class XDisplayProbe {
public:
  struct Geometry {
    int x = 0, y = 0;  // on the root window
    int width = 0, height = 0;
    bool viewable = false;
  };

  XDisplayProbe();  // opens its own connection to $DISPLAY
  ~XDisplayProbe();
  XDisplayProbe(const XDisplayProbe&) = delete;
  XDisplayProbe& operator=(const XDisplayProbe&) = delete;

  bool IsOpen() const { return fDisplay != nullptr; }
  int Depth() const;  // bits per pixel of the screen's default visual

  // The top-level window with this WM_NAME, waiting up to `timeoutMs` for it; 0 if none.
  unsigned long WaitForWindow(const std::string& title, int timeoutMs = 10000);
  // True once no window has this title any more.
  bool WaitForNoWindow(const std::string& title, int timeoutMs = 10000);
  bool WaitViewable(unsigned long window, bool viewable, int timeoutMs = 10000);

  Geometry GetGeometry(unsigned long window);
  std::string Title(unsigned long window);
  // True when the size hints pin the window to its size (minimum = maximum = size).
  bool HasFixedSize(unsigned long window);
  // The pixels of a rectangle of the window as 0xRRGGBB (raw values on other depths), row by
  // row; it must be on the screen.
  std::vector<uint32_t> ReadPixels(unsigned long window, int x, int y, int width, int height);
  // Waits until the window shows exactly `expected` (0xRRGGBB, `width` x `height`) wherever it
  // is on the screen; returns the mismatches left.
  size_t WaitForPixels(unsigned long window, int width, int height,
                       const std::vector<uint32_t>& expected, int timeoutMs = 10000);
  // The icon offered to window managers (_NET_WM_ICON): width, height, then 0xAARRGGBB pixels.
  std::vector<unsigned long> Icon(unsigned long window);
  // The icon once one is offered; empty if none is within `timeoutMs`.
  std::vector<unsigned long> WaitForIcon(unsigned long window, int timeoutMs = 10000);
  // What a window manager sends when the close box is pressed.
  void SendCloseRequest(unsigned long window);

  // Puts Xlib's own error handler back, which ends the process on any error (a probe sets one
  // that ignores them).
  static void UseXlibErrorHandler();
  // Sends an event to a window that does not exist, on a connection of its own, and waits for
  // the server's answer: a BadWindow for X_SendEvent, to whatever handler the process has.
  static void SendToMissingWindow();

private:
  Display* fDisplay = nullptr;
};
