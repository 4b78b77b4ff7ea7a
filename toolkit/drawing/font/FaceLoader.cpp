// The font thread and the bounded wait for it; the faces the build knows when it is late.
#include "toolkit/drawing/font/FaceLoader.h"

#include <malloc.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "toolkit/drawing/FontEngine.h"
#include "toolkit/drawing/font/FaceLookup.h"
#include "toolkit/support/Utf8.h"

namespace {

// The cores this thread may run on, less the one it runs on now; false if that leaves none.
bool OtherCores(cpu_set_t* set) {
  const int here = sched_getcpu();
  if (here < 0 || sched_getaffinity(0, sizeof *set, set) != 0) return false;
  CPU_CLR(here, set);
  return CPU_COUNT(set) > 0;
}

}  // namespace

void FaceLoader::Expect(const char* text, size_t length) {
  for (size_t i = 0; i < length && text[i] != 0;) {
    size_t used;
    const uint32 code = Utf8::Decode(text + i, length - i, &used);
    i += used;
    if (IsControl(code)) continue;
    auto at = std::lower_bound(fWanted.begin(), fWanted.end(), code);
    if (at == fWanted.end() || *at != code) fWanted.insert(at, code);
  }
}

void FaceLoader::Begin() {
  if (fLoadState != kNotLoaded) return;
  fLoadState = kLoading;
  fLoadStart = Clock::now();
  // A new thread tends to start on its creator's core and stay there for a while, which
  // would make the two start-up jobs take turns instead of running side by side.
  cpu_set_t others;
  const bool moved = OtherCores(&others);
  std::thread([this, moved, others, wanted = fWanted] {
    if (moved) pthread_setaffinity_np(pthread_self(), sizeof others, &others);
    std::unique_ptr<FaceSet> found = FindFaces(wanted);
    // fontconfig's freed tables would otherwise stay resident in this thread's heap.
    malloc_trim(0);
    Finish(std::move(found));
  }).detach();
}

// On the loader's thread: its faces become the engine's unless the wait gave up on them, in
// which case they are closed here, outside the lock.
void FaceLoader::Finish(std::unique_ptr<FaceSet> found) {
  {
    std::lock_guard<std::mutex> done(fLock);
    if (fLoadState == kLoading) {
      fFaces = std::move(found);
      fLoadMilliseconds = Milliseconds(Clock::now() - fLoadStart);
      fLoadState = kLoaded;
      if (!fFaces->HasAnyFace()) SayNoFont();
    }
  }
  fLoadDone.notify_all();
}

FaceSet* FaceLoader::Faces(std::unique_lock<std::mutex>& lock) {
  Begin();
  const auto limit = fLoadStart + std::chrono::milliseconds(FontEngine::kLoadLimitMs);
  if (!fLoadDone.wait_until(lock, limit, [this] { return fLoadState == kLoaded; }))
    OpenKnownFaces();
  return fFaces.get();
}

// With fLock held, the load being late: fontconfig has not answered (a FIFO among its files
// holds it for good, say), so the faces the build knows are opened without it. Its answer,
// should it come, is dropped.
void FaceLoader::OpenKnownFaces() {
  fFaces = std::make_unique<FaceSet>();
  if (fFaces->Usable()) {
    for (int i = 0; i < kFaceCount; i++) fFaces->OpenPrimary(i, {});
    fFaces->AddScriptFiles();
  }
  fLoadMilliseconds = Milliseconds(Clock::now() - fLoadStart);
  fLoadState = kLoaded;
  if (fFaces->HasAnyFace()) {
    fprintf(stderr,
            "zorvane: the system's fonts were not found within %d s; text is drawn with %s\n",
            FontEngine::kLoadLimitMs / 1000, kFallbackFiles[0]);
  } else {
    SayNoFont();
  }
}

// The game runs on without text rather than not at all, but not in silence.
void FaceLoader::SayNoFont() {
  fprintf(stderr, "zorvane: no usable font was found; no text will be shown\n");
}

double FaceLoader::Milliseconds(Clock::duration elapsed) {
  return std::chrono::duration<double, std::milli>(elapsed).count();
}
