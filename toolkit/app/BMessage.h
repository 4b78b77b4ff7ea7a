// A message: a command code and named, typed fields; flattens to bytes and back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/support/BPoint.h"
#include "toolkit/support/BRect.h"
#include "toolkit/support/SupportDefs.h"

class BDataIO;
class BString;

class BMessage {
public:
  uint32 what = 0;

  BMessage();
  explicit BMessage(uint32 what);
  BMessage(const BMessage& other);
  BMessage& operator=(const BMessage& other);
  virtual ~BMessage();

  // Adding appends a value to the field of that name, creating the field at the end of the
  // field order. Adding a value of another type to an existing field is B_BAD_TYPE.
  // Names are 1 to 255 bytes. AddData takes the exact size for the fixed-size types and a
  // terminating NUL as the last byte for B_STRING_TYPE; anything else is B_BAD_VALUE.
  status_t AddInt32(const char* name, int32 value);
  status_t AddInt64(const char* name, int64 value);
  status_t AddBool(const char* name, bool value);
  status_t AddFloat(const char* name, float value);
  status_t AddString(const char* name, const char* value);
  status_t AddString(const char* name, const BString& value);
  status_t AddPoint(const char* name, BPoint value);
  status_t AddRect(const char* name, BRect value);
  status_t AddData(const char* name, type_code type, const void* data, ssize_t numBytes);

  // Finding: B_NAME_NOT_FOUND when the field is missing, B_BAD_TYPE when it has another type,
  // B_BAD_INDEX past its last value. The output is left untouched on error.
  status_t FindInt32(const char* name, int32* value) const;
  status_t FindInt32(const char* name, int32 index, int32* value) const;
  status_t FindInt64(const char* name, int64* value) const;
  status_t FindBool(const char* name, bool* value) const;
  status_t FindFloat(const char* name, float* value) const;
  // The returned pointer lives as long as the message and its field are unchanged.
  status_t FindString(const char* name, const char** value) const;
  status_t FindString(const char* name, int32 index, const char** value) const;
  status_t FindString(const char* name, BString* value) const;
  status_t FindPoint(const char* name, BPoint* value) const;
  status_t FindRect(const char* name, BRect* value) const;
  // B_ANY_TYPE matches a field of any type. The bytes carry no particular alignment.
  status_t FindData(const char* name, type_code type, const void** data, ssize_t* numBytes) const;
  status_t FindData(const char* name, type_code type, int32 index, const void** data,
                    ssize_t* numBytes) const;

  // Fields in the order they were first added.
  int32 CountNames(type_code type = 0 /* any */) const;
  status_t GetInfo(int32 index, const char** name, type_code* type, int32* count) const;
  status_t GetInfo(const char* name, type_code* type, int32* count) const;
  bool HasField(const char* name) const;
  bool IsEmpty() const;
  void MakeEmpty();
  status_t RemoveName(const char* name);

  // The flattened form: see BMessage.cpp for its byte layout. A message flattens to at most
  // 1 MiB; a bigger one does not flatten (B_BAD_VALUE, or an empty vector).
  ssize_t FlattenedSize() const;
  status_t Flatten(char* buffer, ssize_t size) const;
  status_t Flatten(BDataIO* stream, ssize_t* size = nullptr) const;
  std::vector<char> Flatten() const;
  // Replaces this message by the one read. Never reads past `size` bytes, never trusts a
  // count or length, and leaves the message empty (what = 0) on any malformed input.
  status_t Unflatten(const char* buffer, size_t size);
  // Reads exactly one message from the stream's current position; bytes behind it are not read.
  status_t Unflatten(BDataIO* stream);

private:
  struct Field;
  std::vector<std::unique_ptr<Field>> fFields;
  const Field* FindField(const char* name) const;
  Field* FindField(const char* name);
  status_t AddValue(const char* name, type_code type, const void* data, size_t size);
  status_t FindValue(const char* name, type_code type, int32 index, const void** data,
                     size_t* size) const;
  // Copies out a value of a fixed-size type.
  status_t FindFixed(const char* name, type_code type, int32 index, void* out, size_t size) const;
};
