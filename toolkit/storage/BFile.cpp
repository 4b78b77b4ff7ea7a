// BFile over POSIX file descriptors.
#include "toolkit/storage/BFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "toolkit/storage/BEntry.h"
#include "toolkit/support/StatusFromErrno.h"

namespace {

status_t LastError() {
  return StatusFromErrno(errno);
}

// Repeats a read or write until `size` bytes moved, the data ends or an error other than
// EINTR occurs. `step(done)` performs one call for the bytes from offset `done` on.
template <typename Step>
ssize_t Loop(size_t size, Step step) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = step(done);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return done > 0 ? ssize_t(done) : ssize_t(LastError());
    }
    if (n == 0)
      break;
    done += size_t(n);
  }
  return ssize_t(done);
}

}  // namespace

BFile::BFile() = default;

BFile::BFile(const char* path, uint32 openMode) {
  SetTo(path, openMode);
}

BFile::BFile(const entry_ref* ref, uint32 openMode) {
  SetTo(ref, openMode);
}

BFile::~BFile() {
  Unset();
}

status_t BFile::SetTo(const entry_ref* ref, uint32 openMode) {
  if (ref == nullptr) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  return SetTo(ref->path.c_str(), openMode);
}

status_t BFile::SetTo(const char* path, uint32 openMode) {
  Unset();
  if (path == nullptr || path[0] == '\0')
    return fStatus = B_BAD_VALUE;

  int flags = O_CLOEXEC;
  switch (openMode & B_ACCESS_MODE_MASK) {
    case B_READ_ONLY: flags |= O_RDONLY; break;
    case B_WRITE_ONLY: flags |= O_WRONLY; break;
    case B_READ_WRITE: flags |= O_RDWR; break;
    default: return fStatus = B_BAD_VALUE;
  }
  bool writable = (openMode & B_ACCESS_MODE_MASK) != B_READ_ONLY;
  if ((openMode & B_CREATE_FILE) != 0)
    flags |= O_CREAT;
  if ((openMode & B_FAIL_IF_EXISTS) != 0)
    flags |= O_CREAT | O_EXCL;
  if ((openMode & B_ERASE_FILE) != 0) {
    if (!writable)
      return fStatus = B_BAD_VALUE;
    flags |= O_TRUNC;
  }
  if ((openMode & B_OPEN_AT_END) != 0)
    flags |= O_APPEND;

  // Without blocking: opening a FIFO would otherwise wait for its other end for ever.
  int fd;
  do {
    fd = open(path, flags | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0)  // ENXIO: a FIFO or device with nobody at the other end
    return fStatus = errno == ENXIO ? B_NOT_ALLOWED : LastError();

  // A read-only open(2) of a directory succeeds; a file object holds a plain file only.
  struct stat info;
  status_t status = B_OK;
  if (fstat(fd, &info) != 0)
    status = LastError();
  else if (S_ISDIR(info.st_mode))
    status = B_IS_A_DIRECTORY;
  else if (!S_ISREG(info.st_mode))
    status = B_NOT_ALLOWED;
  else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    status = LastError();
  if (status != B_OK) {
    close(fd);
    return fStatus = status;
  }
  fFd = fd;
  fMode = openMode;
  return fStatus = B_OK;
}

void BFile::Unset() {
  if (fFd >= 0)
    close(fFd);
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
  if (fStatus != B_OK)
    return fStatus;
  if (!IsReadable())
    return B_PERMISSION_DENIED;
  auto* bytes = static_cast<char*>(buffer);
  return Loop(size, [&](size_t done) { return read(fFd, bytes + done, size - done); });
}

ssize_t BFile::Write(const void* buffer, size_t size) {
  if (fStatus != B_OK)
    return fStatus;
  if (!IsWritable())
    return B_PERMISSION_DENIED;
  auto* bytes = static_cast<const char*>(buffer);
  return Loop(size, [&](size_t done) { return write(fFd, bytes + done, size - done); });
}

ssize_t BFile::ReadAt(off_t position, void* buffer, size_t size) {
  if (fStatus != B_OK)
    return fStatus;
  if (!IsReadable())
    return B_PERMISSION_DENIED;
  if (position < 0)
    return B_BAD_VALUE;
  auto* bytes = static_cast<char*>(buffer);
  return Loop(size, [&](size_t done) {
    return pread(fFd, bytes + done, size - done, position + off_t(done));
  });
}

ssize_t BFile::WriteAt(off_t position, const void* buffer, size_t size) {
  if (fStatus != B_OK)
    return fStatus;
  if (!IsWritable())
    return B_PERMISSION_DENIED;
  if (position < 0)
    return B_BAD_VALUE;
  auto* bytes = static_cast<const char*>(buffer);
  return Loop(size, [&](size_t done) {
    return pwrite(fFd, bytes + done, size - done, position + off_t(done));
  });
}

off_t BFile::Seek(off_t position, uint32 seekMode) {
  if (fStatus != B_OK)
    return fStatus;
  if (seekMode != SEEK_SET && seekMode != SEEK_CUR && seekMode != SEEK_END)
    return B_BAD_VALUE;
  off_t result = lseek(fFd, position, int(seekMode));
  return result < 0 ? off_t(LastError()) : result;
}

off_t BFile::Position() const {
  if (fStatus != B_OK)
    return fStatus;
  off_t result = lseek(fFd, 0, SEEK_CUR);
  return result < 0 ? off_t(LastError()) : result;
}

status_t BFile::SetSize(off_t size) {
  if (fStatus != B_OK)
    return fStatus;
  if (!IsWritable())
    return B_PERMISSION_DENIED;
  if (size < 0)
    return B_BAD_VALUE;
  int result;
  do {
    result = ftruncate(fFd, size);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? B_OK : LastError();
}

status_t BFile::GetSize(off_t* size) const {
  if (fStatus != B_OK)
    return fStatus;
  if (size == nullptr)
    return B_BAD_VALUE;
  struct stat info;
  if (fstat(fFd, &info) != 0)
    return LastError();
  *size = info.st_size;
  return B_OK;
}
