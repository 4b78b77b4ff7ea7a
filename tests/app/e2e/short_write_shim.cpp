// Loaded with LD_PRELOAD into the real game: writes to the high-score file (or a file named
// after it) stop after ZV_WRITE_LIMIT bytes in all, as on a disk that fills up then: the write
// across the limit is cut short and every later one fails with ENOSPC. Other files are left be.
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<long> sWritten{0};

bool IsScoreFile(int fd) {
  char link[64], target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, target, sizeof target - 1);
  if (length <= 0) return false;
  target[length] = '\0';
  const char* leaf = strrchr(target, '/');
  return leaf != nullptr && strncmp(leaf + 1, "High Scores.ZVN", 15) == 0;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  using Write = ssize_t (*)(int, const void*, size_t);
  static const Write real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
  const char* limitText = getenv("ZV_WRITE_LIMIT");
  if (limitText == nullptr || count == 0 || !IsScoreFile(fd)) return real(fd, buffer, count);
  const long left = atol(limitText) - sWritten.load();
  if (left <= 0) {
    errno = ENOSPC;
    return -1;
  }
  const ssize_t done = real(fd, buffer, size_t(left) < count ? size_t(left) : count);
  if (done > 0) sWritten += done;
  return done;
}
