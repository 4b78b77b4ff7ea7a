// The solver's progress line: its text, and the executable on a terminal, where the line shows
// on standard error alone and leaves standard output as it would be without it.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/solve/ProgressLine.h"

namespace {

TEST(ProgressLine, SaysWhereTheRunIs) {
  const struct {
    ProgressLine::State state;
    const char* text;
  } cases[] = {
      {{1, 20, 60, -1, 0, 1200}, "board 1 of 20: 1:00 left, no line yet, total 0, 20:00 to the end"},
      {{3, 20, 41.6, 3437, 7236, 1061.6},
       "board 3 of 20: 0:42 left, best line 3437, total 7236, 17:42 to the end"},
      {{20, 20, 0, 5013, 77000, 0}, "board 20 of 20: 0:00 left, best line 5013, total 77000, 0:00 to the end"},
      {{2, 5, 600, 0, 10, 3599.6}, "board 2 of 5: 10:00 left, best line 0, total 10, 1:00:00 to the end"},
      // A run stopped by playouts has no clock to show.
      {{1, 1, -1, 120, 0, -1}, "board 1 of 1: best line 120, total 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgressLine::Text(c.state), c.text);
}

TEST(ProgressLine, DrawsOverItselfAndLeavesNothingBehind) {
  FILE* out = tmpfile();
  ASSERT_NE(out, nullptr);
  std::atomic<int32_t> best{-1};
  {
    ProgressLine line(out, 2, 0);
    line.Begin(1, &best);
    best = 40;
    line.End(40);
    line.Begin(2, &best);
    line.End(7);
  }
  rewind(out);
  std::string text;
  for (int c; (c = fgetc(out)) != EOF;) text += char(c);
  fclose(out);
  // Each board's line as it begins (a slow machine may draw one twice), the last one wiped.
  const std::string first = "\rboard 1 of 2: no line yet, total 0\033[K";
  const std::string second = "\rboard 2 of 2: best line 40, total 40\033[K";
  EXPECT_EQ(text.rfind(first, 0), 0u) << text;
  EXPECT_NE(text.find(second, first.size()), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 4), "\r\033[K");
  EXPECT_EQ(text.find("\n"), std::string::npos);
}

struct SolverRun {
  int status = -1;
  std::string out;       // standard output
  std::string errors;  // what standard error received
};

std::string ReadAll(const char* name) {
  std::ifstream in(name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the solver with standard error on a pseudo-terminal, or in a file.
SolverRun RunSolver(const std::string& args, bool onTerminal) {
  SolverRun run;
  char outName[] = "/tmp/zv-progress-XXXXXX";
  char errName[] = "/tmp/zv-progress-XXXXXX";
  const int outFd = mkstemp(outName);
  const int errFd = mkstemp(errName);
  if (outFd < 0 || errFd < 0) return run;
  int master = -1;
  int slave = -1;
  if (onTerminal && openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(outFd, STDOUT_FILENO);
    dup2(onTerminal ? slave : errFd, STDERR_FILENO);
    execl("/bin/sh", "sh", "-c", (std::string(ZV_SOLVE) + " " + args).c_str(), nullptr);
    _exit(127);
  }
  if (onTerminal) {
    close(slave);
    char buffer[512];
    // The terminal reads until the solver has gone and the last writer closed its end.
    for (ssize_t n; (n = read(master, buffer, sizeof(buffer))) > 0;)
      run.errors.append(buffer, size_t(n));
    close(master);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadAll(outName);
  if (!onTerminal) run.errors = ReadAll(errName);
  close(outFd);
  close(errFd);
  unlink(outName);
  unlink(errName);
  return run;
}

std::string TwoBoards() {
  std::mt19937 random(11);
  std::string text;
  for (int b = 0; b < 2; b++) {
    if (b) text += "\n";
    for (int r = 0; r < 15; r++) {
      for (int c = 0; c < 15; c++) text += std::to_string(random() % 5) + " ";
      text += "\n";
    }
  }
  return text;
}

TEST(ProgressLine, ShowsOnATerminalOnlyAndLeavesStandardOutputAlone) {
  char name[] = "/tmp/zv-boards-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  const std::string boards = TwoBoards();
  ASSERT_EQ(write(fd, boards.data(), boards.size()), ssize_t(boards.size()));
  close(fd);
  // A playout limit and one thread: the same line every run, whatever the clock does.
  const std::string args = std::string("--rules benchmark --board ") + name +
                           " --threads 1 --level 2 --playouts 300";
  const SolverRun shown = RunSolver(args, true);
  const SolverRun hidden = RunSolver(args, false);
  const SolverRun quiet = RunSolver(args + " --quiet", true);
  const SolverRun game = RunSolver("--seed 2 --threads 1 --level 1 --playouts 20", true);
  unlink(name);

  ASSERT_EQ(shown.status, 0);
  EXPECT_NE(shown.errors.find("\rboard 1 of 2: "), std::string::npos) << shown.errors;
  EXPECT_NE(shown.errors.find("\rboard 2 of 2: "), std::string::npos) << shown.errors;
  EXPECT_NE(shown.errors.find("\033[K"), std::string::npos);
  // Nothing stays on the terminal's last line once the run is over.
  EXPECT_EQ(shown.errors.substr(shown.errors.size() - 4), "\r\033[K");
  EXPECT_EQ(hidden.errors, "");
  EXPECT_NE(hidden.out.find("sum "), std::string::npos) << hidden.out;
  EXPECT_EQ(shown.out, hidden.out);
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.errors, "");
  EXPECT_EQ(quiet.out, hidden.out);
  // The game's rules play one board a press at a time, and show nothing.
  EXPECT_EQ(game.status, 0);
  EXPECT_EQ(game.errors, "");
}

}  // namespace
