// Maps errno values onto the kit's status codes and back, for their descriptions.
#include "toolkit/support/StatusFromErrno.h"

#include <cerrno>
#include <cstring>

#include "toolkit/support/BDataIO.h"

namespace {

struct ErrnoStatus {
  int error;
  status_t status;
};

// The first row of a status gives the errno that describes it.
constexpr ErrnoStatus kErrnoStatuses[] = {
    {ENOENT, B_ENTRY_NOT_FOUND},
    {EACCES, B_PERMISSION_DENIED},
    {EPERM, B_PERMISSION_DENIED},
    {EEXIST, B_FILE_EXISTS},
    {EISDIR, B_IS_A_DIRECTORY},
    {ENOTDIR, B_NOT_A_DIRECTORY},
    {ENAMETOOLONG, B_NAME_TOO_LONG},
    {ENOMEM, B_NO_MEMORY},
    {EINVAL, B_BAD_VALUE},
    {EBUSY, B_BUSY},
    {ETXTBSY, B_BUSY},
    {EINTR, B_INTERRUPTED},
    {ETIMEDOUT, B_TIMED_OUT},
    {EIO, B_IO_ERROR},
    {EOPNOTSUPP, B_UNSUPPORTED},
};

// Errno values fit well inside the range kept for them.
constexpr int kPosixRange = 0x1000;

}  // namespace

status_t StatusFromErrno(int error) {
  if (error == 0) return B_OK;
  for (const ErrnoStatus& row : kErrnoStatuses) {
    if (row.error == error) return row.status;
  }
  return error > 0 && error < kPosixRange ? B_POSIX_ERROR_BASE + error : B_FILE_ERROR;
}

const char* StatusText(status_t status) {
  if (status >= B_POSIX_ERROR_BASE && status < B_POSIX_ERROR_BASE + kPosixRange)
    return strerror(int(status - B_POSIX_ERROR_BASE));
  for (const ErrnoStatus& row : kErrnoStatuses) {
    if (row.status == status) return strerror(row.error);
  }
  switch (status) {
    case B_OK: return "no error";
    case B_NOT_ALLOWED: return "not a plain file of its own: a link, a device or a pipe";
    case B_PARTIAL_WRITE: return "written only in part";
    case B_BAD_DATA: return "damaged data";
    case B_NO_INIT: return "not set up";
    default: return "file error";
  }
}
