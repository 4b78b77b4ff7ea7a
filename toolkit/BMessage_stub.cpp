// Temporary stand-in for the message class until the real one is merged; delete then.
#include <cstring>

#include "toolkit/BMessage.h"

struct BMessage::Field {
  std::string name;
  type_code type;
  std::vector<std::vector<char>> values;
};

BMessage::BMessage() = default;
BMessage::BMessage(uint32 w) : what(w) {}
BMessage::BMessage(const BMessage& other) { *this = other; }
BMessage& BMessage::operator=(const BMessage& other) {
  if (this == &other) return *this;
  what = other.what;
  fFields.clear();
  for (auto& f : other.fFields) fFields.push_back(std::make_unique<Field>(*f));
  return *this;
}
BMessage::~BMessage() = default;

const BMessage::Field* BMessage::FindField(const char* name) const {
  for (auto& f : fFields)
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
  if (f == nullptr) {
    fFields.push_back(std::make_unique<Field>(Field{name, type, {}}));
    f = fFields.back().get();
  } else if (f->type != type) {
    return B_BAD_TYPE;
  }
  const char* bytes = static_cast<const char*>(data);
  f->values.emplace_back(bytes, bytes + size);
  return B_OK;
}

status_t BMessage::FindValue(const char* name, type_code type, int32 index, const void** data,
                             size_t* size) const {
  const Field* f = FindField(name);
  if (f == nullptr) return B_NAME_NOT_FOUND;
  if (f->type != type) return B_BAD_TYPE;
  if (index < 0 || size_t(index) >= f->values.size()) return B_BAD_INDEX;
  *data = f->values[index].data();
  *size = f->values[index].size();
  return B_OK;
}

status_t BMessage::AddInt32(const char* name, int32 value) {
  return AddValue(name, B_INT32_TYPE, &value, sizeof value);
}
status_t BMessage::AddString(const char* name, const char* value) {
  return AddValue(name, B_STRING_TYPE, value, strlen(value) + 1);
}
status_t BMessage::AddPoint(const char* name, BPoint value) {
  return AddValue(name, B_POINT_TYPE, &value, sizeof value);
}
status_t BMessage::FindInt32(const char* name, int32* value) const {
  const void* data;
  size_t size;
  status_t status = FindValue(name, B_INT32_TYPE, 0, &data, &size);
  if (status == B_OK) memcpy(value, data, sizeof *value);
  return status;
}
status_t BMessage::FindString(const char* name, const char** value) const {
  const void* data;
  size_t size;
  status_t status = FindValue(name, B_STRING_TYPE, 0, &data, &size);
  if (status == B_OK) *value = static_cast<const char*>(data);
  return status;
}
status_t BMessage::FindPoint(const char* name, BPoint* value) const {
  const void* data;
  size_t size;
  status_t status = FindValue(name, B_POINT_TYPE, 0, &data, &size);
  if (status == B_OK) memcpy(value, data, sizeof *value);
  return status;
}
bool BMessage::HasField(const char* name) const { return FindField(name) != nullptr; }
