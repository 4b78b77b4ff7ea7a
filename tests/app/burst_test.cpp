// A burst of input through the game's own window: once it is handled, resident memory is back
// where it was, however much the burst queued meanwhile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "app/Application1.h"
#include "tests/app/Sanitizers.h"
#include "tests/views/ScoreFiles.h"
#include "toolkit/testing/HeadlessTesting.h"

namespace {

constexpr const char* kTitle = "Zorvane Vovodid";

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// `clicks` presses and releases all over the board, the pointer moving four times between
// two of them, all sent at once, as a flood of input from the display would come.
void Burst(zv::testing::HeadlessApp& app, int clicks) {
  unsigned cell = 1;
  for (int i = 0; i < clicks; i++) {
    cell = cell * 1103515245u + 12345u;
    const BPoint where(float((cell >> 8) % 25 * 24 + 12), float(20 + (cell >> 16) % 12 * 24 + 12));
    for (int step = 1; step <= 4; step++) app.MouseMove(kTitle, where - BPoint(float(step * 3), 0));
    app.MouseDown(kTitle, where);
    app.MouseUp(kTitle, where);
  }
}

TEST(InputBurst, MemoryIsBackOnceTwentyThousandClicksAreHandled) {
  // Under a sanitizer the heap is the sanitizer's, and a repaint many times slower.
  const int clicks = sanitizers::kAny ? 2000 : 20000;
  score_test::ScoreDirectory directory;
  testing::internal::CaptureStdout();  // the presses' trace
  auto app = zv::testing::HeadlessApp::Start([] { return new Application1(); });
  app->WaitIdle();
  // Every kind of work once first: glyphs, the score view, the frame buffers.
  Burst(*app, 300);
  app->WaitIdle();
  const long before = ResidentKb();
  Burst(*app, clicks);
  app->WaitIdle();
  const long after = ResidentKb();
  app->Quit();
  fflush(stdout);
  testing::internal::GetCapturedStdout();
  std::fprintf(stderr, "burst: %d clicks; resident %ld kB before, %ld kB once handled\n", clicks,
               before, after);
  RecordProperty("rss_growth_kb", int(after - before));
  if (sanitizers::kAny) return;
  EXPECT_LE(after - before, 2048) << "resident memory grew from " << before << " kB to " << after
                                  << " kB";
}

}  // namespace
