// Standard output that never makes its writer wait: what a reader does not take, or a failing
// standard output refuses, is counted in one line at the end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "toolkit/storage/StandardOutput.h"

namespace {

struct Ended {
  int status = -1;  // -1: still running at the limit, and killed
  std::string err;
};

// Runs `body` in a child whose standard output `place` sets up, with a limit of ten seconds,
// and returns its status and standard error.
Ended InChild(const std::function<void()>& place, const std::function<void()>& body) {
  int errPipe[2];
  if (pipe(errPipe) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(errPipe[1], STDERR_FILENO);
    close(errPipe[0]);
    close(errPipe[1]);
    place();
    body();
    StandardOutput::Finish();
    _exit(0);
  }
  close(errPipe[1]);
  Ended ended;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (char chunk[256];;) {
    pollfd ready = {errPipe[0], POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        limit - std::chrono::steady_clock::now());
    if (left.count() <= 0 || poll(&ready, 1, int(left.count())) <= 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      close(errPipe[0]);
      return ended;
    }
    const ssize_t n = read(errPipe[0], chunk, sizeof chunk);
    if (n <= 0) break;
    ended.err.append(chunk, size_t(n));
  }
  close(errPipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ended;
}

void Lines(int count) {
  for (int i = 0; i < count; i++) {
    const std::string line = "line " + std::to_string(i) + "\n";
    StandardOutput::Write(line.data(), line.size());
  }
}

void OnDescriptorOne(const char* path) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(3);
  close(fd);
}

// Whatever standard output is, the lines never wait for it, and the end says once what is
// lost and why; a file takes them all and nothing is said.
TEST(StandardOutput, LostLinesAreCountedOnceAtTheEnd) {
  const std::string file = testing::TempDir() + "stdout-" + std::to_string(getpid()) + ".txt";
  int unread[2];
  ASSERT_EQ(pipe(unread), 0);  // this process holds the reading end and never reads it
  struct Case {
    const char* label;
    std::function<void()> place;
    int lines;
    std::string err;
  } cases[] = {
      {"a file", [&] { OnDescriptorOne(file.c_str()); }, 3, ""},
      {"a full device", [] { OnDescriptorOne("/dev/full"); }, 3,
       "zorvane: 3 trace lines dropped: standard output: No space left on device\n"},
      {"closed", [] { close(STDOUT_FILENO); }, 1,
       "zorvane: 1 trace line dropped: standard output: Bad file descriptor\n"},
      // 20,000 lines are over 200 KB: far more than the pipe holds.
      {"a pipe nobody reads", [&] { dup2(unread[1], STDOUT_FILENO); }, 20000, "counted"},
  };
  for (const Case& c : cases) {
    const Ended ended = InChild(c.place, [&] { Lines(c.lines); });
    EXPECT_EQ(ended.status, 0) << c.label;
    if (c.err != "counted") {
      EXPECT_EQ(ended.err, c.err) << c.label;
      continue;
    }
    // The pipe took what it holds, whole lines in order; the rest is counted.
    std::string taken;
    fcntl(unread[0], F_SETFL, O_NONBLOCK);
    char chunk[4096];
    for (ssize_t n; (n = read(unread[0], chunk, sizeof chunk)) > 0;) taken.append(chunk, size_t(n));
    std::string expected;
    int written = 0;
    while (expected.size() < taken.size()) {
      expected += "line " + std::to_string(written++) + "\n";
    }
    EXPECT_EQ(taken, expected) << c.label;
    EXPECT_EQ(ended.err, "zorvane: " + std::to_string(20000 - written) +
                             " trace lines dropped: standard output was not read\n")
        << c.label;
  }
  std::string text;
  if (FILE* in = fopen(file.c_str(), "r")) {
    for (int ch; (ch = fgetc(in)) != EOF;) text += char(ch);
    fclose(in);
  }
  EXPECT_EQ(text, "line 0\nline 1\nline 2\n");
  unlink(file.c_str());
  close(unread[0]);
  close(unread[1]);
}

}  // namespace
