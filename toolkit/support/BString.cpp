// BString: assignment, appending and the decimal formatting of numbers.
#include "toolkit/support/BString.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// Bytes of `text` up to its NUL or `maxLength`, whichever comes first.
size_t BoundedLength(const char* text, int32 maxLength) {
  // A negative length must stop here, as the cast to size_t would turn it into a huge one.
  if (text == nullptr || maxLength <= 0) return 0;
  // The search ends at maxLength, so text needs no NUL within that range: "abcdef" with 3 gives 3,
  // "ab" with 5 gives 2.
  const void* nul = memchr(text, '\0', size_t(maxLength));
  return nul != nullptr ? size_t(static_cast<const char*>(nul) - text) : size_t(maxLength);
}

}  // namespace

BString::BString(const char* text) { SetTo(text); }

BString::BString(const char* text, int32 maxLength) { SetTo(text, maxLength); }

BString& BString::operator=(const char* text) { return SetTo(text); }

BString& BString::SetTo(const char* text) {
  // Assigning from our own buffer must survive the assignment.
  std::string copy = text != nullptr ? std::string(text) : std::string();
  fText.swap(copy);
  return *this;
}

BString& BString::SetTo(const char* text, int32 maxLength) {
  // A null text has bounded length 0, so the "" in its place is only there to give a valid
  // pointer.
  std::string copy(text != nullptr ? text : "", BoundedLength(text, maxLength));
  fText.swap(copy);
  return *this;
}

BString& BString::SetTo(const BString& other) {
  fText = other.fText;
  return *this;
}

BString& BString::Truncate(int32 newLength) {
  if (newLength < 0) newLength = 0;
  // The size test matters because resize with a larger length would pad the text with NUL bytes.
  if (size_t(newLength) < fText.size()) fText.resize(size_t(newLength));
  return *this;
}

BString& BString::Append(const char* text, int32 maxLength) {
  fText.append(text != nullptr ? text : "", BoundedLength(text, maxLength));
  return *this;
}

BString& BString::operator+=(const char* text) {
  if (text != nullptr) fText.append(text);
  return *this;
}

BString& BString::operator+=(const BString& other) {
  fText.append(other.fText);
  return *this;
}

BString& BString::operator+=(char c) {
  fText.push_back(c);
  return *this;
}

// Widening keeps every int32 value, so one formatter serves both signed sizes.
BString& BString::operator<<(int32 value) { return *this << int64(value); }

BString& BString::operator<<(uint32 value) { return *this << uint64(value); }

BString& BString::operator<<(int64 value) {
  // The longest value, -9223372036854775808, takes 20 characters and a NUL.
  char buffer[24];
  snprintf(buffer, sizeof buffer, "%" PRId64, value);
  return *this += buffer;
}

BString& BString::operator<<(uint64 value) {
  char buffer[24];
  snprintf(buffer, sizeof buffer, "%" PRIu64, value);
  return *this += buffer;
}

BString& BString::operator<<(float value) {
  // Enough room for the widest float in fixed notation.
  char buffer[64];
  // Rounds to two decimals, so 1.5 is appended as "1.50".
  snprintf(buffer, sizeof buffer, "%.2f", double(value));
  return *this += buffer;
}

int BString::Compare(const char* text) const {
  // strcmp stops at the first NUL. Bytes after a NUL added with += are ignored here, while ==
  // between two BStrings compares the whole text.
  return strcmp(String(), text != nullptr ? text : "");
}
