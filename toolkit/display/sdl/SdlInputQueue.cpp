// The input waiting behind SDL's queue, in order, until the main thread takes it.
#include "toolkit/display/sdl/SdlInputQueue.h"

#include <algorithm>

int SdlInputQueue::Divert(void* queue, SDL_Event* e) {
  if (IsCrossing(*e)) return 0;
  if (!IsInput(e->type)) return 1;
  auto* self = static_cast<SdlInputQueue*>(queue);
  std::lock_guard<std::mutex> lock(self->fLock);
  std::deque<SDL_Event>& diverted = self->fDiverted;
  if (!self->fInSdl && diverted.empty()) {
    self->fInSdl = true;
    return 1;
  }
  if (e->type == SDL_MOUSEMOTION && !diverted.empty() && diverted.back().type == SDL_MOUSEMOTION &&
      diverted.back().motion.windowID == e->motion.windowID &&
      diverted.back().motion.state == e->motion.state) {
    diverted.back() = *e;
    return 0;
  }
  diverted.push_back(*e);
  self->fPeak = std::max(self->fPeak, diverted.size());
  return 0;
}

bool SdlInputQueue::Take(SDL_Event* e, bool* burstOver) {
  // Input reaches SDL's queue on this thread alone, so the look stays true under the lock.
  const bool sdlHoldsInput =
      SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_MOUSEWHEEL) > 0;
  std::lock_guard<std::mutex> lock(fLock);
  // SDL may have dropped the one it held (a flush): then nothing is ahead of ours.
  if (!sdlHoldsInput) fInSdl = false;
  if (fInSdl || fDiverted.empty()) return false;
  *e = fDiverted.front();
  fDiverted.pop_front();
  if (!fDiverted.empty()) return true;
  // The burst is over: its memory goes back, here and in Xlib's queue, which it went through.
  std::deque<SDL_Event>().swap(fDiverted);
  *burstOver = fPeak >= kLongBurst;
  fPeak = 0;
  return true;
}

void SdlInputQueue::TakenFromSdl() {
  std::lock_guard<std::mutex> lock(fLock);
  fInSdl = false;
}

bool SdlInputQueue::TextNext() {
  // SDL sends a key's text right behind the key, from the same X event: it is here by now, or
  // in SDL's queue when the key itself was not.
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) > 0) return true;
  std::lock_guard<std::mutex> lock(fLock);
  return !fDiverted.empty() && fDiverted.front().type == SDL_TEXTINPUT;
}
