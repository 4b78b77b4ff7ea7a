// Choosing the display: without one the application says so on one line and exits 1; the
// compose cache and the scale windows are shown at; SIGINT and SIGTERM as calls the kit can
// act on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <utility>

#include "toolkit/display/DisplayEnvironment.h"
#include "toolkit/display/QuitSignals.h"
#include "toolkit/interface/BApplication.h"

// Checks how the kit settles on a display, a compose cache, a window scale and a way to quit,
// mostly by setting environment variables and looking at the outcome. The environment belongs to
// the whole process, so each table case sets or unsets every variable it depends on before the
// call. The no-display test does its unsetting in a child process, which leaves the parent's
// environment alone.
TEST(DisplayChoiceDeathTest, NoDisplayIsOneLineAndExitStatusOne) {
  // A fresh process, so that no earlier test's choice of the headless display carries over.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pattern is matched against the child's stderr and anchored at both ends, so an extra line
  // before or after the message fails the test.
  EXPECT_EXIT(
      {
        for (const char* name :
             {"ZORVANE_BACKEND", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
          unsetenv(name);
        BApplication app("application/x-vnd.zorvane-test-nodisplay");
      },
      ::testing::ExitedWithCode(1), "^zorvane: cannot open a display \\(is DISPLAY set\\?\\)\n$");
}

TEST(ComposeCache, TheGamesCacheDirectoryUnlessTheUserChoseOne) {
  const std::string root = ::testing::TempDir() + "zv-compose-" + std::to_string(getpid());
  ASSERT_EQ(mkdir(root.c_str(), 0700), 0);
  std::ofstream(root + "/file") << "not a directory";
  const std::string kept = root + "/kept";
  std::filesystem::create_directories(kept + "/zorvane/compose");
  for (const char* level : {"", "/zorvane", "/zorvane/compose"})
    std::filesystem::permissions(kept + level, std::filesystem::perms::owner_all);
  std::ofstream(kept + "/zorvane/compose/table") << "libX11's table";
  struct Case {
    const char* name;
    const char* chosen;  // XCOMPOSECACHE before, null for unset
    std::string xdgCache;
    std::string home;
    std::string after;  // empty: XCOMPOSECACHE stays as it was
    bool root;
    bool parsed;        // libX11 parses the Compose file all the same
  };
  const Case cases[] = {
      {"the user's choice", "/somewhere/else", root + "/xdg", root, "", false, false},
      {"the user's choice, as root", "/somewhere/else", root + "/xdg", root, "", true, true},
      {"XDG_CACHE_HOME, a first start", nullptr, root + "/xdg", root,
       root + "/xdg/zorvane/compose", false, true},
      {"a table kept", nullptr, kept, root, kept + "/zorvane/compose", false, false},
      {"a table kept, as root", nullptr, kept, root, kept + "/zorvane/compose", true, true},
      {"a relative XDG_CACHE_HOME", nullptr, "cache", root, root + "/.cache/zorvane/compose",
       false, true},
      {"no absolute home", nullptr, "", "home", "", false, true},
      {"a file in the way", nullptr, root + "/file", root, "", false, true},
  };
  const char* saved[3];
  std::string values[3];
  const char* names[3] = {"XCOMPOSECACHE", "XDG_CACHE_HOME", "HOME"};
  for (int i = 0; i < 3; i++) {
    saved[i] = getenv(names[i]);
    values[i] = saved[i] ? saved[i] : "";
  }
  for (const Case& c : cases) {
    if (c.chosen) setenv("XCOMPOSECACHE", c.chosen, 1);
    else unsetenv("XCOMPOSECACHE");
    setenv("XDG_CACHE_HOME", c.xdgCache.c_str(), 1);
    setenv("HOME", c.home.c_str(), 1);
    EXPECT_EQ(PrepareComposeCache(c.root), c.parsed) << c.name;
    const char* after = getenv("XCOMPOSECACHE");
    if (c.after.empty()) {
      if (c.chosen) EXPECT_STREQ(after, c.chosen) << c.name;
      else EXPECT_EQ(after, nullptr) << c.name;
      continue;
    }
    EXPECT_STREQ(after, c.after.c_str()) << c.name;
    struct stat info;
    ASSERT_EQ(stat(c.after.c_str(), &info), 0) << c.name << ": not created";
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << c.name;
    EXPECT_EQ(info.st_mode & 0077, 0u) << c.name << ": readable by others";
  }
  for (int i = 0; i < 3; i++) {
    if (saved[i]) setenv(names[i], values[i].c_str(), 1);
    else unsetenv(names[i]);
  }
  std::filesystem::remove_all(root);
}

TEST(DisplayScale, OursThenGdksThenTheScreensDensity) {
  struct Case {
    const char* ours;
    const char* gdk;
    float dpi;
    int scale;
  };
  // A value of 9, 2x, 0 or an empty string is passed over for the next source. The last cases pin
  // the density steps: 153 gives 1, 154 gives 2, 240 gives 3 and 600 gives 4.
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
    // A scale of 0 from the environment means neither variable held a usable one, and only then
    // does the density count.
    if (scale == 0) scale = ScaleForDpi(c.dpi);
    EXPECT_EQ(scale, c.scale) << (c.ours ? c.ours : "-") << " " << (c.gdk ? c.gdk : "-") << " "
                              << c.dpi;
  }
  unsetenv("ZORVANE_SCALE");
  unsetenv("GDK_SCALE");
}

// Until it is watched, the process's instance has no thread, and a signal ends the program at
// once with status 0; from Watch() on, a signal is a call on the thread as with any other.
TEST(QuitSignalsDeathTest, BeforeWatchASignalEndsTheProgramAtOnceAfterItIsACall) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int sig : {SIGTERM, SIGINT}) {
    EXPECT_EXIT(
        {
          QuitSignals signals(nullptr, QuitSignals::kOnceWatched);
          raise(sig);
          _exit(3);  // not reached: the handler ended the program
        },
        ::testing::ExitedWithCode(0), "")
        << sig;
  }
  std::promise<void> called;
  {
    QuitSignals signals([&] { called.set_value(); }, QuitSignals::kOnceWatched);
    QuitSignals::Watch();
    raise(SIGTERM);
    EXPECT_EQ(called.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  }
}

TEST(QuitSignals, EachSignalIsACallOnTheWatcherThenTheOldHandlerIsBack) {
  for (int sig : {SIGTERM, SIGINT}) {
    struct sigaction before = {};
    sigaction(sig, nullptr, &before);
    // Declared outside the inner block so that it outlives the watcher that fulfils it.
    std::promise<std::thread::id> called;
    {
      QuitSignals signals([&] { called.set_value(std::this_thread::get_id()); });
      raise(sig);
      auto answer = called.get_future();
      // The time limit turns a lost signal into a failure instead of a test that hangs.
      ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready) << sig;
      EXPECT_NE(answer.get(), std::this_thread::get_id()) << "not on the signal's own thread";
    }
    // Read after the inner block, since it is the destructor of QuitSignals that puts the old
    // handler back.
    struct sigaction after = {};
    sigaction(sig, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << sig;
  }
}
