// The font engine's loading: the faces found on a thread of their own, waited for a bounded time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "toolkit/drawing/font/FaceSet.h"

// Never destroyed (it lives in the engine, which is not): a load given up on may still be
// running in fontconfig at the end, and must find the loader there, while the end must not
// wait for it.
class FaceLoader {
public:
  // The font engine's one lock: it guards the loader's state and whatever the engine keeps
  // beside the faces (its glyph cache).
  std::mutex& Lock() { return fLock; }

  // With Lock() held: the characters of `length` bytes of UTF-8 that the program will draw,
  // for the lookup the load makes.
  void Expect(const char* text, size_t length);

  // With Lock() held: the faces are found on a thread of their own, which is never joined.
  // Does nothing once begun.
  void Begin();

  // With `lock` (on Lock()) held: the faces, open or known to be missing, waited for
  // FontEngine::kLoadLimitMs from the load's start at most, beginning it if need be.
  FaceSet* Faces(std::unique_lock<std::mutex>& lock);

  // With Lock() held: how long the load took; 0 before it ends.
  double LoadMilliseconds() const { return fLoadMilliseconds; }

private:
  enum LoadState { kNotLoaded, kLoading, kLoaded };
  using Clock = std::chrono::steady_clock;

  void Finish(std::unique_ptr<FaceSet> found);
  void OpenKnownFaces();
  static void SayNoFont();
  static double Milliseconds(Clock::duration elapsed);

  std::mutex fLock;
  std::condition_variable fLoadDone;
  LoadState fLoadState = kNotLoaded;
  Clock::time_point fLoadStart;
  double fLoadMilliseconds = 0;
  std::vector<uint32> fWanted;  // sorted: the characters the program said it will draw
  std::unique_ptr<FaceSet> fFaces;
};
