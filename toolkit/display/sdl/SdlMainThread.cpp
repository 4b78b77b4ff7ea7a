// The SDL2 display backend on the main thread: the kit's requests applied, frames shown, and
// SDL's events taken and turned into kit messages.
#include <SDL.h>
// The X11 part of the window information is read as the connection's pointer alone, which
// keeps Xlib's names (Window, Status, None) out of this file.
#undef SDL_VIDEO_DRIVER_X11
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "toolkit/display/DisplayLoss.h"
#include "toolkit/display/xlib/XEventMemory.h"
#include "toolkit/display/sdl/SdlBackend.h"
#include "toolkit/support/InterfaceDefs.h"

namespace {

bool IsFixed(uint32 flags) {
  return (flags & B_NOT_RESIZABLE) || ((flags & B_NOT_H_RESIZABLE) && (flags & B_NOT_V_RESIZABLE));
}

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

bool SdlBackend::ApplyRequests() {
  ApplyChanges();
  std::lock_guard<std::mutex> lock(fLock);
  const bool wake = fWakePending;
  fWakePending = false;
  return wake;
}

void SdlBackend::ApplyChanges() {
  std::vector<Work> work;
  std::vector<std::unique_ptr<Window>> closed;
  TakeChanges(&work, &closed);
  for (auto& window : closed) {
    if (window->sdl == nullptr) continue;
    fBySdlId.erase(SDL_GetWindowID(window->sdl));
    const bool focused = SDL_GetKeyboardFocus() == window->sdl;
    SDL_DestroyWindow(window->sdl);
    // Without a window manager the keyboard's focus dies with the window that had it (an
    // alert): it goes back to a window still shown, or no key would reach the game again.
    if (focused) FocusAShownWindow();
  }
  for (Work& item : work) Apply(item);
}

void SdlBackend::FocusAShownWindow() {
  for (auto& entry : fBySdlId) {
    if (SDL_GetWindowFlags(entry.second->sdl) & SDL_WINDOW_SHOWN) {
      SDL_SetWindowInputFocus(entry.second->sdl);
      return;
    }
  }
}

void SdlBackend::TakeChanges(std::vector<Work>* work, std::vector<std::unique_ptr<Window>>* closed) {
  std::lock_guard<std::mutex> lock(fLock);
  for (auto it = fWindows.begin(); it != fWindows.end();) {
    Window& w = *it->second;
    if (w.changes & kClose) {
      closed->push_back(std::move(it->second));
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
      work->push_back(std::move(item));
    }
    ++it;
  }
}

void SdlBackend::Apply(Work& item) {
  Window& w = *item.window;
  if (item.changes & kCreate) Create(w, item.title);
  if (w.sdl == nullptr) return;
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
        fQueue.Take(&e, &burstOver)) {
      Translate(e);
      if (burstOver) GiveBackBurstMemory();
      continue;
    }
    // The event system is broken: spinning here would help nobody, and an orderly quit
    // would wait on the display.
    if (SDL_WaitEvent(&e) == 0) EndForLostDisplay();
    if (SdlInputQueue::IsInput(e.type)) fQueue.TakenFromSdl();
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

namespace {

// The SDL window an input event names (0 when none has the focus); false for the input the
// kit has no word for.
bool InputWindowId(const SDL_Event& e, uint32* id) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: *id = e.button.windowID; return true;
    case SDL_MOUSEMOTION: *id = e.motion.windowID; return true;
    case SDL_KEYDOWN: *id = e.key.windowID; return true;
    case SDL_TEXTINPUT: *id = e.text.windowID; return true;
    default: return false;
  }
}

}  // namespace

void SdlBackend::Translate(const SDL_Event& e) {
  if (e.type == fWakeEventType) {
    std::lock_guard<std::mutex> lock(fLock);
    fWakeEventQueued = false;
    return;
  }
  if (e.type == SDL_QUIT) {
    BackendEvent quit;
    quit.kind = BackendEvent::kQuit;
    fOut.push_back(std::move(quit));
    return;
  }
  if (e.type == SDL_WINDOWEVENT) {
    TranslateWindowEvent(e.window);
    return;
  }
  uint32 sdlWindow = 0;
  if (!InputWindowId(e, &sdlWindow)) return;
  Window* window = ForSdlWindow(sdlWindow);
  const bool textNext = e.type == SDL_KEYDOWN && fQueue.TextNext();
  for (BMessage& message : fInput.Translate(e, window != nullptr, textNext))
    Emit(window, std::move(message));
}

void SdlBackend::TranslateWindowEvent(const SDL_WindowEvent& e) {
  auto it = fBySdlId.find(e.windowID);
  if (it == fBySdlId.end()) return;
  // An expose is answered here from the last frame: the window's thread never hears of it.
  if (e.event == SDL_WINDOWEVENT_EXPOSED) Blit(*it->second, true);
  else if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED) it->second->surface = nullptr;
  else if (e.event == SDL_WINDOWEVENT_CLOSE) Emit(it->second, BMessage(B_QUIT_REQUESTED));
}

