// BString: assignment, appending, decimal numbers and comparisons.
#include <gtest/gtest.h>

#include <cstdint>

#include "toolkit/support/BString.h"

namespace {

// INT32_MIN and INT64_MIN have no positive counterpart in their own type, so negating the value
// before printing digits would overflow. Floats come out with two decimals, and 2.5f reads "2.50".
TEST(String, AppendsNumbersInPlainDecimal) {
  struct Case {
    BString built;
    const char* expected;
  } cases[] = {
      {BString() << int32(0), "0"},
      {BString() << int32(-1), "-1"},
      {BString() << int32(INT32_MIN), "-2147483648"},
      {BString() << int32(INT32_MAX), "2147483647"},
      {BString() << uint32(UINT32_MAX), "4294967295"},
      {BString() << int64(INT64_MIN), "-9223372036854775808"},
      {BString() << 2.5f, "2.50"},
      {BString("Current play: ") << int32(12) << " (" << int32(-3) << ")", "Current play: 12 (-3)"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.built.String(), c.expected);
}

TEST(String, AssignsCopiesAndCompares) {
  BString a("Tile");
  BString b(a);
  a += "Master";
  EXPECT_EQ(a, "TileMaster");
  EXPECT_EQ(b, "Tile");
  EXPECT_EQ(a.Length(), 10);

  a.SetTo(a.String() + 4);  // from its own buffer
  EXPECT_EQ(a, "Master");
  a.SetTo("abcdef", 3);
  EXPECT_EQ(a, "abc");
  // Append takes two of the three characters, making "abcxy", and Truncate then keeps four.
  a.Append("xyz", 2).Truncate(4);
  EXPECT_EQ(a, "abcx");
  // The cast picks the character pointer form of the assignment. Null leaves an empty string whose
  // String() is still readable.
  a = static_cast<const char*>(nullptr);
  EXPECT_STREQ(a.String(), "");
  EXPECT_TRUE(a.IsEmpty());

  b = a;
  b << BString("x") << 'y';
  EXPECT_TRUE("xy" == b);
  EXPECT_TRUE(b < "xz");
  EXPECT_TRUE(b > "x");
  EXPECT_TRUE(b != "xy ");
  // With a null pointer the length of 5 must be ignored.
  EXPECT_EQ(BString(nullptr, 5), "");
}

}  // namespace
