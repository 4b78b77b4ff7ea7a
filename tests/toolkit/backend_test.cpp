// Choosing the display: without one the application says so on one line and exits 1.
#include <gtest/gtest.h>

#include <cstdlib>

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
