// Whether a stored name is whole UTF-8 characters: the high-score tests' check that no cut splits one.
#pragma once

namespace score_test {

// True when every lead byte in `text` has all its continuation bytes: a cut never left half a
// character. Shapes only, on purpose: a name read from a file may hold sequences the kit would
// not type, and those must come through a cut whole too.
inline bool IsUtf8(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    const int follow = *p < 0x80             ? 0
                       : (*p & 0xE0) == 0xC0 ? 1
                       : (*p & 0xF0) == 0xE0 ? 2
                       : (*p & 0xF8) == 0xF0 ? 3
                                             : -1;
    if (follow < 0) return false;
    p++;
    for (int i = 0; i < follow; i++, p++)
      if ((*p & 0xC0) != 0x80) return false;
  }
  return true;
}

}  // namespace score_test
