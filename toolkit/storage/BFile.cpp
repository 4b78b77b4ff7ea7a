// BFile over POSIX file descriptors.
#include "toolkit/storage/BFile.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "toolkit/storage/BEntry.h"
#include "toolkit/storage/PlainFile.h"
#include "toolkit/support/StatusFromErrno.h"

namespace {

status_t LastError() { return StatusFromErrno(errno); }

// Repeats a read or write until `size` bytes moved, the data ends or an error other than
// EINTR occurs. `step(done)` performs one call for the bytes from offset `done` on.
template <typename Step>
ssize_t Loop(size_t size, Step step) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = step(done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? ssize_t(done) : ssize_t(LastError());
    }
    if (n == 0) break;
    done += size_t(n);
  }
  return ssize_t(done);
}

// The name of a new file for `target` while this process replaces it.
std::string TemporaryName(const std::string& target, unsigned count) {
  return target + "." + std::to_string(getpid()) + "-" + std::to_string(count) + ".new";
}

// Reads the decimal number at `text`, as std::to_string writes it: digits alone, no sign, no
// blank, no leading zero; false for anything else or a number above `limit`.
bool ReadCanonicalNumber(const char*& text, unsigned long long limit, unsigned long long* value) {
  const char* start = text;
  unsigned long long number = 0;
  while (*text >= '0' && *text <= '9') {
    if (text - start == 1 && *start == '0') return false;
    number = number * 10 + unsigned(*text - '0');
    if (number > limit) return false;
    text++;
  }
  *value = number;
  return text != start;
}

// The pid in a name TemporaryName made for `leaf`, or 0 for any other name: only the exact
// form it writes counts, so that nobody else's file is taken for one of ours.
pid_t TemporaryOwner(const std::string& name, const std::string& leaf) {
  if (name.compare(0, leaf.size() + 1, leaf + ".") != 0) return 0;
  const char* rest = name.c_str() + leaf.size() + 1;
  unsigned long long pid = 0, count = 0;
  if (!ReadCanonicalNumber(rest, 0x3fffffff, &pid) || pid == 0 || *rest++ != '-' ||
      !ReadCanonicalNumber(rest, ~0u, &count) || std::string(rest) != ".new")
    return 0;
  return pid_t(pid);
}

// A copy that died between writing its new file and the rename left it behind: those of
// processes now gone are removed, plain files of our own name pattern only.
void RemoveLeftovers(const std::string& directory, const std::string& leaf) {
  DIR* folder = opendir(directory.c_str());
  if (folder == nullptr) return;
  const int fd = dirfd(folder);
  while (const dirent* entry = readdir(folder)) {
    const pid_t owner = TemporaryOwner(entry->d_name, leaf);
    if (owner == 0 || owner == getpid() || kill(owner, 0) == 0 || errno != ESRCH) continue;
    struct stat info;
    if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
      unlinkat(fd, entry->d_name, 0);
  }
  closedir(folder);
}

}  // namespace

BFile::BFile() = default;

BFile::BFile(const char* path, uint32 openMode) { SetTo(path, openMode); }

BFile::BFile(const entry_ref* ref, uint32 openMode) { SetTo(ref, openMode); }

BFile::~BFile() { Unset(); }

status_t BFile::SetTo(const entry_ref* ref, uint32 openMode) {
  if (ref == nullptr) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  return SetTo(ref->path.c_str(), openMode);
}

status_t BFile::SetTo(const char* path, uint32 openMode) {
  Unset();
  if (path == nullptr || path[0] == '\0') return fStatus = B_BAD_VALUE;

  int flags = 0;
  switch (openMode & B_ACCESS_MODE_MASK) {
    case B_READ_ONLY: flags |= O_RDONLY; break;
    case B_WRITE_ONLY: flags |= O_WRONLY; break;
    case B_READ_WRITE: flags |= O_RDWR; break;
    default: return fStatus = B_BAD_VALUE;
  }
  bool writable = (openMode & B_ACCESS_MODE_MASK) != B_READ_ONLY;
  if ((openMode & B_CREATE_FILE) != 0) flags |= O_CREAT;
  if ((openMode & B_FAIL_IF_EXISTS) != 0) flags |= O_CREAT | O_EXCL;
  const bool refuseLinks = (openMode & B_REFUSE_LINKS) != 0;
  // Truncated only once we know the file is ours to truncate.
  const bool erase = (openMode & B_ERASE_FILE) != 0;
  if (erase && !writable) return fStatus = B_BAD_VALUE;
  if (erase && !refuseLinks) flags |= O_TRUNC;
  if (refuseLinks) flags |= O_NOFOLLOW;
  if ((openMode & B_OPEN_AT_END) != 0) flags |= O_APPEND;

  // Without blocking: opening a FIFO would otherwise wait for its other end for ever.
  int fd;
  struct stat info;
  status_t status = OpenPlainFile(path, flags, 0666, &fd, &info);
  if (status != B_OK) {
    // ELOOP under O_NOFOLLOW: a link in the file's place, unless the loop is in the
    // directories above it.
    struct stat entry;
    if (status == StatusFromErrno(ELOOP) && refuseLinks && lstat(path, &entry) == 0 &&
        S_ISLNK(entry.st_mode))
      return fStatus = B_NOT_ALLOWED;
    return fStatus = status;
  }
  if (refuseLinks && info.st_nlink > 1) status = B_NOT_ALLOWED;
  else if (erase && refuseLinks && ftruncate(fd, 0) != 0) status = LastError();
  if (status != B_OK) {
    close(fd);
    return fStatus = status;
  }
  fFd = fd;
  fMode = openMode;
  return fStatus = B_OK;
}

void BFile::Unset() {
  if (fFd >= 0) close(fFd);
  fFd = -1;
  fMode = 0;
  fStatus = B_NO_INIT;
}

bool BFile::IsReadable() const {
  uint32 access = fMode & B_ACCESS_MODE_MASK;
  return fStatus == B_OK && (access == B_READ_ONLY || access == B_READ_WRITE);
}

bool BFile::IsWritable() const {
  uint32 access = fMode & B_ACCESS_MODE_MASK;
  return fStatus == B_OK && (access == B_WRITE_ONLY || access == B_READ_WRITE);
}

ssize_t BFile::Read(void* buffer, size_t size) {
  if (fStatus != B_OK) return fStatus;
  if (!IsReadable()) return B_PERMISSION_DENIED;
  auto* bytes = static_cast<char*>(buffer);
  return Loop(size, [&](size_t done) { return read(fFd, bytes + done, size - done); });
}

ssize_t BFile::Write(const void* buffer, size_t size) {
  if (fStatus != B_OK) return fStatus;
  if (!IsWritable()) return B_PERMISSION_DENIED;
  auto* bytes = static_cast<const char*>(buffer);
  return Loop(size, [&](size_t done) { return write(fFd, bytes + done, size - done); });
}

ssize_t BFile::ReadAt(off_t position, void* buffer, size_t size) {
  if (fStatus != B_OK) return fStatus;
  if (!IsReadable()) return B_PERMISSION_DENIED;
  if (position < 0) return B_BAD_VALUE;
  auto* bytes = static_cast<char*>(buffer);
  return Loop(size, [&](size_t done) {
    return pread(fFd, bytes + done, size - done, position + off_t(done));
  });
}

ssize_t BFile::WriteAt(off_t position, const void* buffer, size_t size) {
  if (fStatus != B_OK) return fStatus;
  if (!IsWritable()) return B_PERMISSION_DENIED;
  if (position < 0) return B_BAD_VALUE;
  auto* bytes = static_cast<const char*>(buffer);
  return Loop(size, [&](size_t done) {
    return pwrite(fFd, bytes + done, size - done, position + off_t(done));
  });
}

off_t BFile::Seek(off_t position, uint32 seekMode) {
  if (fStatus != B_OK) return fStatus;
  if (seekMode != SEEK_SET && seekMode != SEEK_CUR && seekMode != SEEK_END) return B_BAD_VALUE;
  off_t result = lseek(fFd, position, int(seekMode));
  return result < 0 ? off_t(LastError()) : result;
}

off_t BFile::Position() const {
  if (fStatus != B_OK) return fStatus;
  off_t result = lseek(fFd, 0, SEEK_CUR);
  return result < 0 ? off_t(LastError()) : result;
}

status_t BFile::SetSize(off_t size) {
  if (fStatus != B_OK) return fStatus;
  if (!IsWritable()) return B_PERMISSION_DENIED;
  if (size < 0) return B_BAD_VALUE;
  int result;
  do {
    result = ftruncate(fFd, size);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? B_OK : LastError();
}

status_t BFile::GetSize(off_t* size) const {
  if (fStatus != B_OK) return fStatus;
  if (size == nullptr) return B_BAD_VALUE;
  struct stat info;
  if (fstat(fFd, &info) != 0) return LastError();
  *size = info.st_size;
  return B_OK;
}

status_t BFile::Sync() {
  if (fStatus != B_OK) return fStatus;
  return fsync(fFd) == 0 ? B_OK : LastError();
}

status_t BFile::Lock(int milliseconds) {
  if (fStatus != B_OK) return fStatus;
  // Asked again and again rather than waited for: flock has no time limit of its own.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    if (flock(fFd, LOCK_EX | LOCK_NB) == 0) return B_OK;
    if (errno != EWOULDBLOCK && errno != EINTR) return LastError();
    if (std::chrono::steady_clock::now() >= deadline) return B_BUSY;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

status_t BFile::Unlock() {
  if (fStatus != B_OK) return fStatus;
  return flock(fFd, LOCK_UN) == 0 ? B_OK : LastError();
}

bool BFile::IsAt(const char* path) const {
  struct stat open, named;
  return fStatus == B_OK && path != nullptr && fstat(fFd, &open) == 0 && lstat(path, &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

status_t BFile::Replace(const char* path, const void* data, size_t size) {
  if (path == nullptr || path[0] == '\0' || (data == nullptr && size > 0)) return B_BAD_VALUE;
  const std::string target(path);
  const size_t slash = target.find_last_of('/');
  const std::string directory = slash == std::string::npos ? "."
                                : slash == 0               ? "/"
                                                           : target.substr(0, slash);

  // A file kept from being written is not replaced either, as it would not be written in place.
  BFile current;
  if (current.SetTo(path, B_WRITE_ONLY | B_REFUSE_LINKS) == B_PERMISSION_DENIED)
    return B_PERMISSION_DENIED;
  current.Unset();

  RemoveLeftovers(directory, target.substr(slash == std::string::npos ? 0 : slash + 1));

  // A name of its own for each try, since another copy of the program may be saving too.
  static std::atomic<unsigned> sCount{0};
  std::string temporary;
  BFile file;
  status_t status = B_FILE_EXISTS;
  for (int tries = 0; status == B_FILE_EXISTS && tries < 100; tries++) {
    temporary = TemporaryName(target, sCount++);
    status = file.SetTo(temporary.c_str(), B_WRITE_ONLY | B_FAIL_IF_EXISTS | B_REFUSE_LINKS);
  }
  if (status != B_OK) return status;

  // The new file keeps the access the old one was given.
  struct stat old;
  if (lstat(path, &old) == 0 && S_ISREG(old.st_mode)) fchmod(file.fFd, old.st_mode & 07777);

  status = file.WriteExactly(data, size);
  if (status == B_OK) status = file.Sync();
  file.Unset();
  if (status == B_OK && rename(temporary.c_str(), path) != 0) status = LastError();
  if (status != B_OK) {
    unlink(temporary.c_str());
    return status;
  }

  // The new content is in place by now; a folder that cannot be flushed only leaves the
  // rename less sure to outlive a crash, which is not worth reporting as a failed save.
  const int folder = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return B_OK;
}
