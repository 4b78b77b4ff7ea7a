// UTF-8 stepping: decoding with its replacements, boundaries, and cutting without splitting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "toolkit/support/Utf8.h"

namespace {

TEST(Utf8, DecodesWellFormedTextAndReplacesTheRestByTheLongestPossiblePrefix) {
  struct Case {
    const char* bytes;
    uint32 code;
    size_t used;
    bool wellFormed;
  };
  const Case cases[] = {
      {"A", 'A', 1, true},
      {"\xC3\xA9", 0xE9, 2, true},
      {"\xE2\x82\xAC", 0x20AC, 3, true},
      {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"\xEF\xBF\xBD", 0xFFFD, 3, true},       // the replacement character itself
      {"\xC0\x80", 0xFFFD, 1, false},          // overlong NUL
      {"\xE0\x9F\xBF", 0xFFFD, 1, false},      // overlong
      {"\xED\xA0\x80", 0xFFFD, 1, false},      // a surrogate
      {"\xF4\x90\x80\x80", 0xFFFD, 1, false},  // beyond U+10FFFF
      {"\xE2\x82", 0xFFFD, 2, false},          // cut short
      {"\xE2\x82Z", 0xFFFD, 2, false},         // interrupted
      {"\x80", 0xFFFD, 1, false},              // a lone continuation byte
  };
  for (const Case& c : cases) {
    size_t used = 0;
    bool wellFormed = !c.wellFormed;
    EXPECT_EQ(Utf8::Decode(c.bytes, std::strlen(c.bytes), &used, &wellFormed), c.code) << c.bytes;
    EXPECT_EQ(used, c.used) << c.bytes;
    EXPECT_EQ(wellFormed, c.wellFormed) << c.bytes;
    EXPECT_EQ(Utf8::IsWellFormed(c.bytes, std::strlen(c.bytes)), c.wellFormed) << c.bytes;
  }
}

TEST(Utf8, StepsAndCutsOnCharacterBoundaries) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC";  // a, e-acute, euro: bytes 0, 1-2, 3-5
  const char* t = text.c_str();
  EXPECT_EQ(Utf8::NextBoundary(t, text.size(), 0), 1u);
  EXPECT_EQ(Utf8::NextBoundary(t, text.size(), 1), 3u);
  EXPECT_EQ(Utf8::NextBoundary(t, text.size(), 3), 6u);
  EXPECT_EQ(Utf8::NextBoundary(t, text.size(), 6), 6u);
  EXPECT_EQ(Utf8::PreviousBoundary(t, 6), 3u);
  EXPECT_EQ(Utf8::PreviousBoundary(t, 3), 1u);
  EXPECT_EQ(Utf8::PreviousBoundary(t, 0), 0u);

  struct Cut {
    size_t maxBytes;
    size_t length;
  };
  for (const Cut& c : {Cut{6, 6}, Cut{9, 6}, Cut{5, 3}, Cut{4, 3}, Cut{3, 3}, Cut{2, 1}, Cut{0, 0}})
    EXPECT_EQ(Utf8::FittingLength(t, text.size(), c.maxBytes), c.length) << c.maxBytes;
  // Four continuation bytes in a row are no character: the cut stays where it fell.
  const std::string broken = "ab\x80\x80\x80\x80\x80";
  EXPECT_EQ(Utf8::FittingLength(broken.c_str(), broken.size(), 6), 6u);
}

TEST(Utf8, OneKeysWorthIsACharacterWithTheMarksAfterIt) {
  // e with a combining acute and a combining cedilla, then x: bytes 0, 1-2, 3-4, 5.
  const std::string text = "e\xCC\x81\xCC\xA7x";
  const char* t = text.c_str();
  EXPECT_EQ(Utf8::NextBoundaryKeepingMarks(t, text.size(), 0), 5u);
  EXPECT_EQ(Utf8::NextBoundaryKeepingMarks(t, text.size(), 5), 6u);
  // A mark with no letter before it is a key of its own, with the marks after it.
  EXPECT_EQ(Utf8::NextBoundaryKeepingMarks(t, text.size(), 1), 5u);
  EXPECT_EQ(Utf8::NextBoundaryKeepingMarks(t, text.size(), 6), 6u);
}

}  // namespace
