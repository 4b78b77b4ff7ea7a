// Stepping through UTF-8 text: the kit's one reading of it, for keys, fields, names and glyphs.
#pragma once

#include <cstddef>

#include "toolkit/support/SupportDefs.h"

namespace Utf8 {

constexpr uint32 kReplacement = 0xFFFD;

inline bool IsContinuation(char c) { return (uint8(c) & 0xC0) == 0x80; }

// Decodes the sequence at text[0..left), left > 0. Ill-formed input (overlong, surrogate,
// beyond U+10FFFF, cut short) gives U+FFFD and consumes the longest prefix that could have
// begun a valid sequence, at least one byte; `wellFormed`, when given, says which it was.
uint32 Decode(const char* text, size_t left, size_t* used, bool* wellFormed = nullptr);

// Whether text[0..length) is whole, well-formed UTF-8.
bool IsWellFormed(const char* text, size_t length);

// The start of the character before `offset`, and the end of the one at it, in text of
// `length` bytes; continuation bytes are never boundaries.
size_t PreviousBoundary(const char* text, size_t offset);
size_t NextBoundary(const char* text, size_t length, size_t offset);

// How much of text[0..length) fits in `maxBytes` without cutting a character. Text that is
// not UTF-8 where it is cut is cut at `maxBytes`.
size_t FittingLength(const char* text, size_t length, size_t maxBytes);

// Marks that belong to the character before them: the combining diacritical blocks, the
// variation selectors and the zero-width joiner. Cutting between them and their letter changes
// the text's meaning.
bool IsCombiningMark(uint32 code);

// The end of the character at `offset` and of the marks that follow it: what one key types.
size_t NextBoundaryKeepingMarks(const char* text, size_t length, size_t offset);

// As FittingLength, but a cut never separates a letter from the marks that follow it: the
// letter goes with them. Only these marks are known, not whole grapheme clusters.
size_t FittingLengthKeepingMarks(const char* text, size_t length, size_t maxBytes);

}  // namespace Utf8
