// Maps errno values onto the kit's status codes.
#include "toolkit/support/StatusFromErrno.h"

#include <cerrno>

status_t StatusFromErrno(int error) {
  switch (error) {
    case 0: return B_OK;
    case ENOENT: return B_ENTRY_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return B_PERMISSION_DENIED;
    case EEXIST: return B_FILE_EXISTS;
    case EISDIR: return B_IS_A_DIRECTORY;
    case ENOTDIR: return B_NOT_A_DIRECTORY;
    case ENAMETOOLONG: return B_NAME_TOO_LONG;
    case ENOMEM: return B_NO_MEMORY;
    case EINVAL: return B_BAD_VALUE;
    case EBUSY:
    case ETXTBSY: return B_BUSY;
    case EINTR: return B_INTERRUPTED;
    case ETIMEDOUT: return B_TIMED_OUT;
    case EIO: return B_IO_ERROR;
    case EOPNOTSUPP: return B_UNSUPPORTED;
    default: return B_FILE_ERROR;
  }
}
