// What the fuzz targets share: a check that aborts (its line goes to descriptor 2 itself, which
// a target may have taken the C stream away from), and inputs given a valid message header.
#pragma once

#include <stdio.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "toolkit/support/Crc32.h"
#include "toolkit/support/SupportDefs.h"

#define REQUIRE(condition)                                       \
  do {                                                           \
    if (!(condition)) {                                          \
      dprintf(2, "%s:%d: %s\n", __FILE__, __LINE__, #condition); \
      abort();                                                   \
    }                                                            \
  } while (0)

namespace fuzz {

inline void PutUint32(char* out, uint32 value) {
  for (int i = 0; i < 4; i++) out[i] = char(value >> (8 * i));
}

// The input with a valid magic, version, length and checksum, so that mutations reach the
// fields instead of stopping at the header.
inline std::vector<char> Resealed(const char* data, size_t size) {
  std::vector<char> bytes(data, data + size);
  if (size >= 16) {
    std::copy_n("ZVMF", 4, bytes.data());
    PutUint32(bytes.data() + 4, 1);
    PutUint32(bytes.data() + 8, uint32(size));
    PutUint32(bytes.data() + 12, Crc32(bytes.data() + 16, size - 16));
  }
  return bytes;
}

}  // namespace fuzz
