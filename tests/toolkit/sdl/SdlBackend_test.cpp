// The SDL backend on a real X server: what X shows, and what real input becomes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/toolkit/sdl/XDisplayProbe.h"
#include "toolkit/display/DisplayBackend.h"
#include "toolkit/display/DisplayEnvironment.h"
#include "toolkit/display/SdlBackend.h"
#include "toolkit/support/InterfaceDefs.h"

namespace {

// The edges of a BRect are inclusive: 701 - 100 + 1 is 602 and 426 - 100 + 1 is 327.
const BRect kFrame(100, 100, 701, 426);  // 602 x 327 inside, as the game's window
const int kWidth = 602;
const int kHeight = 327;
// Both directions have to be locked for a fixed size; one alone leaves the window resizable.
const uint32 kFixed = B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE;

// Red follows x, green y and blue both, so a shifted row, a swapped channel or a wrong stride
// changes the picture. Pixel (300, 150) has red 2100 & 0xFF = 0x34, green 750 & 0xFF = 0xEE and
// blue 0xBA, giving 0xFF34EEBA.
uint32 Pattern(int x, int y) {
  return 0xFF000000u | uint32((x * 7) & 0xFF) << 16 | uint32((y * 5) & 0xFF) << 8 |
         uint32((x ^ y) & 0xFF);
}

// Inverting changes every pixel, so no part of the old frame can pass for the new one. It would
// also clear the alpha, which is set again: 0xFF34EEBA becomes 0xFFCB1145.
std::vector<uint32> PatternFrame(bool inverted = false) {
  std::vector<uint32> pixels(size_t(kWidth) * kHeight);
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++)
      pixels[size_t(y) * kWidth + x] = inverted ? ~Pattern(x, y) | 0xFF000000u : Pattern(x, y);
  return pixels;
}

// What X should show for `frame` at `scale`: each pixel a scale x scale block, no alpha.
std::vector<uint32_t> Expected(const std::vector<uint32>& frame, int scale) {
  // Both axes grow, so scale 2 needs four times the pixels. Integer division finds the source:
  // columns 20 and 21 both show column 10.
  std::vector<uint32_t> shown(frame.size() * scale * scale);
  for (int y = 0; y < kHeight * scale; y++)
    for (int x = 0; x < kWidth * scale; x++)
      shown[size_t(y) * kWidth * scale + x] =
          frame[size_t(y / scale) * kWidth + x / scale] & 0xFFFFFF;
  return shown;
}

// Runs xdotool, again when Xvfb turned its connection away (it then did nothing yet).
void Xdotool(const std::string& arguments) {
  // Error text goes to standard output too, as popen reads only that and the retry below depends
  // on it.
  std::string command = "xdotool " + arguments + " 2>&1";
  std::string output;
  int status = -1;
  for (int attempt = 0; attempt < 5; attempt++) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) continue;
    // Text from an earlier attempt would make a later, different failure look like a refused
    // connection.
    output.clear();
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    status = pclose(pipe);
    // Only a refused connection is tried again. After any other failure part of the input may have
    // been sent, and a repeat could press a key or button twice.
    if (status == 0 || output.find("open display") == std::string::npos) break;
  }
  EXPECT_EQ(status, 0) << command << ": " << output;
}

std::string WindowArg(unsigned long window) { return std::to_string(window); }

// Null removes the variable, which is not the same as setting it to an empty string.
void SetEnv(const char* name, const char* value) {
  if (value != nullptr) setenv(name, value, 1);
  else unsetenv(name);
}

// Runs the backend's loop on the main thread, as the kit does, while a script drives the
// backend and the X server from a second thread and reads what the loop delivered.
class SdlBackendTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A scale set on the developer's desktop would change every window size the tests expect.
    unsetenv("ZORVANE_SCALE");
    unsetenv("GDK_SCALE");
  }
  void TearDown() override {
    fBackend.reset();
    unsetenv("ZORVANE_SCALE");
    unsetenv("GDK_SCALE");
  }

  // To be called on the main thread, which then runs the loop in Run. Variables the backend should
  // see have to be set before this.
  bool Start() {
    fBackend.reset(CreateSdlBackend());
    return fBackend != nullptr;
  }

  // Returns once the script has ended and the loop has seen it. Start must have succeeded, as the
  // backend is used without a check.
  void Run(const std::function<void(XDisplayProbe&)>& script) {
    std::atomic<bool> done{false};
    std::thread driver([&] {
      XDisplayProbe probe;
      EXPECT_TRUE(probe.IsOpen());
      // A failed ASSERT in the script leaves only the script, so the lines below still run and the
      // loop still ends.
      if (probe.IsOpen()) script(probe);
      // Set before the wake-up: the other way round, the loop could take the kWake while done is
      // still false, queue it and then wait for ever.
      done = true;
      fBackend->Wake();
    });
    for (;;) {
      BackendEvent event;
      // Waits without holding the lock, or the script could not take events meanwhile.
      fBackend->WaitEvent(&event);
      // A kWake that comes while the script is still running is one the script asked for, and is
      // queued like any other event.
      if (event.kind == BackendEvent::kWake && done) break;
      std::lock_guard<std::mutex> lock(fLock);
      fEvents.push_back(std::move(event));
      fArrived.notify_all();
    }
    // Only after the loop, because the script depends on the loop until its last call.
    driver.join();
  }

  // The next event that is not a mouse movement, waiting up to ten seconds.
  bool Next(BackendEvent* out) {
    std::unique_lock<std::mutex> lock(fLock);
    // Fixed once for the whole call, so a stream of mouse movements cannot extend the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      while (!fEvents.empty()) {
        BackendEvent event = std::move(fEvents.front());
        fEvents.pop_front();
        // The pointer may produce any number of these, which would upset tests that expect a
        // certain event next.
        if (event.kind == BackendEvent::kWindowMessage && event.message.what == B_MOUSE_MOVED)
          continue;
        *out = std::move(event);
        return true;
      }
      // Waiting releases the lock so that the loop can add events. The queue is looked at again on
      // a timeout, as an event may have come in just then.
      if (fArrived.wait_until(lock, deadline) == std::cv_status::timeout && fEvents.empty())
        return false;
    }
  }

  // Skips to the next message with this code for this window.
  bool NextMessage(int32 window, uint32 what, BMessage* out) {
    // Events that do not match are dropped for good, so a script has to ask in the order things
    // happen. Each call to Next has its own ten seconds.
    BackendEvent event;
    while (Next(&event))
      if (event.kind == BackendEvent::kWindowMessage && event.window == window &&
          event.message.what == what) {
        *out = event.message;
        return true;
      }
    return false;
  }

  // Paints a game-sized frame the way a window does, through the backend's own buffer.
  void Paint(int32 id, const std::vector<uint32>& frame) {
    // The buffer belongs to the backend and is to be filled before EndFrame, which hands the frame
    // over for showing.
    uint32* pixels = fBackend->BeginFrame(id, kWidth, kHeight);
    ASSERT_NE(pixels, nullptr);
    std::copy(frame.begin(), frame.end(), pixels);
    fBackend->EndFrame(id);
  }

  // The buffers of two frames in a row, each shown with nothing painted into it.
  std::pair<uint32*, uint32*> TwoBuffers(int32 id, int width = kWidth, int height = kHeight) {
    // The pointers are for comparing only: equal means one buffer is used again, different means
    // two take turns.
    uint32* first = fBackend->BeginFrame(id, width, height);
    fBackend->EndFrame(id);
    uint32* second = fBackend->BeginFrame(id, width, height);
    fBackend->EndFrame(id);
    return {first, second};
  }

  // Opens the game-sized window, paints the pattern and waits until X shows it.
  unsigned long OpenShown(XDisplayProbe& probe, const char* title, int32* id, int scale = 1) {
    *id = fBackend->OpenWindow(title, kFrame, kFixed);
    std::vector<uint32> frame = PatternFrame();
    // Painted before the window is shown, so there is a picture from the moment it is mapped.
    Paint(*id, frame);
    fBackend->ShowWindow(*id, true);
    unsigned long window = probe.WaitForWindow(title);
    EXPECT_NE(window, 0u);
    // Without a window the waits below have nothing to look at. The caller checks for 0 itself.
    if (window == 0) return 0;
    EXPECT_TRUE(probe.WaitViewable(window, true));
    EXPECT_EQ(probe.WaitForPixels(window, kWidth * scale, kHeight * scale, Expected(frame, scale)),
              0u);
    return window;
  }

  // Made and destroyed on the main thread, but called from the script's thread while Run is
  // active.
  std::unique_ptr<DisplayBackend> fBackend;
  // Guards fEvents, which the loop fills and the script empties.
  std::mutex fLock;
  std::condition_variable fArrived;
  // In order of arrival. Events a script has not taken stay here for a later Run in the same test.
  std::deque<BackendEvent> fEvents;
};

TEST_F(SdlBackendTest, WindowIsCreatedHiddenThenShowsEachPresentedFrame) {
  ASSERT_TRUE(Start());
  Run([&](XDisplayProbe& probe) {
    // Called from the script's thread, so the X window may appear only later. That is why it is
    // waited for by its title.
    int32 id = fBackend->OpenWindow("Kit window", kFrame, kFixed);
    unsigned long window = probe.WaitForWindow("Kit window");
    ASSERT_NE(window, 0u);
    // The window exists but is not mapped, which gives the program time to paint before anything
    // is seen.
    EXPECT_FALSE(probe.GetGeometry(window).viewable) << "shown before ShowWindow";
    XDisplayProbe::Geometry geometry = probe.GetGeometry(window);
    EXPECT_EQ(geometry.width, kWidth);
    EXPECT_EQ(geometry.height, kHeight);
    EXPECT_EQ(geometry.x, 100);
    EXPECT_EQ(geometry.y, 100);

    std::vector<uint32> first = PatternFrame();
    Paint(id, first);
    fBackend->ShowWindow(id, true);
    ASSERT_TRUE(probe.WaitViewable(window, true));
    EXPECT_EQ(probe.WaitForPixels(window, kWidth, kHeight, Expected(first, 1)), 0u);
    std::vector<uint32_t> shown = probe.ReadPixels(window, 0, 0, kWidth, kHeight);
    ASSERT_EQ(shown.size(), size_t(kWidth) * kHeight);
    // Checks single pixels against Pattern directly, so a mistake in Expected cannot hide one in
    // the backend.
    EXPECT_EQ(shown[0], Pattern(0, 0) & 0xFFFFFF);
    EXPECT_EQ(shown[size_t(150) * kWidth + 300], Pattern(300, 150) & 0xFFFFFF);
    EXPECT_EQ(shown.back(), Pattern(kWidth - 1, kHeight - 1) & 0xFFFFFF);

    // Presents in a row coalesce, and the last one is what stays.
    std::vector<uint32> second = PatternFrame(true);
    Paint(id, first);
    Paint(id, second);
    // Waits for the second frame only. Whether the first was ever visible is left open.
    EXPECT_EQ(probe.WaitForPixels(window, kWidth, kHeight, Expected(second, 1)), 0u);

    fBackend->SetTitle(id, "Renamed window");
    // The same X window must carry the new title, not a replacement for it.
    EXPECT_EQ(probe.WaitForWindow("Renamed window"), window);

    fBackend->ShowWindow(id, false);
    EXPECT_TRUE(probe.WaitViewable(window, false));
    fBackend->CloseWindow(id);
    // Looked for under the new title, the one it had when it was closed.
    EXPECT_TRUE(probe.WaitForNoWindow("Renamed window"));
  });
}

TEST_F(SdlBackendTest, AResizableWindowPaintsIntoABufferOfItsOwnThatTheMainThreadCopies) {
  ASSERT_TRUE(Start());
  Run([&](XDisplayProbe& probe) {
    // No flags means resizable, and then frames do not go straight into the surface.
    int32 id = fBackend->OpenWindow("Copied", kFrame, 0);
    Paint(id, PatternFrame());
    fBackend->ShowWindow(id, true);
    unsigned long window = probe.WaitForWindow("Copied");
    ASSERT_NE(window, 0u);
    EXPECT_EQ(probe.WaitForPixels(window, kWidth, kHeight, Expected(PatternFrame(), 1)), 0u);

    // Two buffers take turns: one painted, the other shown (SDL may replace its surface).
    auto [first, second] = TwoBuffers(id);
    EXPECT_NE(first, nullptr);
    // The kit paints one buffer while the main thread may still be copying the other, so two
    // frames in a row must not share one.
    EXPECT_NE(first, second);
    EXPECT_EQ(fBackend->BeginFrame(id, 0, kHeight), nullptr) << "no frame of no size";
    EXPECT_EQ(fBackend->BeginFrame(id + 100, kWidth, kHeight), nullptr) << "no such window";

    // The last frame shown stays, also when X asks for it again.
    Paint(id, PatternFrame(true));
    EXPECT_EQ(probe.WaitForPixels(window, kWidth, kHeight, Expected(PatternFrame(true), 1)), 0u);
    // Unmapping discards what X showed, so after the mapping the picture has to come from the
    // backend's last frame.
    Xdotool("windowunmap --sync " + WindowArg(window));
    Xdotool("windowmap --sync " + WindowArg(window));
    EXPECT_EQ(probe.WaitForPixels(window, kWidth, kHeight, Expected(PatternFrame(true), 1)), 0u);
  });
}

TEST_F(SdlBackendTest, AFixedWindowIsPaintedStraightIntoItsSurface) {
  ASSERT_TRUE(Start());
  Run([&](XDisplayProbe& probe) {
    int32 id = fBackend->OpenWindow("Lent", kFrame, kFixed);
    fBackend->ShowWindow(id, true);
    unsigned long window = probe.WaitForWindow("Lent");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(probe.WaitViewable(window, true));
    auto [first, second] = TwoBuffers(id);
    // With painting straight into the surface there is no second buffer and no copy.
    EXPECT_EQ(first, second) << "one buffer, the surface, frame after frame";
    // A frame 603 pixels wide does not fit the 602 of the surface, so the backend falls back to
    // two buffers of its own.
    auto [small, smallAgain] = TwoBuffers(id, kWidth + 1, kHeight);
    EXPECT_NE(small, smallAgain) << "another size than the surface's";

    const std::vector<uint32> pattern = PatternFrame();
    // The frame size matches the window again, and the picture must be right after the odd-sized
    // frames in between.
    Paint(id, pattern);
    EXPECT_EQ(probe.WaitForPixels(window, kWidth, kHeight, Expected(pattern, 1)), 0u);

    // The surface holds the picture for an expose.
    Xdotool("windowunmap --sync " + WindowArg(window));
    Xdotool("windowmap --sync " + WindowArg(window));
    EXPECT_EQ(probe.WaitForPixels(window, kWidth, kHeight, Expected(pattern, 1)), 0u);
  });
}

TEST_F(SdlBackendTest, AFrameOverTheLastOneShowsOnlyTheRectsItNames) {
  struct Case {
    const char* title;
    uint32 flags;
    const char* scale;
  };
  // Painted into the surface itself; into a buffer of its own that is copied; the same at
  // twice the size.
  const Case cases[] = {
      {"Parts lent", kFixed, "1"}, {"Parts copied", 0, "1"}, {"Parts scaled", kFixed, "2"}};
  // Inclusive edges again: 100 x 60 pixels, away from all borders, so an offset or a swapped axis
  // shows on every side.
  const BRect part(40, 30, 139, 89);
  for (const Case& c : cases) {
    // Set before Start, since the scale has to be known when the backend is made.
    setenv("ZORVANE_SCALE", c.scale, 1);
    const int scale = atoi(c.scale);
    ASSERT_TRUE(Start());
    Run([&](XDisplayProbe& probe) {
      const int32 id = fBackend->OpenWindow(c.title, kFrame, c.flags);
      const std::vector<uint32> first = PatternFrame();
      Paint(id, first);
      fBackend->ShowWindow(id, true);
      const unsigned long window = probe.WaitForWindow(c.title);
      ASSERT_NE(window, 0u) << c.title;
      ASSERT_EQ(
          probe.WaitForPixels(window, kWidth * scale, kHeight * scale, Expected(first, scale)), 0u)
          << c.title;

      bool kept = false;
      // When kept comes back true, the buffer already holds the last frame and the caller may
      // paint only what changed.
      uint32* pixels = fBackend->BeginFrame(id, kWidth, kHeight, &kept);
      ASSERT_NE(pixels, nullptr);
      EXPECT_TRUE(kept) << c.title;
      EXPECT_TRUE(std::equal(first.begin(), first.end(), pixels))
          << c.title << ": not the last frame";
      // Everything changes in the buffer; only the part is said to have changed, so only the
      // part may reach the screen.
      const std::vector<uint32> second = PatternFrame(true);
      std::copy(second.begin(), second.end(), pixels);
      // The rect is in the frame's own pixels, also at scale 2, where it covers 200 x 120 pixels
      // of the window.
      fBackend->EndFrame(id, {part});
      std::vector<uint32> expected = first;
      // Up to and including bottom and right, as the edges belong to the rect.
      for (int y = int(part.top); y <= int(part.bottom); y++)
        for (int x = int(part.left); x <= int(part.right); x++)
          expected[size_t(y) * kWidth + x] = second[size_t(y) * kWidth + x];
      EXPECT_EQ(
          probe.WaitForPixels(window, kWidth * scale, kHeight * scale, Expected(expected, scale)),
          0u)
          << c.title;
    });
    // Start would create the new backend before letting the old one go. Ending it here keeps two
    // from existing at once.
    fBackend.reset();
  }
  unsetenv("ZORVANE_SCALE");
}

TEST_F(SdlBackendTest, OnTheMainThreadAWindowIsMadeAndMappedBeforeTheCallsReturn) {
  ASSERT_TRUE(Start());
  // The thread that made the backend runs its loop, so these calls do their work at once:
  // the surface can be painted before the loop has run at all.
  const int32 id = fBackend->OpenWindow("At once", kFrame, kFixed);
  const std::vector<uint32> pattern = PatternFrame();
  Paint(id, pattern);
  fBackend->ShowWindow(id, true);
  XDisplayProbe early;
  ASSERT_TRUE(early.IsOpen());
  const unsigned long window = early.WaitForWindow("At once");
  ASSERT_NE(window, 0u);
  // Read once without waiting: a wait would also pass if the mapping came late.
  EXPECT_TRUE(early.GetGeometry(window).viewable) << "mapped before ShowWindow returned";
  // The pixels are checked with the loop running, unlike the mapping, which must not need it.
  Run([&](XDisplayProbe& probe) {
    EXPECT_EQ(probe.WaitForPixels(window, kWidth, kHeight, Expected(pattern, 1)), 0u);
  });
}

// Run by its own Xvfb with a 16-bit screen, where SDL's surface is RGB565.
TEST_F(SdlBackendTest, FramesAreConvertedForOtherVisuals) {
  struct Band {
    uint32 colour;
    uint32_t rgb565;
  };
  const Band bands[] = {{0xFFFF0000, 0xF800}, {0xFF00FF00, 0x07E0}, {0xFF0000FF, 0x001F},
                        {0xFFFFFFFF, 0xFFFF}, {0xFF808080, 0x8410}, {0xFF000000, 0x0000}};
  // 602 / 6 is 100, so the last band is two columns wider. Column 600 would give band 6, hence the
  // limit of 5 where the bands are used.
  const int bandWidth = kWidth / 6;
  ASSERT_TRUE(Start());
  Run([&](XDisplayProbe& probe) {
    // Skipping leaves only the script. Run still gets its wake-up and ends.
    if (probe.Depth() != 16) {
      GTEST_SKIP() << "needs a 16-bit screen";
    }
    std::vector<uint32> frame(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; y++)
      for (int x = 0; x < kWidth; x++)
        frame[size_t(y) * kWidth + x] = bands[std::min(x / bandWidth, 5)].colour;
    int32 id = fBackend->OpenWindow("Sixteen bits", kFrame, kFixed);
    Paint(id, frame);
    fBackend->ShowWindow(id, true);
    unsigned long window = probe.WaitForWindow("Sixteen bits");
    ASSERT_NE(window, 0u);
    std::vector<uint32_t> expected(frame.size());
    // X returns the raw 16-bit values: grey 0x80 becomes 16 in five bits and 32 in six, so 0x8000
    // + 0x0400 + 0x10 = 0x8410.
    for (size_t i = 0; i < frame.size(); i++)
      expected[i] = bands[std::min(int(i % kWidth) / bandWidth, 5)].rgb565;
    EXPECT_EQ(probe.WaitForPixels(window, kWidth, kHeight, expected), 0u);
  });
}

TEST_F(SdlBackendTest, FixedSizeFollowsTheResizeFlags) {
  // A window counts as fixed only if neither direction may change, so one that is resizable in
  // height alone is not.
  struct Case {
    const char* title;
    uint32 flags;
    bool fixed;
  };
  const Case cases[] = {
      {"resizable", 0, false},
      {"not resizable", B_NOT_RESIZABLE, true},
      {"only height resizable", B_NOT_H_RESIZABLE, false},
      {"neither way resizable", B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE, true},
  };
  ASSERT_TRUE(Start());
  Run([&](XDisplayProbe& probe) {
    // All are open together, so the sizing of one must not leak into another.
    for (const Case& c : cases) fBackend->OpenWindow(c.title, kFrame, c.flags);
    for (const Case& c : cases) {
      unsigned long window = probe.WaitForWindow(c.title);
      ASSERT_NE(window, 0u) << c.title;
      EXPECT_EQ(probe.HasFixedSize(window), c.fixed) << c.title;
    }
  });
}

TEST_F(SdlBackendTest, ExposeRepaintsTheLastFrameWithoutTellingTheKit) {
  ASSERT_TRUE(Start());
  Run([&](XDisplayProbe& probe) {
    int32 id;
    unsigned long window = OpenShown(probe, "Exposed", &id);
    ASSERT_NE(window, 0u);
    {
      // Drops what opening the window caused. The block ends before xdotool runs, or the loop
      // could not deliver anything.
      std::lock_guard<std::mutex> lock(fLock);
      fEvents.clear();
    }
    // X keeps no copy of an unmapped window: mapping it again leaves only what the backend redraws.
    Xdotool("windowunmap --sync " + WindowArg(window));
    Xdotool("windowmap --sync " + WindowArg(window));
    EXPECT_EQ(probe.WaitForPixels(window, kWidth, kHeight, Expected(PatternFrame(), 1)), 0u);
    // Held while going through the queue, since the loop may still be adding to it.
    std::lock_guard<std::mutex> lock(fLock);
    for (const BackendEvent& event : fEvents)
      EXPECT_TRUE(event.kind == BackendEvent::kWindowMessage && event.message.what == B_MOUSE_MOVED)
          << "the kit heard of the expose: kind " << event.kind;
  });
}

TEST(SdlEnvironment, NoSessionBusMeansNoneIsLookedFor) {
  // A given address is kept, and an existing bus socket leaves the variable unset. Only with
  // neither is it set to "disabled:".
  struct Case {
    const char* name;
    const char* address;  // DBUS_SESSION_BUS_ADDRESS before, null for unset
    bool runtimeBus;      // $XDG_RUNTIME_DIR/bus exists
    const char* after;
  };
  const Case cases[] = {
      {"no bus anywhere", nullptr, false, "disabled:"},
      {"the user's bus socket", nullptr, true, nullptr},
      {"an address given", "unix:path=/run/some/bus", false, "unix:path=/run/some/bus"},
  };
  // The process id keeps test programs running at the same time out of each other's directory.
  const std::string runtime = ::testing::TempDir() + "zv-runtime-" + std::to_string(getpid());
  ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
  const char* oldAddress = getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied, because the text behind getenv may change with the next setenv. The pointer itself
  // later tells only whether the variable was set.
  const std::string savedAddress = oldAddress ? oldAddress : "";
  const char* oldRuntime = getenv("XDG_RUNTIME_DIR");
  const std::string savedRuntime = oldRuntime ? oldRuntime : "";
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const std::string bus = runtime + "/bus";
  for (const Case& c : cases) {
    SetEnv("DBUS_SESSION_BUS_ADDRESS", c.address);
    // An ordinary file is enough here, as the case turns on whether the path exists.
    if (c.runtimeBus) fclose(fopen(bus.c_str(), "w"));
    PrepareSdlEnvironment();
    const char* after = getenv("DBUS_SESSION_BUS_ADDRESS");
    if (c.after == nullptr) EXPECT_EQ(after, nullptr) << c.name;
    else EXPECT_STREQ(after, c.after) << c.name;
    // Removed after each case so that the next starts without it. When there was none, the failure
    // does not matter.
    unlink(bus.c_str());
  }
  // Works only on an empty directory, which the unlink above ensures.
  rmdir(runtime.c_str());
  SetEnv("DBUS_SESSION_BUS_ADDRESS", oldAddress ? savedAddress.c_str() : nullptr);
  SetEnv("XDG_RUNTIME_DIR", oldRuntime ? savedRuntime.c_str() : nullptr);
}

TEST_F(SdlBackendTest, EveryMouseButtonPressesAtThePointerInWindowCoordinates) {
  struct Case {
    int xButton;
    int32 bit;
    int x, y;
  };
  // X numbers the buttons 1 left, 2 middle, 3 right, so the secondary button is 3. The last case
  // presses the window's last pixel, (601, 326).
  const Case cases[] = {{1, B_PRIMARY_MOUSE_BUTTON, 21, 37},
                        {3, B_SECONDARY_MOUSE_BUTTON, 140, 90},
                        {2, B_TERTIARY_MOUSE_BUTTON, kWidth - 1, kHeight - 1}};
  ASSERT_TRUE(Start());
  Run([&](XDisplayProbe& probe) {
    int32 id;
    unsigned long window = OpenShown(probe, "Mouse", &id);
    ASSERT_NE(window, 0u);
    for (const Case& c : cases) {
      Xdotool("mousemove --window " + WindowArg(window) + " " + std::to_string(c.x) + " " +
              std::to_string(c.y) + " click " + std::to_string(c.xButton));
      BMessage down, up;
      ASSERT_TRUE(NextMessage(id, B_MOUSE_DOWN, &down)) << "button " << c.xButton;
      BPoint where;
      // The modifiers start at -1, so a field that was never written fails the mask test below.
      int32 buttons = 0, clicks = 0, modifiers = -1;
      EXPECT_EQ(down.FindPoint("where", &where), B_OK);
      EXPECT_EQ(where, BPoint(c.x, c.y));
      EXPECT_EQ(down.FindInt32("buttons", &buttons), B_OK);
      EXPECT_EQ(buttons, c.bit);
      EXPECT_EQ(down.FindInt32("clicks", &clicks), B_OK);
      EXPECT_EQ(clicks, 1);
      EXPECT_EQ(down.FindInt32("modifiers", &modifiers), B_OK);
      // Looks at these three only, since lock keys may be on in the X server.
      EXPECT_EQ(modifiers & (B_SHIFT_KEY | B_CONTROL_KEY | B_COMMAND_KEY), 0);
      ASSERT_TRUE(NextMessage(id, B_MOUSE_UP, &up));
      EXPECT_EQ(up.FindPoint("where", &where), B_OK);
      EXPECT_EQ(where, BPoint(c.x, c.y));
    }
    // A quick second press is counted as a double click.
    Xdotool("mousemove --window " + WindowArg(window) + " 300 200 click --repeat 2 --delay 40 1");
    BMessage first, second;
    int32 clicks = 0;
    ASSERT_TRUE(NextMessage(id, B_MOUSE_DOWN, &first));
    ASSERT_TRUE(NextMessage(id, B_MOUSE_DOWN, &second));
    EXPECT_EQ(second.FindInt32("clicks", &clicks), B_OK);
    EXPECT_EQ(clicks, 2);
  });
}

TEST_F(SdlBackendTest, APressHeldOutsideTheWindowIsFollowedThereAndReleasedThere) {
  ASSERT_TRUE(Start());
  Run([&](XDisplayProbe& probe) {
    int32 id;
    unsigned long window = OpenShown(probe, "Held", &id);
    ASSERT_NE(window, 0u);
    // The window is at (100, 100) on the screen: the pointer goes left of it and below it.
    Xdotool("mousemove --window " + WindowArg(window) + " 50 60 mousedown 1");
    // Less the window's (100, 100) this is (-80, 500): left of the window and below its 327 rows.
    Xdotool("mousemove 20 600");
    Xdotool("mouseup 1");
    // Gathered by hand, because Next throws away the mouse movements this test is about.
    std::vector<BMessage> seen;
    {
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      std::unique_lock<std::mutex> lock(fLock);
      for (;;) {
        while (!fEvents.empty()) {
          BackendEvent event = std::move(fEvents.front());
          fEvents.pop_front();
          if (event.kind == BackendEvent::kWindowMessage && event.window == id)
            seen.push_back(event.message);
        }
        // The release is the last thing expected, so there is no need to wait out the deadline.
        if (!seen.empty() && seen.back().what == B_MOUSE_UP) break;
        if (fArrived.wait_until(lock, deadline) == std::cv_status::timeout) break;
      }
    }
    bool down = false, movedOutside = false;
    BPoint where;
    for (const BMessage& m : seen) {
      down = down || m.what == B_MOUSE_DOWN;
      int32 buttons = 0;
      // Only a movement after the press counts, and it must still report the button as held at the
      // exact point outside.
      if (down && m.what == B_MOUSE_MOVED && m.FindPoint("where", &where) == B_OK &&
          m.FindInt32("buttons", &buttons) == B_OK && where == BPoint(-80, 500) && buttons != 0)
        movedOutside = true;
    }
    EXPECT_TRUE(down);
    EXPECT_TRUE(movedOutside) << "the held pointer was lost outside the window";
    // back() needs at least one message, so an empty list has to stop the script here.
    ASSERT_FALSE(seen.empty());
    ASSERT_EQ(seen.back().what, B_MOUSE_UP) << "no release outside the window";
    EXPECT_EQ(seen.back().FindPoint("where", &where), B_OK);
    EXPECT_EQ(where, BPoint(-80, 500));
  });
}

TEST_F(SdlBackendTest, EachKeyArrivesOnceAsTextOrAsTheKitsKeyCode) {
  struct Key {
    std::string bytes;
    int32 modifiers;
    int32 function = 0;  // which function key, for B_FUNCTION_KEY
  };
  const std::vector<Key> expected = {
      {"n", B_CONTROL_KEY},
      {"A", B_SHIFT_KEY},
      {"b", 0},
      {"1", B_CONTROL_KEY},
      {"u", B_CONTROL_KEY | B_SHIFT_KEY},
      {std::string(1, B_BACKSPACE), 0},
      {std::string(1, B_ENTER), 0},
      {std::string(1, B_ENTER), 0},
      {std::string(1, B_TAB), 0},
      {std::string(1, B_DELETE), 0},
      {std::string(1, B_LEFT_ARROW), 0},
      {std::string(1, B_HOME), 0},
      {std::string(1, B_PAGE_DOWN), 0},
      {std::string(1, B_FUNCTION_KEY), 0, B_F10_KEY},
      {std::string(1, B_FUNCTION_KEY), 0, B_F1_KEY},
      {std::string(1, B_ESCAPE), 0},
      // The keypad with Num Lock off: the keys printed under its digits.
      {std::string(1, B_UP_ARROW), 0},
      {std::string(1, B_DOWN_ARROW), 0},
      {std::string(1, B_LEFT_ARROW), 0},
      {std::string(1, B_RIGHT_ARROW), 0},
      {std::string(1, B_HOME), 0},
      {std::string(1, B_ENTER), 0},
      // With Num Lock on, its digits type digits, as before.
      {"8", 0},
      {"4", 0},
      {std::string(1, B_TAB), 0},
  };
  ASSERT_TRUE(Start());
  Run([&](XDisplayProbe& probe) {
    int32 id;
    unsigned long window = OpenShown(probe, "Keys", &id);
    ASSERT_NE(window, 0u);
    Xdotool("mousemove --window " + WindowArg(window) + " 10 10");
    Xdotool("windowfocus --sync " + WindowArg(window));
    Xdotool("key ctrl+n");
    Xdotool("type Ab");
    Xdotool(
        "key ctrl+1 ctrl+shift+u BackSpace Return KP_Enter Tab Delete Left Home Next F10 F1 Escape");
    Xdotool("key KP_Up KP_Down KP_Left KP_Right KP_Home KP_Enter");
    Xdotool("key Num_Lock KP_8 KP_4 Num_Lock Tab");
    std::vector<Key> got;
    BMessage key;
    while (got.size() < expected.size() + 1 && NextMessage(id, B_KEY_DOWN, &key)) {
      const char* bytes = nullptr;
      int32 modifiers = 0, raw = 0;
      EXPECT_EQ(key.FindString("bytes", &bytes), B_OK);
      EXPECT_EQ(key.FindInt32("modifiers", &modifiers), B_OK);
      EXPECT_EQ(key.FindInt32("key", &raw), B_OK);
      got.push_back({bytes != nullptr ? bytes : "",
                     int32(modifiers & (B_SHIFT_KEY | B_CONTROL_KEY | B_COMMAND_KEY)),
                     bytes != nullptr && bytes[0] == B_FUNCTION_KEY ? raw : 0});
      if (got.size() == expected.size()) break;
    }
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
      EXPECT_EQ(got[i].bytes, expected[i].bytes) << "key " << i;
      EXPECT_EQ(got[i].modifiers, expected[i].modifiers) << "key " << i;
      EXPECT_EQ(got[i].function, expected[i].function) << "key " << i;
    }
  });
}

TEST_F(SdlBackendTest, IconIsOfferedToTheWindowManager) {
  // Six pixels for 2 x 3, with full, partial and no alpha, so a conversion that drops or
  // multiplies in the alpha changes the values.
  const uint32 icon[] = {0xFF102030, 0x80405060, 0x00000000, 0xFFFFFFFF, 0x7F010203, 0xFFABCDEF};
  ASSERT_TRUE(Start());
  Run([&](XDisplayProbe& probe) {
    int32 id = fBackend->OpenWindow("Icon", kFrame, kFixed);
    fBackend->SetIcon(id, icon, 2, 3);
    unsigned long window = probe.WaitForWindow("Icon");
    ASSERT_NE(window, 0u);
    const std::vector<unsigned long> offered = probe.WaitForIcon(window);
    // The icon property starts with width and height, followed by the pixels row by row. X hands
    // 32-bit items over as unsigned long.
    std::vector<unsigned long> expected = {2, 3};
    expected.insert(expected.end(), std::begin(icon), std::end(icon));
    EXPECT_EQ(offered, expected);
  });
}

TEST_F(SdlBackendTest, CloseBoxAsksOnlyThatWindowToQuit) {
  ASSERT_TRUE(Start());
  Run([&](XDisplayProbe& probe) {
    int32 id;
    unsigned long window = OpenShown(probe, "Close box", &id);
    ASSERT_NE(window, 0u);
    probe.SendCloseRequest(window);
    BackendEvent event;
    // Takes the very next event, so a quit for the whole program arriving ahead of the window's
    // request fails the test.
    ASSERT_TRUE(Next(&event));
    EXPECT_EQ(event.kind, BackendEvent::kWindowMessage);
    EXPECT_EQ(event.window, id);
    EXPECT_EQ(event.message.what, B_QUIT_REQUESTED);
    // Closing the last window is not yet the end of the program: that is the kit's decision.
    fBackend->Wake();
    ASSERT_TRUE(Next(&event));
    EXPECT_EQ(event.kind, BackendEvent::kWake);
    // The backend only passes the request on. The window stays until someone calls CloseWindow.
    EXPECT_TRUE(probe.GetGeometry(window).viewable);
  });
}

TEST_F(SdlBackendTest, TerminationSignalsBecomeQuit) {
  for (int sig : {SIGTERM, SIGINT}) {
    ASSERT_TRUE(Start());
    Run([&](XDisplayProbe& probe) {
      // A title of its own: the window of the round before may not be gone from X yet.
      std::string title = "Signal " + std::to_string(sig);
      int32 id;
      ASSERT_NE(OpenShown(probe, title.c_str(), &id), 0u);
      // Sent to the whole process, and with two threads running either may receive it.
      kill(getpid(), sig);
      BackendEvent event;
      ASSERT_TRUE(Next(&event)) << "no event after signal " << sig;
      EXPECT_EQ(event.kind, BackendEvent::kQuit) << "signal " << sig;
    });
    // Ends this backend before the next round starts one, as Start alone would overlap the two.
    fBackend.reset();
  }
}

TEST_F(SdlBackendTest, ScaleTwoDrawsBlocksAndMapsPressesBack) {
  setenv("ZORVANE_SCALE", "2", 1);
  ASSERT_TRUE(Start());
  Run([&](XDisplayProbe& probe) {
    int32 id;
    unsigned long window = OpenShown(probe, "Scaled", &id, 2);
    ASSERT_NE(window, 0u);
    XDisplayProbe::Geometry geometry = probe.GetGeometry(window);
    // Twice 602 and twice 327: the window grows while the kit goes on painting 602 x 327.
    EXPECT_EQ(geometry.width, 1204);
    EXPECT_EQ(geometry.height, 654);
    EXPECT_TRUE(probe.HasFixedSize(window));
    auto [first, second] = TwoBuffers(id);
    EXPECT_NE(first, second) << "its surface has blocks, not pixels";
    // The window is larger than the screen: these points are the ones the pointer can reach.
    struct Press {
      int x, y;
      float logicalX, logicalY;
    };
    // Halved and rounded down, so both window pixels of a block give the same point: 21 becomes
    // 10, 3 becomes 1, and 801, 567 becomes 400, 283.
    const Press presses[] = {{21, 21, 10, 10}, {0, 1, 0, 0}, {3, 2, 1, 1}, {801, 567, 400, 283}};
    for (const Press& p : presses) {
      Xdotool("mousemove --window " + WindowArg(window) + " " + std::to_string(p.x) + " " +
              std::to_string(p.y) + " click 1");
      BMessage down;
      BPoint where;
      ASSERT_TRUE(NextMessage(id, B_MOUSE_DOWN, &down));
      EXPECT_EQ(down.FindPoint("where", &where), B_OK);
      EXPECT_EQ(where, BPoint(p.logicalX, p.logicalY)) << "window pixel " << p.x << ", " << p.y;
    }
  });
}

TEST_F(SdlBackendTest, ScaleComesFromOurVariableThenFromGdks) {
  // ZORVANE_SCALE wins when it is usable, and "junk" passes the choice on to GDK_SCALE. With "0"
  // and nothing else the scale is 1. The widths are 602 times the scale, so 3 gives 1806.
  struct Case {
    const char* ours;
    const char* gdk;
    int width;
  };
  const Case cases[] = {
      {"2", "3", 1204},    {nullptr, "3", 1806},    {"junk", "2", 1204},
      {"0", nullptr, 602}, {nullptr, nullptr, 602},
  };
  for (const Case& c : cases) {
    SetEnv("ZORVANE_SCALE", c.ours);
    SetEnv("GDK_SCALE", c.gdk);
    ASSERT_TRUE(Start());
    Run([&](XDisplayProbe& probe) {
      // The position in the table makes each title unique, so a window left from the round before
      // cannot be taken for this one.
      std::string title = "Scale choice " + std::to_string(&c - cases);
      fBackend->OpenWindow(title.c_str(), kFrame, kFixed);
      unsigned long window = probe.WaitForWindow(title);
      ASSERT_NE(window, 0u);
      EXPECT_EQ(probe.GetGeometry(window).width, c.width)
          << "ZORVANE_SCALE=" << (c.ours ? c.ours : "-") << " GDK_SCALE=" << (c.gdk ? c.gdk : "-");
    });
    fBackend.reset();
  }
}

// SDL wakes its waiting thread with an event sent to one of its windows; should that window go
// first, the server's BadWindow may come in as late as SDL's closing of the display, after
// SDL has put back the handler it found at its start. That must be ours too, which lets that
// one error go: with Xlib's own, the process ends with status 1.
TEST(SdlBackendEnding, AWakeUpsBadWindowIsLetGoAfterTheBackendIsGone) {
  // In a process of its own, as the failure looked for is Xlib ending the program, which would
  // take the test run with it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Before the backend is made, so that this is the handler in place when SDL starts.
    XDisplayProbe::UseXlibErrorHandler();
    std::unique_ptr<DisplayBackend> backend(CreateSdlBackend());
    // A status of its own, so a backend that could not be made is not mistaken for Xlib's exit
    // with 1.
    if (!backend) _exit(3);
    backend.reset();
    // Causes the late error on purpose, with the backend already gone and its handling of errors
    // put to the test.
    XDisplayProbe::SendToMissingWindow();
    // Leaves at once, without the exit handlers and buffered output the child inherited from the
    // test program.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Tells an exit from death by a signal, for which WEXITSTATUS would mean nothing.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SdlBackendWithoutDisplay, CreateGivesNull) {
  // With a display or a video driver named in any of these, SDL might still find somewhere to
  // open.
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  std::vector<std::pair<const char*, std::string>> saved;
  for (const char* name : names) {
    // The value is copied into a string before unsetenv, since the pointer from getenv need not
    // outlive it.
    if (getenv(name) != nullptr) saved.emplace_back(name, getenv(name));
    unsetenv(name);
  }
  std::unique_ptr<DisplayBackend> backend(CreateSdlBackend());
  EXPECT_EQ(backend, nullptr);
  // Only those that were set come back, so later tests find the environment as it was.
  for (auto& [name, value] : saved) setenv(name, value.c_str(), 1);
}

}  // namespace
