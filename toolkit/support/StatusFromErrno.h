// The kit's status code for a POSIX errno value, and the words that describe a status.
#pragma once

#include "toolkit/support/SupportDefs.h"

// Errors that have no status of their own keep their errno, as B_POSIX_ERROR_BASE + errno,
// so that what went wrong (a full disk, a link loop) can still be told.
constexpr status_t B_POSIX_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x8000;

// 0 gives B_OK.
status_t StatusFromErrno(int error);
// The system's description (strerror) of the errno behind `status`; for a status that no
// errno stands behind, a few words of the kit's own.
const char* StatusText(status_t status);
