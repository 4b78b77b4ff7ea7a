// The kit's status code for a POSIX errno value.
#pragma once

#include "toolkit/support/SupportDefs.h"

// 0 gives B_OK; values without a closer match give B_FILE_ERROR.
status_t StatusFromErrno(int error);
