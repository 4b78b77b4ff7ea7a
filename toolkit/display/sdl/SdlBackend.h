// The SDL2 display backend's class: the windows it keeps for the kit, and who may touch what.
//
// Windows are shown at an integer scale (DisplayEnvironment.h). Every logical pixel becomes a
// crisp block and pointer positions are divided back, so the kit only ever sees logical pixels.
// SdlBackend.cpp makes the backend and takes the kit's requests, from any thread;
// SdlMainThread.cpp applies them, shows the frames and waits for SDL's events.
#pragma once

#include <SDL.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "toolkit/display/DisplayBackend.h"
#include "toolkit/display/QuitSignals.h"
#include "toolkit/display/sdl/SdlInputQueue.h"
#include "toolkit/display/sdl/SdlInputTranslator.h"
#include "toolkit/support/UpdateRegion.h"

class SdlBackend : public DisplayBackend {
public:
  SdlBackend(uint32 wakeEventType, std::unique_ptr<QuitSignals> quitSignals);
  ~SdlBackend() override;

  int32 OpenWindow(const char* title, BRect frame, uint32 flags) override;
  void ShowWindow(int32 window, bool show) override;
  void SetTitle(int32 window, const char* title) override;
  uint32* BeginFrame(int32 window, int width, int height, bool* kept = nullptr) override;
  void EndFrame(int32 window, const std::vector<BRect>& changed = {}) override;
  void SetIcon(int32 window, const uint32* pixels, int width, int height) override;
  void CloseWindow(int32 window) override;
  void WaitEvent(BackendEvent* event) override;
  void Wake() override;

private:
  enum : uint32 { kCreate = 1, kTitle = 2, kVisibility = 4, kFrame = 8, kIcon = 16, kClose = 32 };

  struct Window {
    // Fixed when the window is opened.
    int32 id = -1;
    BRect frame;
    uint32 flags = 0;
    // Guarded by fLock: what the kit asked for and the main thread has not applied yet.
    uint32 changes = kCreate;
    std::string title;
    bool visible = false;
    // The latest presented frame only, so presents coalesce. It stays after it has been
    // shown, for a window surface that SDL makes anew; the main thread copies from it under
    // the lock.
    std::vector<uint32> pixels;
    int pixelsWidth = 0;
    int pixelsHeight = 0;
    // The surface's pixels, lent to the window's thread between BeginFrame and EndFrame
    // (null when they cannot be); `painted` when the latest frame was painted there.
    uint32* lendable = nullptr;
    int lendableWidth = 0;
    int lendableHeight = 0;
    bool painted = false;
    // The lent surface holds the latest frame: the next may paint over it.
    bool surfaceHolds = false;
    // What the frames since the last blit changed, when not the whole window.
    UpdateRegion changed;
    bool changedAll = true;
    // The painting thread's alone between BeginFrame and EndFrame, which swaps it with
    // `pixels` under the lock: the frame being painted when the surface is not lent.
    std::vector<uint32> back;
    int backWidth = 0;
    int backHeight = 0;
    bool lent = false;  // the frame being painted is in the surface
    std::vector<uint32> icon;
    int iconWidth = 0;
    int iconHeight = 0;
    // Held while the surface's pixels are lent, and by the main thread whenever it touches
    // the surface. Taken before fLock, never while holding it.
    std::mutex surfaceLock;
    // Main thread only. An expose shows the surface as it is, unless SDL has replaced it.
    SDL_Window* sdl = nullptr;
    SDL_Surface* surface = nullptr;  // the one last shown
    // Mapping a window makes X ask for its picture, and SDL waits for the map: a frame shown
    // after the map answers that first expose already, and before any frame there is nothing
    // to answer it with.
    bool awaitingMapExpose = false;
    bool shownSinceMap = false;
    bool framesShown = false;  // a frame has reached the screen
  };

  // What ApplyRequests took from one window under the lock.
  struct Work {
    Window* window;
    uint32 changes;
    std::string title;
    bool visible;
    std::vector<uint32> icon;
    int iconWidth;
    int iconHeight;
  };

  Window* Find(int32 id);  // fLock held
  // The window's own buffer for a frame of this size, when its surface is not lent; with
  // `kept`, a copy of the latest frame when there is one of that size. fLock held.
  uint32* Back(Window& window, int width, int height, bool* kept);
  void Notify();  // fLock held
  // Records a change for the main thread: `update` fills in the request under the lock.
  template <typename Update>
  void Request(int32 id, uint32 change, Update update) {
    std::lock_guard<std::mutex> lock(fLock);
    Window* window = Find(id);
    if (window == nullptr) return;
    update(*window);
    window->changes |= change;
    Notify();
  }
  bool ApplyRequests();  // main thread; true when Wake() was called
  void ApplyChanges();   // main thread: what the kit asked of the windows
  void FocusAShownWindow();  // main thread
  // Takes, under the lock, every window's changes and the windows closed.
  void TakeChanges(std::vector<Work>* work, std::vector<std::unique_ptr<Window>>* closed);
  void Apply(Work& item);  // main thread, with the lock released
  void Create(Window& window, const std::string& title);
  // Shows the window's latest frame, copying a presented one into the surface first; on an
  // expose (`again`) the surface is only shown again, if it still holds the frame.
  void Blit(Window& window, bool again = false);
  // Copies the latest frame into the surface, only `rects` of it (window pixels) when given.
  bool CopyToSurface(Window& window, SDL_Surface* surface,
                     const std::vector<BRect>& rects);  // fLock held
  // Whether the window's thread may paint into `surface` itself. Both locks held.
  void Lend(Window& window, SDL_Surface* surface);
  Window* ForSdlWindow(uint32 sdlId);
  void GiveBackBurstMemory();  // main thread
  void Translate(const SDL_Event& e);
  void TranslateWindowEvent(const SDL_WindowEvent& e);
  void Emit(Window* window, BMessage&& message);

  const uint32 fWakeEventType;
  const int fScale;
  const std::thread::id fMainThread;  // the one that runs WaitEvent and makes the SDL calls

  std::mutex fLock;
  std::unordered_map<int32, std::unique_ptr<Window>> fWindows;
  int32 fNextId = 1;
  bool fWakePending = false;
  bool fWakeEventQueued = false;

  // Main thread only.
  std::unordered_map<uint32, Window*> fBySdlId;
  std::deque<BackendEvent> fOut;
  std::vector<uint32> fScratch;
  SdlInputTranslator fInput;

  SdlInputQueue fQueue;  // any thread: SDL's event filter

  std::unique_ptr<QuitSignals> fQuitSignals;
};
