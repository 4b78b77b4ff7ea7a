// A display in memory: windows keep their last presented frame, and tests inject input.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "toolkit/app/ActivityObserver.h"
#include "toolkit/display/DisplayBackend.h"

class HeadlessBackend : public DisplayBackend {
public:
  struct WindowState {
    std::string title;
    BRect frame;
    uint32 flags = 0;
    bool shown = false;
    int width = 0;
    int height = 0;
    std::vector<uint32> pixels;  // the last presented frame, 0xFFRRGGBB
    int64 presented = 0;         // frames presented so far
    std::vector<BRect> changed;  // what the last one presented; the whole frame when empty
  };

  int32 OpenWindow(const char* title, BRect frame, uint32 flags) override;
  void ShowWindow(int32 window, bool show) override;
  void SetTitle(int32 window, const char* title) override;
  uint32* BeginFrame(int32 window, int width, int height, bool* kept = nullptr) override;
  void EndFrame(int32 window, const std::vector<BRect>& changed = {}) override;
  void CloseWindow(int32 window) override;
  void WaitEvent(BackendEvent* event) override;
  void Wake() override;

  // For tests: input for a window, as the display would send it, and a session's end. The
  // display is busy (ActivityObserver) from then until the application's loop comes back for
  // the next event after it, when the event's work is queued where it goes.
  void InjectWindowMessage(int32 window, const BMessage& message);
  void InjectQuit();
  // Drops injected events that no loop took (a session that ended before them).
  void DiscardEvents();

  // Copies of what a window shows; false for a window that is not open.
  bool GetWindow(int32 window, WindowState* state) const;
  // One pixel of the last presented frame; false outside it or for a window not open.
  bool PixelAt(int32 window, int x, int y, uint32* pixel) const;
  // The newest open window with this title, or -1.
  int32 FindWindow(const char* title) const;
  std::vector<int32> OpenWindows() const;

private:
  void ReportActivity();  // fMutex held

  mutable std::mutex fMutex;
  std::condition_variable fChanged;
  std::deque<BackendEvent> fEvents;
  bool fWoken = false;
  bool fInFlight = false;  // an injected event handed out and not yet handled
  ActivityReport fActivity;
  int32 fNextId = 1;
  struct Window {
    WindowState state;
    // The frame being painted, between BeginFrame and EndFrame, which swaps it with the shown
    // one; a copy of that one when the painter keeps what it shows.
    std::vector<uint32> back;
    int backWidth = 0;
    int backHeight = 0;
  };
  std::map<int32, Window> fWindows;
};
