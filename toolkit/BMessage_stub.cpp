// Temporary: enough of BMessage for the loopers until the real one is in the tree.
#include <cstring>

#include "toolkit/BMessage.h"

// Stores a message as a list of named fields, each with one type code and its values as raw bytes
// in the order added. The typed Add methods copy their argument in through AddValue, and the typed
// Find methods read it back through FindValue; both search the list by name. Copying a message
// clones its fields, so the two share no storage.
struct BMessage::Field {
  std::string name;
  type_code type;
  std::vector<std::vector<char>> values;
};

BMessage::BMessage() = default;
BMessage::BMessage(uint32 w) : what(w) {}
BMessage::BMessage(const BMessage& other) { *this = other; }
BMessage& BMessage::operator=(const BMessage& other) {
  // Without this check, clear() would empty the very list about to be copied.
  if (this == &other) return *this;
  what = other.what;
  fFields.clear();
  for (const auto& f : other.fFields) fFields.push_back(std::make_unique<Field>(*f));
  return *this;
}
BMessage::~BMessage() = default;

const BMessage::Field* BMessage::FindField(const char* name) const {
  for (const auto& f : fFields)
    if (f->name == name) return f.get();
  return nullptr;
}
BMessage::Field* BMessage::FindField(const char* name) {
  for (auto& f : fFields)
    if (f->name == name) return f.get();
  return nullptr;
}

status_t BMessage::AddValue(const char* name, type_code type, const void* data, size_t size) {
  Field* f = FindField(name);
  if (!f) {
    fFields.push_back(std::make_unique<Field>(Field{name, type, {}}));
    f = fFields.back().get();
  } else if (f->type != type) {
    // A name keeps the type of its first value; a mismatch leaves the field unchanged.
    return B_BAD_TYPE;
  }
  const char* bytes = static_cast<const char*>(data);
  f->values.emplace_back(bytes, bytes + size);
  return B_OK;
}

status_t BMessage::FindValue(const char* name, type_code type, int32 index, const void** data,
                             size_t* size) const {
  const Field* f = FindField(name);
  if (!f) return B_NAME_NOT_FOUND;
  if (f->type != type) return B_BAD_TYPE;
  // The sign is tested before the cast, which would turn -1 into a huge index. With two values, 0
  // and 1 pass and 2 fails.
  if (index < 0 || size_t(index) >= f->values.size()) return B_BAD_INDEX;
  *data = f->values[size_t(index)].data();
  *size = f->values[size_t(index)].size();
  return B_OK;
}


status_t BMessage::AddInt32(const char* name, int32 v) { return AddValue(name, B_INT32_TYPE, &v, sizeof v); }
status_t BMessage::AddBool(const char* name, bool v) { return AddValue(name, B_BOOL_TYPE, &v, sizeof v); }
status_t BMessage::AddPoint(const char* name, BPoint v) { return AddValue(name, B_POINT_TYPE, &v, sizeof v); }
status_t BMessage::AddString(const char* name, const char* v) {
  // The terminator is stored too, so "abc" takes 4 bytes and FindString can hand out a C string; v
  // must not be null.
  return AddValue(name, B_STRING_TYPE, v, std::strlen(v) + 1);
}

status_t BMessage::FindInt32(const char* name, int32* v) const { return FindInt32(name, 0, v); }
status_t BMessage::FindInt32(const char* name, int32 index, int32* v) const {
  const void* d;
  size_t n;
  status_t s = FindValue(name, B_INT32_TYPE, index, &d, &n);
  if (s == B_OK) std::memcpy(v, d, sizeof *v);
  return s;
}
status_t BMessage::FindPoint(const char* name, BPoint* v) const {
  const void* d;
  size_t n;
  status_t s = FindValue(name, B_POINT_TYPE, 0, &d, &n);
  if (s == B_OK) std::memcpy(static_cast<void*>(v), d, sizeof *v);
  return s;
}
status_t BMessage::FindString(const char* name, const char** v) const {
  const void* d;
  size_t n;
  status_t s = FindValue(name, B_STRING_TYPE, 0, &d, &n);
  // Points into the message's own bytes, so it dangles once the message is assigned to or
  // destroyed.
  if (s == B_OK) *v = static_cast<const char*>(d);
  return s;
}
bool BMessage::HasField(const char* name) const { return FindField(name) != nullptr; }
bool BMessage::IsEmpty() const { return fFields.empty(); }
