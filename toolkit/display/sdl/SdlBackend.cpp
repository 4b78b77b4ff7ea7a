// The SDL2 display backend: its start and end, and the kit's requests, from any thread.
#include "toolkit/display/SdlBackend.h"

#include <cstring>
#include <string>
#include <utility>

#include "toolkit/display/DisplayEnvironment.h"
#include "toolkit/display/DisplayLoss.h"
#include "toolkit/display/sdl/SdlBackend.h"
#include "toolkit/display/xlib/XAtomPrefetch.h"

namespace {

int ChooseScale() {
  if (int scale = ScaleFromEnvironment()) return scale;
  // A Wayland compositor already enlarges windows on dense screens, so there the DPI says
  // nothing.
  float dpi = 0;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || strcmp(driver, "x11") != 0 ||
      SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0)
    dpi = 0;
  return ScaleForDpi(dpi);
}

// SDL_Quit forgets every hint, so they are set again before each start.
void SetHints(const std::string& drivers) {
  // The software framebuffer keeps GL drivers out of the process: about a tenth of the memory.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A windowed game should neither turn the compositor off nor keep the screen saver away.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The close box is the window's business (B_QUIT_REQUESTED), not a quit of the program.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SDL drops a press that comes within 10 ms of the window getting focus; every press counts.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // SDL's automatic mouse capture stays on although it costs a grab and an ungrab per press:
  // without it SDL drops the motion of a held button outside the window and its release
  // there, which the pressed view must get.
  if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

}  // namespace

DisplayBackend* CreateSdlBackend() {
  bool none = false;
  const std::string drivers = VideoDriversFromEnvironment(&none);
  if (none) return nullptr;
  // From the start: a display that does not answer would otherwise keep a signal from ending
  // the program before its first window. SDL_QUIT wakes SDL_WaitEvent, and the kit's quit path
  // ends the program; before SDL is up the signal's time limit alone ends it.
  auto quitSignals = std::make_unique<QuitSignals>([] {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  // An X server refuses a connection now and then while it still tears down the one before
  // (a program started again at once, a test opening its next window): try again shortly.
  for (int attempt = 1;; attempt++) {
    SetHints(drivers);
    // Before SDL_Init as well as after it: SDL keeps the handler it finds and puts it back as
    // it closes the display, which is when a wake-up's BadWindow may still come in.
    CatchXConnectionErrors();
    PrefetchAtomsOnNextConnection();
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
      CatchXConnectionErrors();
      break;
    }
    SDL_Quit();
    if (attempt == 3) return nullptr;
    SDL_Delay(20);
  }
  uint32 wakeEvent = SDL_RegisterEvents(1);
  if (wakeEvent == uint32(-1)) {
    SDL_Quit();
    return nullptr;
  }
  return new SdlBackend(wakeEvent, std::move(quitSignals));
}

SdlBackend::SdlBackend(uint32 wakeEventType, std::unique_ptr<QuitSignals> quitSignals)
    : fWakeEventType(wakeEventType),
      fScale(ChooseScale()),
      fMainThread(std::this_thread::get_id()),
      fInput(fScale),
      fQuitSignals(std::move(quitSignals)) {
  // Setting the filter drops whatever is queued; a signal's SDL_QUIT lost there leaves its
  // time limit to end the program.
  SDL_SetEventFilter(SdlInputQueue::Divert, &fQueue);
  SDL_StartTextInput();
}

SdlBackend::~SdlBackend() {
  for (auto& entry : fWindows)
    if (entry.second->sdl != nullptr) SDL_DestroyWindow(entry.second->sdl);
  SDL_StopTextInput();
  SDL_SetEventFilter(nullptr, nullptr);
  SDL_Quit();
  // Last: should the display keep SDL_Quit waiting, a signal's time limit still ends us.
  fQuitSignals.reset();
}

SdlBackend::Window* SdlBackend::Find(int32 id) {
  auto it = fWindows.find(id);
  return it == fWindows.end() || (it->second->changes & kClose) ? nullptr : it->second.get();
}

void SdlBackend::Notify() {
  // Any thread comes here: SDL makes SDL_PushEvent safe from every thread, and it is the SDL
  // call made off the main thread (beside the signal watcher's). One wake-up event at a time:
  // the main thread takes every request it finds at once.
  if (fWakeEventQueued) return;
  SDL_Event wake = {};
  wake.type = fWakeEventType;
  fWakeEventQueued = SDL_PushEvent(&wake) == 1;
}

int32 SdlBackend::OpenWindow(const char* title, BRect frame, uint32 flags) {
  // On the main thread the window is made at once, so that it has its surface before the
  // window's thread paints its first frame.
  const bool now = std::this_thread::get_id() == fMainThread;
  Window* made = nullptr;
  int32 id;
  {
    std::lock_guard<std::mutex> lock(fLock);
    auto window = std::make_unique<Window>();
    window->id = id = fNextId++;
    window->title = title != nullptr ? title : "";
    window->frame = frame;
    window->flags = flags;
    if (now) {
      window->changes &= ~kCreate;
      made = window.get();
    }
    fWindows.emplace(id, std::move(window));
    if (!now) Notify();
  }
  if (made != nullptr) Create(*made, made->title);
  return id;
}

void SdlBackend::ShowWindow(int32 window, bool show) {
  Request(window, kVisibility, [show](Window& w) { w.visible = show; });
  // On the main thread the window is mapped now, before whatever the caller does next (a
  // window starts its thread, which paints, right after this).
  if (std::this_thread::get_id() == fMainThread) ApplyChanges();
}

void SdlBackend::SetTitle(int32 window, const char* title) {
  Request(window, kTitle, [title](Window& w) { w.title = title != nullptr ? title : ""; });
}

uint32* SdlBackend::BeginFrame(int32 id, int width, int height, bool* kept) {
  if (kept) *kept = false;
  if (width <= 0 || height <= 0) return nullptr;
  Window* w;
  {
    std::lock_guard<std::mutex> lock(fLock);
    w = Find(id);
    if (w == nullptr) return nullptr;
    if (w->lendable == nullptr) return Back(*w, width, height, kept);
  }
  // Only the window's own thread paints it, and the window stays open until that thread is
  // done with it, so `w` outlives the loan.
  w->surfaceLock.lock();
  std::lock_guard<std::mutex> lock(fLock);
  if (w->lendable == nullptr || w->lendableWidth != width || w->lendableHeight != height) {
    w->surfaceLock.unlock();
    return Back(*w, width, height, kept);
  }
  w->lent = true;
  if (kept) *kept = w->surfaceHolds;
  return w->lendable;
}

uint32* SdlBackend::Back(Window& w, int width, int height, bool* kept) {
  w.lent = false;
  w.surfaceHolds = false;
  const size_t size = size_t(width) * size_t(height);
  if (kept && w.pixelsWidth == width && w.pixelsHeight == height && w.pixels.size() == size) {
    w.back = w.pixels;
    *kept = true;
  } else {
    w.back.resize(size);
  }
  w.backWidth = width;
  w.backHeight = height;
  return w.back.data();
}

void SdlBackend::EndFrame(int32 id, const std::vector<BRect>& changed) {
  Window* w;
  {
    std::lock_guard<std::mutex> lock(fLock);
    auto it = fWindows.find(id);
    if (it == fWindows.end()) return;
    w = it->second.get();
    if (w->lent) {
      w->painted = true;
      w->surfaceHolds = true;
      std::vector<uint32>().swap(w->pixels);  // an older painted frame is of no use now
      w->pixelsWidth = w->pixelsHeight = 0;
    } else {
      // The frame replaced here has been shown already, or never will be: it is the next
      // frame's buffer.
      w->pixels.swap(w->back);
      w->pixelsWidth = w->backWidth;
      w->pixelsHeight = w->backHeight;
      w->painted = false;
    }
    // Frames that coalesce show what any of them changed.
    if (changed.empty()) w->changedAll = true;
    for (const BRect& rect : changed) w->changed.Include(rect);
    w->changes |= kFrame;
    Notify();
    if (!w->lent) return;
    w->lent = false;
  }
  w->surfaceLock.unlock();
}

void SdlBackend::SetIcon(int32 window, const uint32* pixels, int width, int height) {
  if (pixels == nullptr || width <= 0 || height <= 0) return;
  Request(window, kIcon, [=](Window& w) {
    w.icon.assign(pixels, pixels + size_t(width) * height);
    w.iconWidth = width;
    w.iconHeight = height;
  });
}

void SdlBackend::CloseWindow(int32 window) {
  Request(window, kClose, [](Window&) {});
}

void SdlBackend::Wake() {
  std::lock_guard<std::mutex> lock(fLock);
  fWakePending = true;
  Notify();
}

