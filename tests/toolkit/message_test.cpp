// BMessage: typed fields, copies, lookups and the flattened form, well-formed and not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "toolkit/support/BDataIO.h"
#include "toolkit/app/BMessage.h"
#include "toolkit/support/BString.h"
#include "toolkit/support/Crc32.h"

namespace {

// A stream over a string that moves at most `chunk` bytes per call, as pipes and sockets may.
class ChunkedStream : public BDataIO {
public:
  // With the default chunk of 1, each call moves a single byte, the hardest case for code that
  // expects full reads or writes.
  explicit ChunkedStream(std::string data = "", size_t chunk = 1)
      : fData(std::move(data)), fChunk(chunk) {}

  ssize_t Read(void* buffer, size_t size) override {
    // The third term is what is left. At the end it is 0, so Read returns 0 for end of data, and
    // as n never passes it the subtraction cannot wrap.
    size_t n = std::min({size, fChunk, fData.size() - fPosition});
    memcpy(buffer, fData.data() + fPosition, n);
    fPosition += n;
    return ssize_t(n);
  }
  ssize_t Write(const void* buffer, size_t size) override {
    // Takes only the first part of a larger write: 10 bytes at a chunk of 3 need four calls, so
    // the caller has to loop on the returned count.
    size_t n = std::min(size, fChunk);
    fData.append(static_cast<const char*>(buffer), n);
    return ssize_t(n);
  }

  const std::string& Data() const { return fData; }
  size_t Position() const { return fPosition; }

private:
  std::string fData;
  size_t fChunk;
  size_t fPosition = 0;
};

// A string rather than a vector, so that tests can compare, cut and append to the bytes.
std::string Flattened(const BMessage& message) {
  std::vector<char> bytes = message.Flatten();
  return std::string(bytes.begin(), bytes.end());
}

// Same what, same fields in the same order, same values byte for byte.
void ExpectSameMessage(const BMessage& a, const BMessage& b) {
  EXPECT_EQ(a.what, b.what);
  // The ASSERTs leave only this helper and the calling test goes on. They stand where a mismatch
  // would make the later lookups meaningless.
  ASSERT_EQ(a.CountNames(), b.CountNames());
  for (int32 i = 0; i < a.CountNames(); i++) {
    const char *nameA, *nameB;
    type_code typeA, typeB;
    int32 countA, countB;
    ASSERT_EQ(a.GetInfo(i, &nameA, &typeA, &countA), B_OK);
    ASSERT_EQ(b.GetInfo(i, &nameB, &typeB, &countB), B_OK);
    EXPECT_STREQ(nameA, nameB);
    EXPECT_EQ(typeA, typeB);
    ASSERT_EQ(countA, countB) << nameA;
    for (int32 v = 0; v < countA; v++) {
      const void *dataA, *dataB;
      ssize_t sizeA, sizeB;
      // Asks for the raw bytes under the field's own type, which needs no case per type and also
      // tells 0.0f from -0.0f.
      ASSERT_EQ(a.FindData(nameA, typeA, v, &dataA, &sizeA), B_OK);
      ASSERT_EQ(b.FindData(nameB, typeB, v, &dataB, &sizeB), B_OK);
      EXPECT_EQ(std::string(static_cast<const char*>(dataA), size_t(sizeA)),
                std::string(static_cast<const char*>(dataB), size_t(sizeB)))
          << nameA << "[" << v << "]";
    }
  }
}

// Not one of the built-in types, so values of any length fit it, an empty one included.
constexpr type_code kRawType = ZvFourCC("RAWD");

// The order of the first Add for each name is the field order. The round trip test lists the nine
// names and picks values by index, so a change here needs one there.
BMessage EveryType() {
  BMessage m(ZvFourCC("TEST"));
  for (int32 v : {0, -1, INT32_MIN, INT32_MAX}) m.AddInt32("int32", v);
  m.AddString("string", "TileMaster");
  // An empty string is still a value: it is stored as its NUL alone.
  m.AddString("string", "");
  m.AddString("string", BString("caf\xc3\xa9"));
  m.AddInt64("int64", INT64_MIN);
  m.AddInt64("int64", 1234567890123LL);
  m.AddBool("bool", true);
  m.AddBool("bool", false);
  m.AddFloat("float", 1.5f);
  // Equal to 0.0f under ==, so only a comparison of bytes notices a lost sign.
  m.AddFloat("float", -0.0f);
  m.AddPoint("point", BPoint(3.5f, -2));
  m.AddRect("rect", BRect(1, 2, 300, 400));
  int8 byte = -7;
  m.AddData("int8", B_INT8_TYPE, &byte, 1);
  m.AddData("raw", kRawType, "", 0);
  // The length is given because the first byte is a NUL, where a C string would end.
  m.AddData("raw", kRawType, "\0\1\2", 3);
  return m;
}

TEST(Message, EveryTypeSurvivesTheRoundTripInFieldOrder) {
  BMessage original = EveryType();
  BMessage back;
  std::string bytes = Flattened(original);
  // Callers size their buffers from FlattenedSize, so it has to agree with the bytes really
  // written.
  ASSERT_EQ(ssize_t(bytes.size()), original.FlattenedSize());
  ASSERT_EQ(back.Unflatten(bytes.data(), bytes.size()), B_OK);
  ExpectSameMessage(original, back);

  const char* order[] = {"int32", "string", "int64", "bool", "float",
                         "point", "rect",   "int8",  "raw"};
  ASSERT_EQ(back.CountNames(), 9);
  for (int32 i = 0; i < 9; i++) {
    const char* name;
    // GetInfo takes null for the details the caller does not want.
    ASSERT_EQ(back.GetInfo(i, &name, nullptr, nullptr), B_OK);
    EXPECT_STREQ(name, order[i]);
  }
  EXPECT_EQ(back.what, ZvFourCC("TEST"));

  int32 i32;
  // The index counts values within one field: 0, -1, INT32_MIN, INT32_MAX, so 2 is the third.
  ASSERT_EQ(back.FindInt32("int32", 2, &i32), B_OK);
  EXPECT_EQ(i32, INT32_MIN);
  const char* text;
  ASSERT_EQ(back.FindString("string", 2, &text), B_OK);
  EXPECT_STREQ(text, "caf\xc3\xa9");
  BString string;
  // Without an index the first value is meant, here the first of three strings.
  ASSERT_EQ(back.FindString("string", &string), B_OK);
  EXPECT_EQ(string, "TileMaster");
  int64 i64;
  ASSERT_EQ(back.FindInt64("int64", &i64), B_OK);
  EXPECT_EQ(i64, INT64_MIN);
  // Starts as false, so that true can only have come from the message.
  bool flag = false;
  ASSERT_EQ(back.FindBool("bool", &flag), B_OK);
  EXPECT_TRUE(flag);
  float f;
  ASSERT_EQ(back.FindFloat("float", &f), B_OK);
  EXPECT_EQ(f, 1.5f);
  BPoint point;
  ASSERT_EQ(back.FindPoint("point", &point), B_OK);
  EXPECT_EQ(point, BPoint(3.5f, -2));
  BRect rect;
  ASSERT_EQ(back.FindRect("rect", &rect), B_OK);
  EXPECT_EQ(rect, BRect(1, 2, 300, 400));
  type_code type;
  int32 count;
  ASSERT_EQ(back.GetInfo("raw", &type, &count), B_OK);
  EXPECT_EQ(type, kRawType);
  // Two, because the value of no bytes counts like the other.
  EXPECT_EQ(count, 2);
}

// The layout is what old score files hold: it must not drift.
TEST(Message, FlattenedBytesFollowTheDocumentedLayout) {
  // Four different bytes, so that a wrong byte order shows.
  BMessage m(0x01020304);
  m.AddInt32("S0", -2);
  // The length 30 is spelled out because the text is full of NULs: what 4, field count 4, type 4,
  // name 4 + 2, value count 4, value 4 + 4.
  std::string body(
      "\x04\x03\x02\x01"    // what
      "\x01\x00\x00\x00"    // one field
      "LONG"                // B_INT32_TYPE, low byte first
      "\x02\x00\x00\x00S0"  // name
      "\x01\x00\x00\x00"    // one value
      "\x04\x00\x00\x00\xfe\xff\xff\xff",
      30);
  // The type code is a number whose high byte is the first letter. Stored low byte first, the LONG
  // at offsets 8 to 11 becomes GNOL.
  std::reverse(body.begin() + 8, body.begin() + 12);
  // The checksum covers the body only, not the header that carries it.
  uint32 crc = Crc32(body.data(), body.size());
  // The length 0x2e is 46, the 16 bytes of the header and the 30 of the body. The checksum follows
  // as the header's last four bytes.
  std::string header("ZVMF\x01\x00\x00\x00\x2e\x00\x00\x00", 12);
  for (int i = 0; i < 4; i++) header += char(crc >> (8 * i));
  EXPECT_EQ(Flattened(m), header + body);
}

TEST(Message, Crc32MatchesTheStandardCheckValue) {
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  // The third argument is the checksum so far, so data taken in pieces gives the same result as in
  // one go.
  EXPECT_EQ(Crc32("6789", 4, Crc32("12345", 5)), 0xCBF43926u);
}

TEST(Message, CopiesAreDeepAndIndependent) {
  // On the heap, so that the original can be destroyed while its copies live on.
  auto original = std::make_unique<BMessage>(EveryType());
  BMessage copy(*original);
  BMessage assigned(7);
  // Assignment replaces the fields and does not merge them, so this one must disappear.
  assigned.AddInt32("gone", 1);
  assigned = *original;
  const char* before;
  // Points into the copy's own storage. It has to stay valid through everything done to the
  // original below.
  ASSERT_EQ(copy.FindString("string", &before), B_OK);

  original->AddInt32("int32", 99);
  original->RemoveName("string");
  original->what = 1;
  original.reset();

  for (const BMessage* m : {&copy, &assigned}) {
    ExpectSameMessage(*m, EveryType());
    EXPECT_FALSE(m->HasField("gone"));
  }
  EXPECT_STREQ(before, "TileMaster");

  BMessage& self = assigned;
  // An assignment that emptied its target before reading the source would lose all fields here.
  assigned = self;
  ExpectSameMessage(assigned, EveryType());
}

TEST(Message, FindReportsWhyAndLeavesTheOutputAlone) {
  BMessage m;
  m.AddInt32("n", 5);
  m.AddString("s", "x");
  // The type is checked before the index is of interest, and with one value both 1 and -1 are
  // outside the range.
  struct Case {
    const char* name;
    int32 index;
    status_t expected;
  } cases[] = {
      {"missing", 0, B_NAME_NOT_FOUND}, {"s", 0, B_BAD_TYPE},      {"n", 1, B_BAD_INDEX},
      {"n", -1, B_BAD_INDEX},           {nullptr, 0, B_BAD_VALUE},
  };
  for (const Case& c : cases) {
    // A value no field holds, so any write by a failed lookup is noticed.
    int32 value = 42;
    EXPECT_EQ(m.FindInt32(c.name, c.index, &value), c.expected) << (c.name ? c.name : "null");
    EXPECT_EQ(value, 42);
  }
  const char* text = "untouched";
  EXPECT_EQ(m.FindString("n", &text), B_BAD_TYPE);
  EXPECT_EQ(m.FindString("s", 1, &text), B_BAD_INDEX);
  EXPECT_STREQ(text, "untouched");
  const void* data;
  ssize_t size;
  // B_ANY_TYPE matches whatever type the field has. The size is 2 because the NUL of "x" is part
  // of the value.
  EXPECT_EQ(m.FindData("s", B_ANY_TYPE, &data, &size), B_OK);
  EXPECT_EQ(size, 2);
}

TEST(Message, AddRefusesWhatCouldNotBeReadBack) {
  BMessage m;
  m.AddInt32("n", 1);
  std::string longName(256, 'x');
  // A field holds values of one type only, so a string cannot join the int32 already there.
  EXPECT_EQ(m.AddString("n", "text"), B_BAD_TYPE);
  EXPECT_EQ(m.AddInt32(nullptr, 1), B_BAD_VALUE);
  EXPECT_EQ(m.AddInt32("", 1), B_BAD_VALUE);
  EXPECT_EQ(m.AddInt32(longName.c_str(), 1), B_BAD_VALUE);
  // Dropping one of the 256 characters leaves 255, the longest name accepted.
  EXPECT_EQ(m.AddInt32(longName.substr(1).c_str(), 1), B_OK);
  EXPECT_EQ(m.AddString("s", static_cast<const char*>(nullptr)), B_BAD_VALUE);
  EXPECT_EQ(m.AddData("s", B_STRING_TYPE, "ab", 2), B_BAD_VALUE);  // no NUL
  EXPECT_EQ(m.AddData("i", B_INT32_TYPE, "abc", 3), B_BAD_VALUE);
  EXPECT_EQ(m.AddData("a", B_ANY_TYPE, "abc", 3), B_BAD_TYPE);
  EXPECT_EQ(m.AddData("r", kRawType, nullptr, -1), B_BAD_VALUE);
  // One byte above 1 MiB, 1048577 in all.
  std::string big((1 << 20) + 1, 'x');
  EXPECT_EQ(m.AddData("r", kRawType, big.data(), ssize_t(big.size())), B_BAD_VALUE);

  int32 count;
  ASSERT_EQ(m.GetInfo("n", nullptr, &count), B_OK);
  EXPECT_EQ(count, 1);
  // The fields are "n" and the one with the long name. A refused Add must not leave an empty field
  // behind, since a field without values could not be read back.
  EXPECT_EQ(m.CountNames(), 2);
}

TEST(Message, TooBigToFlattenIsRefused) {
  BMessage m;
  // Each value is within the limit for one, but two of 614400 bytes make 1228800, above the
  // 1048576 allowed for a whole message.
  std::string half(600 * 1024, 'x');
  m.AddData("a", kRawType, half.data(), ssize_t(half.size()));
  m.AddData("b", kRawType, half.data(), ssize_t(half.size()));
  // This form has no status to return, so an empty result is its sign of failure.
  EXPECT_TRUE(m.Flatten().empty());
  ChunkedStream stream("", 1 << 20);
  EXPECT_EQ(m.Flatten(&stream), B_BAD_VALUE);

  BMessage small;
  small.AddInt32("n", 1);
  // One byte too small: the message must be refused, not cut.
  std::vector<char> buffer(size_t(small.FlattenedSize()) - 1);
  EXPECT_EQ(small.Flatten(buffer.data(), ssize_t(buffer.size())), B_BAD_VALUE);
}

TEST(Message, StreamsMoveExactlyOneMessage) {
  BMessage original = EveryType();
  // Takes 3 bytes per call, so Flatten succeeds only if it goes on after short writes.
  ChunkedStream out("", 3);
  ssize_t written = 0;
  ASSERT_EQ(original.Flatten(&out, &written), B_OK);
  EXPECT_EQ(written, original.FlattenedSize());
  EXPECT_EQ(out.Data(), Flattened(original));

  // What follows the message in the stream is left for the next reader.
  ChunkedStream in(out.Data() + "next", 1);
  BMessage back;
  ASSERT_EQ(back.Unflatten(&in), B_OK);
  ExpectSameMessage(original, back);
  // Reading ahead, even by one byte, would take part of "next" from whoever reads the stream after
  // this.
  EXPECT_EQ(in.Position(), out.Data().size());
}

// Writes the flattened layout by hand, so each case can break one thing and keep the rest
// (the checksum above all) right.
class RawMessage {
public:
  RawMessage& U32(uint32 v) {
    // Low byte first whatever the machine's own order: 9 becomes 09 00 00 00.
    for (int i = 0; i < 4; i++) fBody += char(v >> (8 * i));
    return *this;
  }
  RawMessage& Bytes(const std::string& bytes) {
    fBody += bytes;
    return *this;
  }
  // Writes only the start of a field. The values follow through Value, and nothing compares their
  // number with count, which lets a case claim more or fewer than it has.
  RawMessage& Field(type_code type, const std::string& name, uint32 count) {
    return U32(type).U32(uint32(name.size())).Bytes(name).U32(count);
  }
  RawMessage& Value(const std::string& bytes) { return U32(uint32(bytes.size())).Bytes(bytes); }

  // Header with the given overrides; the length defaults to the true one.
  std::string Sealed(uint32 length = 0, std::string magic = "ZVMF", uint32 version = 1) const {
    // Built in a second RawMessage so that this one stays as it is and can be sealed again with
    // other overrides.
    RawMessage header;
    // A length of 0 selects the true one: 16 bytes of header plus the body.
    header.Bytes(magic).U32(version).U32(length != 0 ? length : uint32(16 + fBody.size()));
    return header.U32(Crc32(fBody.data(), fBody.size())).Bytes(fBody).fBody;
  }
  std::string Body() const { return fBody; }

private:
  std::string fBody;
};

// what 9, "N0" = "Ann", "S0" = 150: the shape of a score file.
RawMessage ScoreLike() {
  RawMessage raw;
  // The field count lands at bytes 4 to 7 of the body, where withFieldCount below replaces it.
  raw.U32(9).U32(2);
  // Four bytes for "Ann", as a string value includes its NUL.
  raw.Field(B_STRING_TYPE, "N0", 1).Value(std::string("Ann", 4));
  raw.Field(B_INT32_TYPE, "S0", 1).Value(std::string("\x96\0\0\0", 4));
  return raw;
}

// Unflattening from a buffer and from a stream agree, and failure leaves nothing behind.
void ExpectUnflatten(const std::string& bytes, status_t expected, const std::string& label) {
  for (int fromStream = 0; fromStream < 2; fromStream++) {
    // Starts with a code and a field of its own, so that a failure that leaves the old contents in
    // place is caught.
    BMessage m(77);
    m.AddInt32("stale", 1);
    // At 5 bytes per call even the 16-byte header takes at least four reads.
    ChunkedStream stream(bytes, 5);
    status_t status = fromStream ? m.Unflatten(&stream) : m.Unflatten(bytes.data(), bytes.size());
    EXPECT_EQ(status, expected) << label << (fromStream ? " (stream)" : " (buffer)");
    if (status != B_OK) {
      // After a failure the message is empty with a what of 0: neither the old contents nor a
      // half-read new one.
      EXPECT_TRUE(m.IsEmpty()) << label;
      EXPECT_EQ(m.what, 0u) << label;
    }
  }
}

TEST(Message, MalformedInputIsRefused) {
  RawMessage good = ScoreLike();
  std::string sealed = good.Sealed();
  std::string badCrc = sealed;
  // Changes one bit of the last value and leaves the stored checksum alone, so the two no longer
  // agree.
  badCrc.back() ^= 1;
  // The single value is written whatever count says, and sealing gives a right checksum, so only
  // the field itself can be the reason for a refusal.
  auto oneField = [](type_code type, const std::string& name, uint32 count,
                     const std::string& value) {
    RawMessage raw;
    raw.U32(0).U32(1).Field(type, name, count).Value(value);
    return raw.Sealed();
  };
  auto withFieldCount = [&good](uint32 count) {
    std::string body = good.Body();
    body.replace(4, 4, RawMessage().U32(count).Body());
    // Sealed anew after the change, since with the old checksum the count would never be looked
    // at.
    return RawMessage().Bytes(body).Sealed();
  };
  std::string nameTooLong(256, 'n');

  // The table mixes in well-formed entries, which show that the hand-written layout is accepted
  // when nothing is broken. A foreign magic or version is B_NOT_ALLOWED, damage is B_BAD_DATA.
  struct Case {
    const char* label;
    std::string bytes;
    status_t expected;
  } cases[] = {
      {"well formed", sealed, B_OK},
      {"empty", "", B_BAD_DATA},
      {"header only partly there", sealed.substr(0, 10), B_BAD_DATA},
      {"wrong magic", good.Sealed(0, "ZVMG"), B_NOT_ALLOWED},
      {"wrong version", good.Sealed(0, "ZVMF", 2), B_NOT_ALLOWED},
      {"length below the header", good.Sealed(23), B_BAD_DATA},
      {"length past the input", good.Sealed(uint32(sealed.size() + 1)), B_BAD_DATA},
      {"length past the cap", good.Sealed((1 << 20) + 1) + std::string(1 << 20, '\0'), B_BAD_DATA},
      {"bad checksum", badCrc, B_BAD_DATA},
      {"huge field count", withFieldCount(0xffffffff), B_BAD_DATA},
      {"field count above the fields", withFieldCount(3), B_BAD_DATA},
      {"field count below the fields", withFieldCount(1), B_BAD_DATA},
      {"bytes left after the last field", RawMessage(good).Bytes("x").Sealed(), B_BAD_DATA},
      {"type code 0", oneField(0, "a", 1, "x"), B_BAD_DATA},
      {"type code any", oneField(B_ANY_TYPE, "a", 1, "x"), B_BAD_DATA},
      {"empty name", oneField(kRawType, "", 1, "x"), B_BAD_DATA},
      {"name of 256 bytes", oneField(kRawType, nameTooLong, 1, "x"), B_BAD_DATA},
      {"name with a NUL", oneField(kRawType, std::string("a\0b", 3), 1, "x"), B_BAD_DATA},
      {"name length past the end",
       RawMessage().U32(0).U32(1).U32(kRawType).U32(200).Bytes("abcdefghijklm").Sealed(),
       B_BAD_DATA},
      {"no values", oneField(kRawType, "a", 0, "x"), B_BAD_DATA},
      {"huge value count", oneField(kRawType, "a", 0xffffffff, "x"), B_BAD_DATA},
      {"value count above the values", oneField(kRawType, "a", 2, "x"), B_BAD_DATA},
      {"value length past the end",
       RawMessage().U32(0).U32(1).Field(kRawType, "a", 1).U32(9).Bytes("abc").Sealed(), B_BAD_DATA},
      {"huge value length",
       RawMessage().U32(0).U32(1).Field(kRawType, "a", 1).U32(0xffffffff).Bytes("abc").Sealed(),
       B_BAD_DATA},
      {"string without its NUL", oneField(B_STRING_TYPE, "a", 1, "abc"), B_BAD_DATA},
      {"string of no bytes", oneField(B_STRING_TYPE, "a", 1, ""), B_BAD_DATA},
      {"string with its NUL", oneField(B_STRING_TYPE, "a", 1, std::string("abc", 4)), B_OK},
      {"int32 of 3 bytes", oneField(B_INT32_TYPE, "a", 1, "abc"), B_BAD_DATA},
      {"rect of 12 bytes", oneField(B_RECT_TYPE, "a", 1, std::string(12, '\0')), B_BAD_DATA},
      {"same name twice",
       [] {
         RawMessage r;
         r.U32(0).U32(2);
         // A second value belongs under the first field's count. A repeated name would leave
         // lookups by name ambiguous.
         r.Field(kRawType, "a", 1).Value("x").Field(kRawType, "a", 1).Value("y");
         return r.Sealed();
       }(),
       B_BAD_DATA},
  };
  for (const Case& c : cases) ExpectUnflatten(c.bytes, c.expected, c.label);
}

TEST(Message, EveryTruncationIsRefused) {
  std::string bytes = Flattened(EveryType());
  // Runs from no bytes to all but the last. Cuts inside the header count as bad data too, not as a
  // wrong magic.
  for (size_t length = 0; length < bytes.size(); length++)
    ExpectUnflatten(bytes.substr(0, length), B_BAD_DATA, "cut at " + std::to_string(length));
}

TEST(Message, BytesBehindTheMessageAreIgnored) {
  BMessage original = EveryType();
  // These bytes lie beyond the length in the header. Extra bytes inside that length are refused,
  // as the malformed cases show.
  std::string bytes = Flattened(original) + "old tail of a longer save";
  BMessage back;
  ASSERT_EQ(back.Unflatten(bytes.data(), bytes.size()), B_OK);
  ExpectSameMessage(original, back);
}

}  // namespace
