// Input on a window: presses to the deepest shown view, releases, moves, focus and shortcuts.
#include <gtest/gtest.h>

#include "tests/toolkit/ViewProbe.h"
#include "toolkit/interface/BApplication.h"
#include "toolkit/testing/HeadlessTesting.h"

using zv::testing::HeadlessApp;

namespace {

// Checks how a window routes input, by feeding synthetic events through a HeadlessApp and
// comparing the lines that the probe window and views write to one shared log. Each test builds
// its own InputFixture, changes window state through Do, then sends input through Run, which hands
// back just the lines that input caused. Both wait for the application to go idle, so the log is
// read after the window's thread has finished with it. The last test compares pixels instead of
// log lines.
constexpr rgb_color kGrey = {100, 100, 100, 255};
constexpr uint32 kMsgNew = ZvFourCC("tNEW");

// A (10,10)-(49,29) holds B at window (15,15)-(24,24) and a hidden C at (30,15)-(39,24);
// D, added last, overlaps A's right end.
struct InputFixture {
  // Declared before `app`, so it is destroyed after it: the window and views were given this log's
  // address.
  HookLog log;
  ProbeWindow* window = nullptr;
  ProbeView* a = nullptr;
  ProbeView* b = nullptr;
  std::unique_ptr<HeadlessApp> app;

  InputFixture() {
    app = std::make_unique<HeadlessApp>([this] {
      window = new ProbeWindow(BRect(0, 0, 59, 39), "input", &log);
      a = new ProbeView(BRect(10, 10, 49, 29), "A", kGrey, &log);
      b = new ProbeView(BRect(5, 5, 14, 14), "B", kGrey, &log);
      auto* c = new ProbeView(BRect(20, 5, 29, 14), "C", kGrey, &log);
      c->Hide();
      a->AddChild(b);
      a->AddChild(c);
      window->AddChild(a);
      window->AddChild(new ProbeView(BRect(45, 10, 55, 20), "D", kGrey, &log));
      window->Show();
    });
    // Building and showing the window may log lines too; waiting before the clear keeps them out
    // of the first test step.
    app->WaitIdle();
    log.clear();
  }

  // Runs `task` on the window's thread and waits until everything has settled.
  void Do(std::function<void()> task) {
    // PostTask only queues the work. The wait is what lets callers capture locals by reference and
    // look at the result straight afterwards.
    window->PostTask(std::move(task));
    app->WaitIdle();
  }

  // What the input made the views and the window do; repaints left out.
  HookLog Run(const std::function<void(HeadlessApp&)>& input) {
    // Drops what an earlier Do logged, such as the effects of a focus change.
    log.clear();
    input(*app);
    app->WaitIdle();
    HookLog events;
    for (const std::string& line : log) {
      // rfind with position 0 can match only at the start of the line, so this is a prefix test.
      if (line.rfind("draw ", 0) != 0) events.push_back(line);
    }
    return events;
  }
};

}  // namespace

TEST(WindowInput, PressGoesToTheDeepestShownViewInItsCoordinates) {
  InputFixture f;
  struct Case {
    BPoint where;
    uint32 buttons;
    const char* expected;
  };
  // B's origin in the window is A's (10,10) plus its own (5,5), so a press at (16,17) is 1,2 in B.
  // (24,24) is B's last pixel, as a BRect includes its right and bottom edges.
  const Case cases[] = {
      {BPoint(16, 17), B_PRIMARY_MOUSE_BUTTON, "down B 1,2"},
      {BPoint(24, 24), B_SECONDARY_MOUSE_BUTTON, "down B 9,9"},
      {BPoint(12, 11), B_TERTIARY_MOUSE_BUTTON, "down A 2,1"},
      {BPoint(31, 16), B_PRIMARY_MOUSE_BUTTON, "down A 21,6"},  // C is hidden
      {BPoint(46, 12), B_PRIMARY_MOUSE_BUTTON, "down D 1,2"},   // D lies over A
  };
  for (const Case& c : cases) {
    const HookLog got = f.Run([&](HeadlessApp& app) {
      app.MouseDown("input", c.where, c.buttons);
      app.MouseUp("input", c.where);
    });
    // Must stop the test here, since front() on an empty log is undefined. The release logs as
    // well, so only the first line is compared.
    ASSERT_FALSE(got.empty()) << c.expected;
    EXPECT_EQ(got.front(), c.expected);
  }
  // (2,2) is outside both A and D, so no probe logs anything.
  EXPECT_TRUE(f.Run([](HeadlessApp& app) { app.Click("input", BPoint(2, 2)); }).empty());
}

TEST(WindowInput, ReleaseGoesToThePressedView) {
  InputFixture f;
  EXPECT_EQ(f.Run([](HeadlessApp& app) {
    app.MouseDown("input", BPoint(16, 16));
    // This point is over A, yet B gets the release, at 45-15 = 30 and 25-15 = 10.
    app.MouseUp("input", BPoint(45, 25));
  }),
            (HookLog{"down B 1,1", "up B 30,10"}));
}

TEST(WindowInput, MovesReportEnteringAndLeavingAndFollowAHeldPress) {
  InputFixture f;
  // A move still queued when a newer one comes is replaced by it, so each is let through
  // before the next.
  EXPECT_EQ(f.Run([](HeadlessApp& app) {
    app.MouseMove("input", BPoint(12, 12));
    app.WaitIdle();
    app.MouseMove("input", BPoint(13, 12));
    app.WaitIdle();
    app.MouseMove("input", BPoint(16, 16));
    app.MouseDown("input", BPoint(16, 16));
    // With the button held B still hears of the pointer outside its bounds, at 2-15 = -13.
    app.MouseMove("input", BPoint(2, 2), B_PRIMARY_MOUSE_BUTTON);
    app.MouseUp("input", BPoint(2, 2));
  }),
            (HookLog{"entered A 2,2", "inside A 3,2", "exited A 6,6", "entered B 1,1", "down B 1,1",
                     "exited B -13,-13", "outside B -13,-13", "up B -13,-13"}));
}

TEST(WindowInput, KeysGoToTheFocusViewAfterTheShortcuts) {
  InputFixture f;
  f.Do([&] {
    f.window->AddShortcut('N', B_CONTROL_KEY, new BMessage(kMsgNew));
    f.b->MakeFocus();
  });
  struct Case {
    const char* bytes;
    uint32 modifiers;
    const char* expected;
  };
  // Shift does not stop the shortcut from matching but Option does, and a Control key without a
  // shortcut still reaches the focus view.
  const Case cases[] = {
      {"n", B_CONTROL_KEY, "message tNEW"},
      {"N", B_CONTROL_KEY | B_SHIFT_KEY, "message tNEW"},
      {"n", 0, "key n B"},
      {"n", B_CONTROL_KEY | B_OPTION_KEY, "key n B"},
      {"m", B_CONTROL_KEY, "key m B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f.Run([&](HeadlessApp& app) { app.KeyDown("input", c.bytes, c.modifiers); }),
              HookLog{c.expected})
        << c.bytes << " with modifiers " << c.modifiers;
  }
  // The two bytes of é arrive as one key.
  EXPECT_EQ(f.Run([](HeadlessApp& app) { app.Type("input", "hé"); }),
            (HookLog{"key h B", "key é B"}));

  // Focus moves; a hidden focus view gets no keys.
  f.Do([&] {
    f.a->MakeFocus();
    EXPECT_FALSE(f.b->IsFocus());
    EXPECT_EQ(f.window->CurrentFocus(), f.a);
  });
  EXPECT_EQ(f.Run([](HeadlessApp& app) { app.KeyDown("input", "x"); }), (HookLog{"key x A"}));
  f.Do([&] { f.a->Hide(); });
  EXPECT_EQ(f.Run([](HeadlessApp& app) { app.KeyDown("input", "x"); }), HookLog{});
}

TEST(WindowInput, CapturedMouseAndKeysGoToTheTargetView) {
  InputFixture f;
  f.Do([&] {
    f.window->SetMouseEventTarget(f.b);
    f.window->SetKeyEventTarget(f.a);
    f.window->AddShortcut('N', B_CONTROL_KEY, new BMessage(kMsgNew));
  });
  EXPECT_EQ(f.Run([](HeadlessApp& app) {
    // (50,30) lies outside every view; B still gets it, at 50-15 = 35 and 30-15 = 15.
    app.Click("input", BPoint(50, 30));
    // The key target comes before the shortcuts: Control+N is registered, yet A gets the key and
    // no message is sent.
    app.KeyDown("input", "n", B_CONTROL_KEY);
  }),
            (HookLog{"down B 35,15", "up B 35,15", "key n A"}));
  f.Do([&] {
    f.window->SetMouseEventTarget(nullptr);
    f.window->SetKeyEventTarget(nullptr);
  });
  EXPECT_EQ(f.Run([](HeadlessApp& app) { app.Click("input", BPoint(12, 12)); }),
            (HookLog{"down A 2,2", "up A 2,2"}));
}

TEST(WindowInput, OverlayViewDrawsAboveEveryViewUnclipped) {
  InputFixture f;
  constexpr rgb_color kRed = {255, 0, 0, 255};
  f.Do([&] {
    // In B's coordinates, outside B and over D, which was added after B's parent.
    f.b->fOnOverlay = [kRed](ProbeView* v) {
      v->SetHighColor(kRed);
      v->FillRect(BRect(30, -5, 32, -3));
    };
    f.window->SetOverlayView(f.b);
  });
  f.app->WaitIdle();
  // With B's origin at (15,15), the filled rectangle covers window (45,10)-(47,12). The first two
  // checks are its opposite corners, and (48,12) is the first column past it, where D shows.
  EXPECT_EQ(f.app->Pixel("input", 45, 10), kRed);
  EXPECT_EQ(f.app->Pixel("input", 47, 12), kRed);
  EXPECT_EQ(f.app->Pixel("input", 48, 12), kGrey);
  f.Do([&] { f.window->SetOverlayView(nullptr); });
  f.app->WaitIdle();
  EXPECT_EQ(f.app->Pixel("input", 46, 11), kGrey);
}
