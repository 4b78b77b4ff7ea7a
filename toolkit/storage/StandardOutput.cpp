// Standard output for lines other programs read, written so that the writer never waits.
#include "toolkit/storage/StandardOutput.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// How standard output is written without waiting, by what it is.
enum class Way {
  kWaits,     // a regular file or a disk: it waits for the disk alone
  kOwn,       // a pipe, a terminal, a device: through a non-blocking description of our own,
              // so that the one shared with other programs keeps its flags
  kPolled,    // the same where that cannot be opened: written when poll says it takes more
  kSocket,    // a socket: sent without waiting
  kClosed,    // nothing there
};

struct Output {
  std::mutex mutex;
  // What standard output is, so that a new one (a redirection by dup2) is noticed.
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
  Way way = Way::kClosed;
  int fd = -1;
  // The kept records, front first, from keptStart on; the front one may be partly out.
  std::string kept;
  size_t keptStart = 0;
  std::deque<size_t> lengths;
  std::atomic<unsigned long long> keptCount{0};
  std::atomic<unsigned long long> dropped{0};
  std::atomic<int> error{0};  // why standard output refused lines; 0 when it only did not read
  bool finished = false;
};

// Never destroyed: lines may be written, and the end said, until the process is gone.
Output& State() {
  static Output* output = new Output;
  return *output;
}

bool Stalled(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

void CloseOwn(Output& out) {
  if (out.way == Way::kOwn) close(out.fd);
  out.fd = -1;
}

// Looks at what descriptor 1 is now, and chooses how to write it.
void Follow(Output& out) {
  struct stat now;
  if (fstat(STDOUT_FILENO, &now) != 0) {
    CloseOwn(out);
    out.known = false;
    out.way = Way::kClosed;
    return;
  }
  if (out.known && now.st_dev == out.device && now.st_ino == out.inode) return;
  CloseOwn(out);
  out.known = true;
  out.device = now.st_dev;
  out.inode = now.st_ino;
  out.fd = STDOUT_FILENO;
  if (S_ISREG(now.st_mode) || S_ISBLK(now.st_mode)) {
    out.way = Way::kWaits;
  } else if (S_ISSOCK(now.st_mode)) {
    out.way = Way::kSocket;
  } else {
    const int own = open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat same;
    if (own >= 0 && fstat(own, &same) == 0 && same.st_dev == now.st_dev &&
        same.st_ino == now.st_ino) {
      out.way = Way::kOwn;
      out.fd = own;
    } else {
      if (own >= 0) close(own);
      out.way = Way::kPolled;
    }
  }
}

// One write that does not wait: the bytes taken, or -1 with errno (EAGAIN: none taken now).
ssize_t WriteSome(const Output& out, const char* bytes, size_t size) {
  for (;;) {
    ssize_t n = -1;
    switch (out.way) {
      case Way::kWaits:
      case Way::kOwn: n = write(out.fd, bytes, size); break;
      case Way::kSocket: n = send(out.fd, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL); break;
      case Way::kPolled: {
        pollfd ready = {out.fd, POLLOUT, 0};
        if (poll(&ready, 1, 0) == 0) {
          errno = EAGAIN;
          return -1;
        }
        n = write(out.fd, bytes, size);
        break;
      }
      case Way::kClosed: errno = EBADF; return -1;
    }
    if (n >= 0 || errno != EINTR) return n;
  }
}

size_t KeptBytes(const Output& out) { return out.kept.size() - out.keptStart; }

void Lose(Output& out, int error, size_t records) {
  out.error = error;
  out.dropped += records;
}

void DropKept(Output& out) {
  out.dropped += out.lengths.size();
  out.lengths.clear();
  out.kept.clear();
  out.keptStart = 0;
  out.keptCount = 0;
}

// Writes out what is kept, as far as standard output takes it: in writes of whole records up
// to PIPE_BUF bytes, which a pipe takes whole or not at all. True once nothing is kept.
bool Drain(Output& out) {
  while (!out.lengths.empty()) {
    size_t chunk = out.lengths[0], records = 1;
    while (records < out.lengths.size() && chunk + out.lengths[records] <= PIPE_BUF)
      chunk += out.lengths[records++];
    ssize_t n = WriteSome(out, out.kept.data() + out.keptStart, chunk);
    if (n < 0 && Stalled(errno)) return false;
    if (n < 0) {
      out.error = errno;
      DropKept(out);
      return true;
    }
    if (n == 0) return false;
    out.keptStart += size_t(n);
    while (!out.lengths.empty() && size_t(n) >= out.lengths.front()) {
      n -= ssize_t(out.lengths.front());
      out.lengths.pop_front();
    }
    if (n > 0) out.lengths.front() -= size_t(n);
    out.keptCount = out.lengths.size();
  }
  out.kept.clear();
  out.keptStart = 0;
  return true;
}

void Keep(Output& out, const char* bytes, size_t size) {
  if (out.keptStart > out.kept.size() / 2) {
    out.kept.erase(0, out.keptStart);
    out.keptStart = 0;
  }
  out.kept.append(bytes, size);
  out.lengths.push_back(size);
  out.keptCount = out.lengths.size();
}

// The one line at the end, written straight to descriptor 2: stdio's lock may be held.
void SayWhatWasLost(unsigned long long dropped, int error) {
  if (dropped == 0) return;
  char line[160];
  const char* what = dropped == 1 ? "line" : "lines";
  const int size =
      error != 0
          ? snprintf(line, sizeof line, "zorvane: %llu trace %s dropped: standard output: %s\n",
                     dropped, what, strerror(error))
          : snprintf(line, sizeof line,
                     "zorvane: %llu trace %s dropped: standard output was not read\n", dropped,
                     what);
  if (size > 0) {
    const ssize_t written = write(STDERR_FILENO, line, std::min(size_t(size), sizeof line - 1));
    (void)written;
  }
}

}  // namespace

namespace StandardOutput {

void Write(const char* bytes, size_t size) {
  if (size == 0) return;
  Output& out = State();
  std::lock_guard<std::mutex> lock(out.mutex);
  Follow(out);
  size_t done = 0;
  if (Drain(out)) {
    const ssize_t n = WriteSome(out, bytes, size);
    if (n == ssize_t(size)) return;
    if (n < 0 && !Stalled(errno)) return Lose(out, errno, 1);
    done = n > 0 ? size_t(n) : 0;
  }
  // A record partly out is finished whatever the bound: the reader must not see half of it.
  if (done == 0 && KeptBytes(out) + size > kKeptBytes) return Lose(out, out.error, 1);
  Keep(out, bytes + done, size - done);
}

void Finish() {
  Output& out = State();
  // Tried in turns rather than with a timed lock, which ThreadSanitizer does not follow.
  std::unique_lock<std::mutex> lock(out.mutex, std::defer_lock);
  for (int waited = 0; !lock.try_lock() && waited < kEndPatienceMs; waited++) usleep(1000);
  if (!lock.owns_lock()) {
    // Another thread is ending it: this one ends the process now, and what is kept is lost.
    SayWhatWasLost(out.dropped + out.keptCount, out.error);
    return;
  }
  if (out.finished) return;
  out.finished = true;
  Follow(out);
  const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(kEndLimitMs);
  Clock::time_point lastTaken = Clock::now();
  bool ready = false;
  for (size_t before = KeptBytes(out); !Drain(out);) {
    const Clock::time_point now = Clock::now();
    if (KeptBytes(out) != before) {
      before = KeptBytes(out);
      lastTaken = now;
    } else if (ready) {
      // Said to take more, yet not a whole record (a nearly full terminal): look again shortly.
      usleep(1000);
    }
    const Clock::time_point until =
        std::min(limit, lastTaken + std::chrono::milliseconds(kEndPatienceMs));
    if (now >= until) break;
    pollfd wanted = {out.fd, POLLOUT, 0};
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
    ready = poll(&wanted, 1, int(std::max<long long>(wait, 1))) > 0;
  }
  DropKept(out);
  CloseOwn(out);
  out.known = false;
  SayWhatWasLost(out.dropped, out.error);
}

}  // namespace StandardOutput
