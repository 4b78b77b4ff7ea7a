// The input waiting behind SDL's queue: SDL's event filter lets one input event at a time in.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <deque>
#include <mutex>

#include "toolkit/support/SupportDefs.h"

// SDL's queue has a fixed size, keeps every entry it ever grew to, and drops whatever comes
// once it is full, presses among them. So it holds one input event at most: the rest waits
// here, in order, a pointer move replacing the one before it when nothing came between.
class SdlInputQueue {
public:
  // Keys, text and the mouse: what a burst from the display is made of.
  static bool IsInput(uint32 type) { return type >= SDL_KEYDOWN && type <= SDL_MOUSEWHEEL; }
  // The pointer entering or leaving a window, which SDL has taken into its own state before
  // it queues the event, and nothing here uses. A burst makes them in numbers: SDL grabs the
  // pointer for each press and lets it go at the release, and when the pointer itself lies
  // outside the window each grab and each release brings a crossing, two per click, all
  // queued behind the burst in SDL's queue, whose entries SDL keeps for good. The filter
  // drops them.
  static bool IsCrossing(const SDL_Event& e) {
    return e.type == SDL_WINDOWEVENT &&
           (e.window.event == SDL_WINDOWEVENT_ENTER || e.window.event == SDL_WINDOWEVENT_LEAVE);
  }

  // SDL's event filter, on whichever thread pushes (`queue` is the SdlInputQueue): what is no
  // input goes straight into SDL's queue, but for a crossing, which goes nowhere.
  static int Divert(void* queue, SDL_Event* e);

  // Main thread: the next input event held here, if none is ahead of it in SDL's queue;
  // `burstOver` when it was the last of a long burst.
  bool Take(SDL_Event* e, bool* burstOver);
  // Main thread: SDL's queue handed out the input event it held.
  void TakenFromSdl();
  // Main thread: whether text waits next, the text of the key just taken.
  bool TextNext();

private:
  static constexpr size_t kLongBurst = 1024;

  // A leaf lock: SDL may hold its own around the filter.
  std::mutex fLock;
  std::deque<SDL_Event> fDiverted;
  bool fInSdl = false;  // an input event went into SDL's queue and was not taken yet
  size_t fPeak = 0;     // the longest the burst under way made fDiverted
};
