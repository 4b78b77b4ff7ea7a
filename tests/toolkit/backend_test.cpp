// Choosing the display: without one the application says so on one line and exits 1; the
// scale windows are shown at; SIGINT and SIGTERM as calls the kit can act on.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>
#include <utility>

#include "toolkit/display/DisplayEnvironment.h"
#include "toolkit/display/QuitSignals.h"
#include "toolkit/interface/BApplication.h"

TEST(DisplayChoiceDeathTest, NoDisplayIsOneLineAndExitStatusOne) {
  // A fresh process, so that no earlier test's choice of the headless display carries over.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        for (const char* name : {"ZORVANE_BACKEND", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
          unsetenv(name);
        BApplication app("application/x-vnd.zorvane-test-nodisplay");
      },
      ::testing::ExitedWithCode(1), "^zorvane: cannot open a display \\(is DISPLAY set\\?\\)\n$");
}

TEST(DisplayScale, OursThenGdksThenTheScreensDensity) {
  struct Case {
    const char* ours;
    const char* gdk;
    float dpi;
    int scale;
  };
  const Case cases[] = {
      {"3", "2", 300, 3},         {nullptr, "2", 300, 2},     {"9", "2", 96, 2},
      {"2x", nullptr, 96, 1},     {"0", "", 96, 1},           {nullptr, nullptr, 0, 1},
      {nullptr, nullptr, 153, 1}, {nullptr, nullptr, 154, 2}, {nullptr, nullptr, 240, 3},
      {nullptr, nullptr, 600, 4},
  };
  for (const Case& c : cases) {
    for (auto [name, value] : {std::pair{"ZORVANE_SCALE", c.ours}, std::pair{"GDK_SCALE", c.gdk}}) {
      if (value) setenv(name, value, 1);
      else unsetenv(name);
    }
    int scale = ScaleFromEnvironment();
    if (scale == 0) scale = ScaleForDpi(c.dpi);
    EXPECT_EQ(scale, c.scale) << (c.ours ? c.ours : "-") << " " << (c.gdk ? c.gdk : "-") << " " << c.dpi;
  }
  unsetenv("ZORVANE_SCALE");
  unsetenv("GDK_SCALE");
}

TEST(QuitSignals, EachSignalIsACallOnTheWatcherThenTheOldHandlerIsBack) {
  for (int sig : {SIGTERM, SIGINT}) {
    struct sigaction before = {};
    sigaction(sig, nullptr, &before);
    std::promise<std::thread::id> called;
    {
      QuitSignals signals([&] { called.set_value(std::this_thread::get_id()); });
      raise(sig);
      auto answer = called.get_future();
      ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready) << sig;
      EXPECT_NE(answer.get(), std::this_thread::get_id()) << "not on the signal's own thread";
    }
    struct sigaction after = {};
    sigaction(sig, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << sig;
  }
}
