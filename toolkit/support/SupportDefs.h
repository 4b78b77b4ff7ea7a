// Integer types, status codes and type codes shared by the whole kit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// Gives the kit one vocabulary of fixed-width integers, status codes and type codes. A status is a
// signed 32-bit number: zero is success, and the failures are -1 or small offsets added to
// INT32_MIN, so they stay negative. Type codes are unsigned and pack four letters into one number
// at compile time.
typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;
typedef unsigned char uchar;
typedef int32 status_t;
typedef uint32 type_code;
typedef int64 bigtime_t;
typedef int32 thread_id;

// Errors are negative; B_OK is the only success.
enum : status_t {
  B_OK = 0,
  B_ERROR = -1,
  B_GENERAL_ERROR_BASE = INT32_MIN,
  B_NO_MEMORY = B_GENERAL_ERROR_BASE + 0,
  B_IO_ERROR = B_GENERAL_ERROR_BASE + 1,
  B_PERMISSION_DENIED = B_GENERAL_ERROR_BASE + 2,
  B_BAD_INDEX = B_GENERAL_ERROR_BASE + 3,
  B_BAD_TYPE = B_GENERAL_ERROR_BASE + 4,
  B_BAD_VALUE = B_GENERAL_ERROR_BASE + 5,
  B_MISMATCHED_VALUES = B_GENERAL_ERROR_BASE + 6,
  B_NAME_NOT_FOUND = B_GENERAL_ERROR_BASE + 7,
  B_NAME_IN_USE = B_GENERAL_ERROR_BASE + 8,
  B_TIMED_OUT = B_GENERAL_ERROR_BASE + 9,
  B_INTERRUPTED = B_GENERAL_ERROR_BASE + 10,
  B_BAD_DATA = B_GENERAL_ERROR_BASE + 11,
  B_NO_INIT = B_GENERAL_ERROR_BASE + 12,
  B_NOT_ALLOWED = B_GENERAL_ERROR_BASE + 13,
  B_ENTRY_NOT_FOUND = B_GENERAL_ERROR_BASE + 0x6003,
  B_FILE_ERROR = B_GENERAL_ERROR_BASE + 0x6000,
  B_FILE_EXISTS = B_GENERAL_ERROR_BASE + 0x6002,
  B_IS_A_DIRECTORY = B_GENERAL_ERROR_BASE + 0x6009,
  B_NOT_A_DIRECTORY = B_GENERAL_ERROR_BASE + 0x6005,
  B_NAME_TOO_LONG = B_GENERAL_ERROR_BASE + 0x6004,
  B_BUSY = B_GENERAL_ERROR_BASE + 0x6010,
  // The highest offset in this list; it stays below 0x8000, where StatusFromErrno.h starts the
  // range for errno values without a status of their own.
  B_UNSUPPORTED = B_GENERAL_ERROR_BASE + 0x7000,
};

// Four-character codes: the bytes of the literal, most significant first.
constexpr uint32 ZvFourCC(const char (&s)[5]) {
  // Each char passes through uint8 first, because a signed char above 0x7F would otherwise spread
  // its sign over the higher bytes. "BOOL" gives 0x424F4F4C.
  return (uint32(uint8(s[0])) << 24) | (uint32(uint8(s[1])) << 16) | (uint32(uint8(s[2])) << 8) |
         uint32(uint8(s[3]));
}

enum : type_code {
  B_ANY_TYPE = ZvFourCC("ANYT"),
  B_BOOL_TYPE = ZvFourCC("BOOL"),
  B_INT8_TYPE = ZvFourCC("BYTE"),
  B_INT32_TYPE = ZvFourCC("LONG"),
  B_INT64_TYPE = ZvFourCC("LLNG"),
  B_FLOAT_TYPE = ZvFourCC("FLOT"),
  B_STRING_TYPE = ZvFourCC("CSTR"),
  B_POINT_TYPE = ZvFourCC("BPNT"),
  B_RECT_TYPE = ZvFourCC("RECT"),
};
