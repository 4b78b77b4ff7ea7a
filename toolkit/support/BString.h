// A growable byte string that always reads as a NUL-terminated C string.
#pragma once

#include <string>

#include "toolkit/support/SupportDefs.h"

class BString {
public:
  BString() = default;
  BString(const char* text);  // implicit: text may stand wherever a BString is taken
  BString(const char* text, int32 maxLength);
  BString(const BString& other) = default;
  BString& operator=(const BString& other) = default;
  BString& operator=(const char* text);

  // A null text reads as the empty string everywhere.
  BString& SetTo(const char* text);
  BString& SetTo(const char* text, int32 maxLength);
  BString& SetTo(const BString& other);

  const char* String() const { return fText.c_str(); }
  int32 Length() const { return int32(fText.size()); }
  bool IsEmpty() const { return fText.empty(); }
  // Keeps the first `newLength` bytes; a longer length changes nothing.
  BString& Truncate(int32 newLength);

  BString& Append(const char* text, int32 maxLength);
  BString& operator+=(const char* text);
  BString& operator+=(const BString& other);
  BString& operator+=(char c);

  // Numbers are appended in plain decimal, floats with two decimals.
  BString& operator<<(const char* text) { return *this += text; }
  BString& operator<<(const BString& other) { return *this += other; }
  BString& operator<<(char c) { return *this += c; }
  BString& operator<<(int32 value);
  BString& operator<<(uint32 value);
  BString& operator<<(int64 value);
  BString& operator<<(uint64 value);
  BString& operator<<(float value);

  // Byte-wise comparisons, as strcmp.
  int Compare(const char* text) const;
  int Compare(const BString& other) const { return Compare(other.String()); }
  bool operator==(const char* text) const { return Compare(text) == 0; }
  bool operator!=(const char* text) const { return Compare(text) != 0; }
  bool operator<(const char* text) const { return Compare(text) < 0; }
  bool operator>(const char* text) const { return Compare(text) > 0; }
  bool operator==(const BString& other) const { return fText == other.fText; }
  bool operator!=(const BString& other) const { return fText != other.fText; }
  bool operator<(const BString& other) const { return Compare(other) < 0; }
  bool operator>(const BString& other) const { return Compare(other) > 0; }

private:
  std::string fText;
};

inline bool operator==(const char* text, const BString& string) { return string == text; }
inline bool operator!=(const char* text, const BString& string) { return string != text; }
