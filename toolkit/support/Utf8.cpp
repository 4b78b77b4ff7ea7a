// Stepping through UTF-8 text: the kit's one reading of it, for keys, fields, names and glyphs.
#include "toolkit/support/Utf8.h"

namespace Utf8 {

uint32 Decode(const char* text, size_t left, size_t* used, bool* wellFormed) {
  const auto* bytes = reinterpret_cast<const uint8*>(text);
  const uint8 lead = bytes[0];
  *used = 1;
  if (wellFormed) *wellFormed = false;
  int extra;
  uint32 code;
  uint8 low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead < 0x80) {
    extra = 0;
    code = lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;        // overlong
    else if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;        // overlong
    else if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return kReplacement;
  }
  for (int i = 1; i <= extra; i++) {
    if (size_t(i) >= left) return kReplacement;
    const uint8 byte = bytes[i];
    if (i == 1 ? (byte < low || byte > high) : (byte < 0x80 || byte > 0xBF)) return kReplacement;
    code = (code << 6) | (byte & 0x3F);
    *used = size_t(i) + 1;
  }
  if (wellFormed) *wellFormed = true;
  return code;
}

bool IsWellFormed(const char* text, size_t length) {
  for (size_t i = 0; i < length;) {
    size_t used;
    bool wellFormed;
    Decode(text + i, length - i, &used, &wellFormed);
    if (!wellFormed) return false;
    i += used;
  }
  return true;
}

size_t PreviousBoundary(const char* text, size_t offset) {
  if (offset == 0) return 0;
  do {
    --offset;
  } while (offset > 0 && IsContinuation(text[offset]));
  return offset;
}

size_t NextBoundary(const char* text, size_t length, size_t offset) {
  if (offset >= length) return length;
  do {
    ++offset;
  } while (offset < length && IsContinuation(text[offset]));
  return offset;
}

size_t FittingLength(const char* text, size_t length, size_t maxBytes) {
  if (length <= maxBytes) return length;
  // Back up over at most three continuation bytes to the start of the cut character.
  size_t start = maxBytes;
  for (int i = 0; i < 3 && start > 0 && IsContinuation(text[start]); i++) start--;
  return IsContinuation(text[start]) ? maxBytes : start;
}

bool IsCombiningMark(uint32 code) {
  return (code >= 0x0300 && code <= 0x036F) || (code >= 0x1AB0 && code <= 0x1AFF) ||
         (code >= 0x1DC0 && code <= 0x1DFF) || (code >= 0x20D0 && code <= 0x20FF) ||
         (code >= 0xFE20 && code <= 0xFE2F) || (code >= 0xFE00 && code <= 0xFE0F) || code == 0x200D;
}

size_t NextBoundaryKeepingMarks(const char* text, size_t length, size_t offset) {
  size_t end = NextBoundary(text, length, offset);
  while (end < length) {
    size_t used = 0;
    if (!IsCombiningMark(Decode(text + end, length - end, &used))) break;
    end = NextBoundary(text, length, end);
  }
  return end;
}

size_t FittingLengthKeepingMarks(const char* text, size_t length, size_t maxBytes) {
  size_t fit = FittingLength(text, length, maxBytes);
  // Where the cut falls before a mark, the letter that carries it goes too, and any marks
  // before that letter with it.
  while (fit > 0 && fit < length) {
    size_t used = 0;
    if (!IsCombiningMark(Decode(text + fit, length - fit, &used))) break;
    fit = PreviousBoundary(text, fit);
  }
  return fit;
}

}  // namespace Utf8
