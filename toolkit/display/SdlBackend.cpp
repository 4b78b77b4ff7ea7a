// The SDL2 display backend: the only place that talks to SDL, and where its events become kit messages.
//
// Windows are shown at an integer scale (DisplayEnvironment.h). Every logical pixel becomes a
// crisp block and pointer positions are divided back, so the kit only ever sees logical pixels.
#include "toolkit/display/SdlBackend.h"

#include <SDL.h>
// The X11 part of the window information is read as the connection's pointer alone, which
// keeps Xlib's names (Window, Status, None) out of this file.
#undef SDL_VIDEO_DRIVER_X11
#include <SDL_syswm.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "toolkit/display/DisplayBackend.h"
#include "toolkit/display/DisplayEnvironment.h"
#include "toolkit/display/DisplayLoss.h"
#include "toolkit/display/QuitSignals.h"
#include "toolkit/display/XEventMemory.h"
#include "toolkit/support/InterfaceDefs.h"
#include "toolkit/support/UpdateRegion.h"
#include "toolkit/support/Utf8.h"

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

bool IsFixed(uint32 flags) {
  return (flags & B_NOT_RESIZABLE) || ((flags & B_NOT_H_RESIZABLE) && (flags & B_NOT_V_RESIZABLE));
}

// Rounds towards minus infinity, so that a drag left of the window stays negative.
int32 FloorDiv(int32 value, int32 scale) {
  return value >= 0 ? value / scale : -((-value + scale - 1) / scale);
}

uint32 ButtonBit(uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return B_PRIMARY_MOUSE_BUTTON;
    case SDL_BUTTON_RIGHT: return B_SECONDARY_MOUSE_BUTTON;
    case SDL_BUTTON_MIDDLE: return B_TERTIARY_MOUSE_BUTTON;
    default: return button >= 1 && button <= 32 ? 1u << (button - 1) : 0;
  }
}

uint32 ButtonBits(uint32 sdlMask) {
  uint32 bits = 0;
  for (uint8 button = 1; button <= 32; button++)
    if (sdlMask & SDL_BUTTON(button)) bits |= ButtonBit(button);
  return bits;
}

uint32 Modifiers(Uint16 mod) {
  uint32 modifiers = 0;
  if (mod & KMOD_SHIFT) modifiers |= B_SHIFT_KEY;
  if (mod & KMOD_CTRL) modifiers |= B_CONTROL_KEY;
  if (mod & KMOD_ALT) modifiers |= B_COMMAND_KEY;
  if (mod & KMOD_GUI) modifiers |= B_OPTION_KEY;
  if (mod & KMOD_CAPS) modifiers |= B_CAPS_LOCK;
  return modifiers;
}

// The kit's code for a key that types no text, 0 for the others.
char KeyCode(SDL_Keycode key) {
  switch (key) {
    case SDLK_BACKSPACE: return B_BACKSPACE;
    case SDLK_DELETE: return B_DELETE;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return B_ENTER;
    case SDLK_ESCAPE: return B_ESCAPE;
    case SDLK_TAB: return B_TAB;
    case SDLK_LEFT: return B_LEFT_ARROW;
    case SDLK_RIGHT: return B_RIGHT_ARROW;
    case SDLK_UP: return B_UP_ARROW;
    case SDLK_DOWN: return B_DOWN_ARROW;
    case SDLK_HOME: return B_HOME;
    case SDLK_END: return B_END;
    case SDLK_PAGEUP: return B_PAGE_UP;
    case SDLK_PAGEDOWN: return B_PAGE_DOWN;
    case SDLK_INSERT: return B_INSERT;
    default: return key >= SDLK_F1 && key <= SDLK_F12 ? B_FUNCTION_KEY : 0;
  }
}

// The letter or digit of a key pressed with Ctrl, which types no text. Layouts without Latin
// letters fall back to the key's position, so that shortcuts still work there.
char ControlCharacter(const SDL_Keysym& key) {
  if ((key.sym >= 'a' && key.sym <= 'z') || (key.sym >= '0' && key.sym <= '9'))
    return char(key.sym);
  if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
    return char('a' + (key.scancode - SDL_SCANCODE_A));
  if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9)
    return char('1' + (key.scancode - SDL_SCANCODE_1));
  if (key.scancode == SDL_SCANCODE_0) return '0';
  return 0;
}

// Keys, text and the mouse: what a burst from the display is made of.
bool IsInput(uint32 type) { return type >= SDL_KEYDOWN && type <= SDL_MOUSEWHEEL; }

// Copies `width` x `height` pixels, each as a `scale` x `scale` block, into rows `pitch` bytes apart.
void CopyScaled(const uint32* source, int sourceStride, int width, int height, int scale,
                void* target, int pitch) {
  auto* out = static_cast<char*>(target);
  const size_t rowBytes = size_t(width) * scale * sizeof(uint32);
  for (int y = 0; y < height; y++) {
    const uint32* in = source + size_t(y) * sourceStride;
    auto* row = reinterpret_cast<uint32*>(out + size_t(y) * scale * pitch);
    if (scale == 1) {
      memcpy(row, in, rowBytes);
      continue;
    }
    for (int x = 0; x < width; x++) std::fill_n(row + size_t(x) * scale, scale, in[x]);
    for (int k = 1; k < scale; k++) memcpy(out + (size_t(y) * scale + k) * pitch, row, rowBytes);
  }
}

}  // namespace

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
  // SDL's queue has a fixed size, keeps every entry it ever grew to, and drops whatever comes
  // once it is full, presses among them. So it holds one input event at most: the rest waits
  // here, in order, a pointer move replacing the one before it when nothing came between.
  static int DivertInput(void* backend, SDL_Event* e);  // SDL's event filter, any thread
  // Main thread: the next input event held here, if none is ahead of it in SDL's queue;
  // `burstOver` when it was the last of a long burst.
  bool TakeDiverted(SDL_Event* e, bool* burstOver);
  void GiveBackBurstMemory();  // main thread
  static constexpr size_t kLongBurst = 1024;
  void Translate(const SDL_Event& e);
  void Emit(Window* window, BMessage&& message);
  void EmitKey(Window* window, std::string bytes, uint32 modifiers, int32 key,
               bool committed = false);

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
  uint32 fHeldButtons = 0;
  uint32 fKeyModifiers = 0;  // of the last key press, for the text it types
  int32 fKey = 0;
  std::string fSwallowText;  // text SDL may still send for a Ctrl key already delivered

  // Guarded by fInputLock, a leaf lock (SDL may hold its own around the filter).
  std::mutex fInputLock;
  std::deque<SDL_Event> fDiverted;
  bool fInputInSdl = false;  // an input event went into SDL's queue and was not taken yet
  size_t fDivertedPeak = 0;  // the longest the burst under way made fDiverted

  std::unique_ptr<QuitSignals> fQuitSignals;
};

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
      fQuitSignals(std::move(quitSignals)) {
  // Setting the filter drops whatever is queued; a signal's SDL_QUIT lost there leaves its
  // time limit to end the program.
  SDL_SetEventFilter(DivertInput, this);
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

bool SdlBackend::ApplyRequests() {
  ApplyChanges();
  std::lock_guard<std::mutex> lock(fLock);
  const bool wake = fWakePending;
  fWakePending = false;
  return wake;
}

void SdlBackend::FocusAShownWindow() {
  for (auto& entry : fBySdlId) {
    if (SDL_GetWindowFlags(entry.second->sdl) & SDL_WINDOW_SHOWN) {
      SDL_SetWindowInputFocus(entry.second->sdl);
      return;
    }
  }
}

void SdlBackend::ApplyChanges() {
  std::vector<Work> work;
  std::vector<std::unique_ptr<Window>> closed;
  {
    std::lock_guard<std::mutex> lock(fLock);
    for (auto it = fWindows.begin(); it != fWindows.end();) {
      Window& w = *it->second;
      if (w.changes & kClose) {
        closed.push_back(std::move(it->second));
        it = fWindows.erase(it);
        continue;
      }
      if (w.changes != 0) {
        Work item{&w, w.changes, {}, w.visible, {}, 0, 0};
        if (w.changes & (kCreate | kTitle)) item.title = w.title;
        if (w.changes & kIcon) {
          item.icon.swap(w.icon);
          item.iconWidth = w.iconWidth;
          item.iconHeight = w.iconHeight;
        }
        w.changes = 0;
        work.push_back(std::move(item));
      }
      ++it;
    }
  }

  for (auto& window : closed) {
    if (window->sdl == nullptr) continue;
    fBySdlId.erase(SDL_GetWindowID(window->sdl));
    const bool focused = SDL_GetKeyboardFocus() == window->sdl;
    SDL_DestroyWindow(window->sdl);
    // Without a window manager the keyboard's focus dies with the window that had it (an
    // alert): it goes back to a window still shown, or no key would reach the game again.
    if (focused) FocusAShownWindow();
  }
  for (Work& item : work) {
    Window& w = *item.window;
    if (item.changes & kCreate) Create(w, item.title);
    if (w.sdl == nullptr) continue;
    if (item.changes & kTitle) SDL_SetWindowTitle(w.sdl, item.title.c_str());
    if (item.changes & kIcon) {
      SDL_Surface* icon =
          SDL_CreateRGBSurfaceWithFormatFrom(item.icon.data(), item.iconWidth, item.iconHeight, 32,
                                             item.iconWidth * 4, SDL_PIXELFORMAT_ARGB8888);
      if (icon != nullptr) {
        SDL_SetWindowIcon(w.sdl, icon);
        SDL_FreeSurface(icon);
      }
    }
    if (item.changes & kVisibility) {
      const bool mapping = item.visible && !(SDL_GetWindowFlags(w.sdl) & SDL_WINDOW_SHOWN);
      if (item.visible) SDL_ShowWindow(w.sdl);
      else SDL_HideWindow(w.sdl);
      if (mapping) {
        w.awaitingMapExpose = true;
        w.shownSinceMap = false;
      }
    }
    if (item.changes & kFrame) Blit(w);
  }
}

void SdlBackend::Create(Window& w, const std::string& title) {
  const BRect& frame = w.frame;
  int width = std::max(1, frame.IntegerWidth() + 1);
  int height = std::max(1, frame.IntegerHeight() + 1);
  const bool fixed = IsFixed(w.flags);
  uint32 flags = SDL_WINDOW_HIDDEN | (fixed ? 0 : SDL_WINDOW_RESIZABLE);
  w.sdl = SDL_CreateWindow(title.c_str(), int(frame.left) * fScale, int(frame.top) * fScale,
                           width * fScale, height * fScale, flags);
  if (w.sdl == nullptr) {
    fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
    return;
  }
  fBySdlId[SDL_GetWindowID(w.sdl)] = &w;
  // SDL replaces a window's surface only when the window changes size, which a fixed window
  // does not: its surface can be lent for painting, with no frame buffer besides.
  if (!fixed || fScale != 1) return;
  std::lock_guard<std::mutex> lent(w.surfaceLock);
  w.surface = SDL_GetWindowSurface(w.sdl);
  std::lock_guard<std::mutex> lock(fLock);
  Lend(w, w.surface);
}

void SdlBackend::Lend(Window& w, SDL_Surface* surface) {
  const bool usable = IsFixed(w.flags) && fScale == 1 && surface != nullptr &&
                      !SDL_MUSTLOCK(surface) && surface->pitch == surface->w * 4 &&
                      (surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                       surface->format->format == SDL_PIXELFORMAT_RGB888);
  if (!usable || surface->pixels != w.lendable) w.surfaceHolds = false;
  w.lendable = usable ? static_cast<uint32*>(surface->pixels) : nullptr;
  w.lendableWidth = usable ? surface->w : 0;
  w.lendableHeight = usable ? surface->h : 0;
}

void SdlBackend::Blit(Window& w, bool again) {
  if (w.sdl == nullptr) return;
  std::lock_guard<std::mutex> lent(w.surfaceLock);
  SDL_Surface* surface = SDL_GetWindowSurface(w.sdl);
  if (surface == nullptr) return;
  const bool replaced = surface != w.surface;
  if (again && !replaced) {
    // Before the first frame there is nothing to show yet, and its own blit follows.
    const bool redundant = !w.framesShown || (w.awaitingMapExpose && w.shownSinceMap);
    w.awaitingMapExpose = false;
    if (redundant) return;
  }
  w.surface = surface;
  std::vector<SDL_Rect> rects;  // none: the whole window
  {
    std::lock_guard<std::mutex> lock(fLock);
    if (replaced) Lend(w, surface);
    if (w.painted && replaced) {
      // The picture went with the old surface: the window paints a new one.
      Emit(&w, BMessage(kMsgRedrawWindow));
      return;
    }
    // An expose shows the whole surface; a new frame only what changed, unless the surface
    // is new and has nothing of the frames before.
    std::vector<BRect> changed;
    if (!again) {
      if (!replaced && !w.changedAll) changed = w.changed.Rects();
      w.changed.MakeEmpty();
      w.changedAll = false;
    }
    if (!w.painted && (!again || replaced)) {
      if (!CopyToSurface(w, surface, changed)) return;
      // A surface that can be lent now holds the latest frame, as if painted there.
      w.surfaceHolds = w.lendable != nullptr && w.lendable == surface->pixels &&
                       w.pixelsWidth == w.lendableWidth && w.pixelsHeight == w.lendableHeight;
    }
    for (const BRect& r : changed)
      rects.push_back(SDL_Rect{int(r.left) * fScale, int(r.top) * fScale,
                               (r.IntegerWidth() + 1) * fScale, (r.IntegerHeight() + 1) * fScale});
  }
  if (rects.empty()) SDL_UpdateWindowSurface(w.sdl);
  else SDL_UpdateWindowSurfaceRects(w.sdl, rects.data(), int(rects.size()));
  if (again) return;
  w.framesShown = true;
  if (w.awaitingMapExpose) w.shownSinceMap = true;
}

bool SdlBackend::CopyToSurface(Window& w, SDL_Surface* surface, const std::vector<BRect>& rects) {
  if (w.pixels.empty()) return false;
  const int scale = fScale;
  const int width = std::min(w.pixelsWidth, surface->w / scale);
  const int height = std::min(w.pixelsHeight, surface->h / scale);
  if (width <= 0 || height <= 0) return false;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  std::vector<BRect> parts = rects;
  if (parts.empty()) parts.push_back(BRect(0, 0, float(width - 1), float(height - 1)));
  const uint32 format = surface->format->format;
  const bool ours = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
  for (const BRect& part : parts) {
    const int left = std::max(0, int(part.left));
    const int top = std::max(0, int(part.top));
    const int right = std::min(width - 1, int(part.right));
    const int bottom = std::min(height - 1, int(part.bottom));
    if (left > right || top > bottom) continue;
    const uint32* from = w.pixels.data() + size_t(top) * w.pixelsWidth + left;
    void* to = static_cast<char*>(surface->pixels) + size_t(top) * scale * surface->pitch +
               size_t(left) * scale * surface->format->BytesPerPixel;
    const int partWidth = right - left + 1;
    const int partHeight = bottom - top + 1;
    if (ours) {
      CopyScaled(from, w.pixelsWidth, partWidth, partHeight, scale, to, surface->pitch);
      continue;
    }
    // Some other visual: scale in our own format, then let SDL convert.
    const int outWidth = partWidth * scale;
    const int outHeight = partHeight * scale;
    fScratch.resize(size_t(outWidth) * outHeight);
    CopyScaled(from, w.pixelsWidth, partWidth, partHeight, scale, fScratch.data(), outWidth * 4);
    SDL_ConvertPixels(outWidth, outHeight, SDL_PIXELFORMAT_ARGB8888, fScratch.data(), outWidth * 4,
                      format, to, surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return true;
}

SdlBackend::Window* SdlBackend::ForSdlWindow(uint32 sdlId) {
  auto it = fBySdlId.find(sdlId);
  if (it != fBySdlId.end()) return it->second;
  // Keys reach a window SDL does not count as focused when no window manager gives focus:
  // they belong to the window under the pointer.
  SDL_Window* hovered = SDL_GetMouseFocus();
  if (hovered == nullptr) return nullptr;
  it = fBySdlId.find(SDL_GetWindowID(hovered));
  return it != fBySdlId.end() ? it->second : nullptr;
}

int SdlBackend::DivertInput(void* backend, SDL_Event* e) {
  if (!IsInput(e->type)) return 1;
  auto* self = static_cast<SdlBackend*>(backend);
  std::lock_guard<std::mutex> lock(self->fInputLock);
  std::deque<SDL_Event>& diverted = self->fDiverted;
  if (!self->fInputInSdl && diverted.empty()) {
    self->fInputInSdl = true;
    return 1;
  }
  if (e->type == SDL_MOUSEMOTION && !diverted.empty() && diverted.back().type == SDL_MOUSEMOTION &&
      diverted.back().motion.windowID == e->motion.windowID &&
      diverted.back().motion.state == e->motion.state) {
    diverted.back() = *e;
    return 0;
  }
  diverted.push_back(*e);
  self->fDivertedPeak = std::max(self->fDivertedPeak, diverted.size());
  return 0;
}

void SdlBackend::GiveBackBurstMemory() {
  void* display = nullptr;
  std::lock_guard<std::mutex> lock(fLock);
  for (auto& entry : fWindows) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (entry.second->sdl == nullptr || !SDL_GetWindowWMInfo(entry.second->sdl, &info)) continue;
    if (info.subsystem == SDL_SYSWM_X11) memcpy(&display, &info.info, sizeof display);
    break;
  }
  GiveBackXEventMemory(display);
}

bool SdlBackend::TakeDiverted(SDL_Event* e, bool* burstOver) {
  // Input reaches SDL's queue on this thread alone, so the look stays true under the lock.
  const bool sdlHoldsInput =
      SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_MOUSEWHEEL) > 0;
  std::lock_guard<std::mutex> lock(fInputLock);
  // SDL may have dropped the one it held (a flush): then nothing is ahead of ours.
  if (!sdlHoldsInput) fInputInSdl = false;
  if (fInputInSdl || fDiverted.empty()) return false;
  *e = fDiverted.front();
  fDiverted.pop_front();
  if (!fDiverted.empty()) return true;
  // The burst is over: its memory goes back, here and in Xlib's queue, which it went through.
  std::deque<SDL_Event>().swap(fDiverted);
  *burstOver = fDivertedPeak >= kLongBurst;
  fDivertedPeak = 0;
  return true;
}

void SdlBackend::WaitEvent(BackendEvent* event) {
  for (;;) {
    if (!fOut.empty()) {
      *event = std::move(fOut.front());
      fOut.pop_front();
      return;
    }
    if (ApplyRequests()) {
      event->kind = BackendEvent::kWake;
      event->window = -1;
      event->message = BMessage();
      return;
    }
    SDL_Event e;
    bool burstOver = false;
    // A quit goes before the input still waiting, which it would drop anyway.
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) == 1 ||
        TakeDiverted(&e, &burstOver)) {
      Translate(e);
      if (burstOver) GiveBackBurstMemory();
      continue;
    }
    // The event system is broken: spinning here would help nobody, and an orderly quit
    // would wait on the display.
    if (SDL_WaitEvent(&e) == 0) EndForLostDisplay();
    if (IsInput(e.type)) {
      std::lock_guard<std::mutex> lock(fInputLock);
      fInputInSdl = false;
    }
    Translate(e);
  }
}

void SdlBackend::Emit(Window* window, BMessage&& message) {
  BackendEvent event;
  event.kind = BackendEvent::kWindowMessage;
  event.window = window->id;
  event.message = std::move(message);
  fOut.push_back(std::move(event));
}

void SdlBackend::EmitKey(Window* window, std::string bytes, uint32 modifiers, int32 key,
                         bool committed) {
  BMessage message(B_KEY_DOWN);
  message.AddString("bytes", bytes.c_str());
  message.AddInt32("modifiers", int32(modifiers));
  message.AddInt32("key", key);
  if (committed) message.AddBool(kCommittedTextField, true);
  Emit(window, std::move(message));
}

void SdlBackend::Translate(const SDL_Event& e) {
  if (e.type == fWakeEventType) {
    std::lock_guard<std::mutex> lock(fLock);
    fWakeEventQueued = false;
    return;
  }
  switch (e.type) {
    case SDL_QUIT: {
      BackendEvent quit;
      quit.kind = BackendEvent::kQuit;
      fOut.push_back(std::move(quit));
      break;
    }
    case SDL_WINDOWEVENT: {
      auto it = fBySdlId.find(e.window.windowID);
      if (it == fBySdlId.end()) break;
      // An expose is answered here from the last frame: the window's thread never hears of it.
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) Blit(*it->second, true);
      else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) it->second->surface = nullptr;
      else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
        Emit(it->second, BMessage(B_QUIT_REQUESTED));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      Window* window = ForSdlWindow(e.button.windowID);
      if (window == nullptr) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      uint32 bit = ButtonBit(e.button.button);
      fHeldButtons = down ? (fHeldButtons | bit) : (fHeldButtons & ~bit);
      BMessage message(down ? B_MOUSE_DOWN : B_MOUSE_UP);
      message.AddPoint("where", BPoint(FloorDiv(e.button.x, fScale), FloorDiv(e.button.y, fScale)));
      message.AddInt32("buttons", int32(fHeldButtons));
      message.AddInt32("modifiers", int32(Modifiers(SDL_GetModState())));
      if (down) message.AddInt32("clicks", e.button.clicks);
      Emit(window, std::move(message));
      break;
    }
    case SDL_MOUSEMOTION: {
      Window* window = ForSdlWindow(e.motion.windowID);
      if (window == nullptr) break;
      BMessage message(B_MOUSE_MOVED);
      message.AddPoint("where", BPoint(FloorDiv(e.motion.x, fScale), FloorDiv(e.motion.y, fScale)));
      message.AddInt32("buttons", int32(ButtonBits(e.motion.state)));
      message.AddInt32("modifiers", int32(Modifiers(SDL_GetModState())));
      Emit(window, std::move(message));
      break;
    }
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = e.key.keysym;
      fKeyModifiers = Modifiers(key.mod);
      fKey = int32(key.scancode);
      fSwallowText.clear();
      Window* window = ForSdlWindow(e.key.windowID);
      if (window == nullptr) break;
      if (char code = KeyCode(key.sym)) {
        // A function key says which it is in "key", as the kit names them.
        const int32 raw = code == B_FUNCTION_KEY ? B_F1_KEY + (key.sym - SDLK_F1) : fKey;
        EmitKey(window, std::string(1, code), fKeyModifiers, raw);
      } else if (key.mod & KMOD_CTRL) {
        // Ctrl with a letter types nothing, so the key itself is the message. X still turns a
        // few Ctrl+digit combinations into text: that text is this same key and is dropped.
        if (char c = ControlCharacter(key)) {
          fSwallowText.assign(1, c);
          EmitKey(window, fSwallowText, fKeyModifiers, fKey);
        }
      }
      break;
    }
    case SDL_TEXTINPUT: {
      Window* window = ForSdlWindow(e.text.windowID);
      std::string text = e.text.text;
      if (!fSwallowText.empty() && text == fSwallowText) {
        fSwallowText.clear();
        break;
      }
      fSwallowText.clear();
      if (window == nullptr) break;
      // One message per character, as if each had its own key; a mark goes with its letter,
      // so that a field takes or refuses them together.
      for (size_t i = 0; i < text.size();) {
        const size_t next = Utf8::NextBoundaryKeepingMarks(text.c_str(), text.size(), i);
        EmitKey(window, text.substr(i, next - i), fKeyModifiers, fKey, true);
        i = next;
      }
      break;
    }
    default: break;
  }
}
