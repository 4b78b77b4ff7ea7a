// Open modes and name lengths of the kit's file classes.
#pragma once

#include <climits>

#include "toolkit/support/SupportDefs.h"

// The low two bits choose the access; the rest are flags that may be or-ed in.
enum : uint32 {
  B_READ_ONLY = 0x0000,
  B_WRITE_ONLY = 0x0001,
  B_READ_WRITE = 0x0002,
  B_ACCESS_MODE_MASK = 0x0003,
  B_FAIL_IF_EXISTS = 0x0100,  // implies creation: creates the file, failing if it exists
  B_CREATE_FILE = 0x0200,
  B_ERASE_FILE = 0x0400,
  B_OPEN_AT_END = 0x0800,   // every write appends
  B_REFUSE_LINKS = 0x1000,  // the name must be the file's own and only one (BFile.h)
};

// Lengths include the terminating NUL.
enum : int32 {
  B_PATH_NAME_LENGTH = PATH_MAX,  // the system's own limit
  B_FILE_NAME_LENGTH = 256,
  B_MIME_TYPE_LENGTH = 241,
};
