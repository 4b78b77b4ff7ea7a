// Opening a file that another program could have put there: never waiting, a plain file only.
#include "toolkit/storage/PlainFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "toolkit/support/StatusFromErrno.h"

status_t OpenPlainFile(const char* path, int flags, mode_t mode, int* fd, struct stat* info) {
  *fd = -1;
  int opened;
  do {
    opened = open(path, flags | O_NONBLOCK | O_CLOEXEC, mode);
  } while (opened < 0 && errno == EINTR);
  // ENXIO: a FIFO opened for writing, or a device, with nobody at the other end.
  if (opened < 0) return errno == ENXIO ? B_NOT_ALLOWED : StatusFromErrno(errno);
  struct stat state;
  status_t status = B_OK;
  if (fstat(opened, &state) != 0) status = StatusFromErrno(errno);
  else if (S_ISDIR(state.st_mode)) status = B_IS_A_DIRECTORY;
  else if (!S_ISREG(state.st_mode)) status = B_NOT_ALLOWED;
  else if (fcntl(opened, F_SETFL, fcntl(opened, F_GETFL) & ~O_NONBLOCK) != 0)
    status = StatusFromErrno(errno);
  if (status != B_OK) {
    close(opened);
    return status;
  }
  if (info != nullptr) *info = state;
  *fd = opened;
  return B_OK;
}

status_t ReadPlainFile(const char* path, size_t maxBytes, std::string* bytes, bool followLinks) {
  int fd;
  struct stat info;
  status_t status =
      OpenPlainFile(path, O_RDONLY | (followLinks ? 0 : O_NOFOLLOW), 0, &fd, &info);
  if (status == StatusFromErrno(ELOOP)) status = B_NOT_ALLOWED;  // a link in its place
  if (status != B_OK) return status;
  if (uint64_t(info.st_size) > maxBytes) {
    close(fd);
    return B_BAD_DATA;
  }
  // Read up to one byte past the limit: a file may grow between the fstat and the read.
  bytes->assign(maxBytes + 1, '\0');
  size_t done = 0;
  while (done < bytes->size()) {
    const ssize_t got = read(fd, &(*bytes)[done], bytes->size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) status = StatusFromErrno(errno);
    if (got <= 0) break;
    done += size_t(got);
  }
  close(fd);
  if (status == B_OK && done > maxBytes) status = B_BAD_DATA;
  bytes->resize(status == B_OK ? done : 0);
  return status;
}

bool HoldsPlainFilesOnly(const char* directory, size_t* files) {
  const int fd = open(directory, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* folder = fdopendir(fd);
  if (folder == nullptr) {
    close(fd);
    return false;
  }
  bool plain = true;
  size_t count = 0;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info;
    if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) {
      plain = false;
      break;
    }
    count++;
  }
  closedir(folder);
  if (files != nullptr) *files = count;
  return plain;
}
