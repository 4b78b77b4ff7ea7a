// A burst of input through the game's own window: once it is handled, resident memory is back
// where it was, however much the burst queued meanwhile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "app/Application1.h"
#include "toolkit/interface/BWindow.h"
#include "views/MatchView.h"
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

// The same for keys: a flood of cursor moves and keyed presses costs no more memory than a
// flood of clicks, and not one key is lost: the cursor ends where every move puts it.
TEST(InputBurst, NoKeyIsLostAndMemoryIsBackOnceTwentyThousandKeysAreHandled) {
  const int keys = sanitizers::kAny ? 2000 : 20000;
  score_test::ScoreDirectory directory;
  testing::internal::CaptureStdout();  // the outline's trace
  auto app = zv::testing::HeadlessApp::Start([] { return new Application1(); });
  app->WaitIdle();
  const char right[] = {B_RIGHT_ARROW, 0};
  const char left[] = {B_LEFT_ARROW, 0};
  // Shown, then in the middle of the top row, clear of both edges.
  for (int i = 0; i <= 12; i++) app->KeyDown(kTitle, right);
  app->WaitIdle();
  const long before = ResidentKb();
  // Right and left in turn, so that a lost key leaves the cursor a column off; every tenth key
  // presses the cell under it.
  int column = 13;
  for (int i = 0; i < keys; i++) {
    if (i % 10 == 9) {
      app->KeyDown(kTitle, " ");
      continue;
    }
    const bool toRight = column == 13;
    app->KeyDown(kTitle, toRight ? right : left);
    column += toRight ? 1 : -1;
  }
  app->WaitIdle();
  const long after = ResidentKb();
  int shownAt = 0;
  app->OnMain([&] {
    BWindow* window = be_app->WindowAt(0);
    if (!window->Lock()) return;
    auto* view = dynamic_cast<MatchView*>(window->FindView("MatchView"));
    if (view->Cursor().IsShown() && view->Cursor().Row() == 1) shownAt = view->Cursor().Column();
    window->Unlock();
  });
  app->Quit();
  fflush(stdout);
  testing::internal::GetCapturedStdout();
  std::fprintf(stderr, "burst: %d keys; resident %ld kB before, %ld kB once handled\n", keys,
               before, after);
  EXPECT_EQ(shownAt, column);
  RecordProperty("rss_growth_kb", int(after - before));
  if (sanitizers::kAny) return;
  EXPECT_LE(after - before, 2048) << "resident memory grew from " << before << " kB to " << after
                                  << " kB";
}

}  // namespace
