// BMessage: typed fields in insertion order, and their flattened form.
//
// The flattened form. Every integer is a little-endian uint32.
//
//   offset  size  content
//   0       4     magic, the bytes "ZVMF"
//   4       4     format version, 1
//   8       4     total length of the message in bytes, this header included
//   12      4     CRC-32 of the bytes from offset 16 up to the total length
//   16      4     what
//   20      4     field count
//   24            the fields in insertion order, each:
//                   4  type code
//                   4  name length n, 1 to 255
//                   n  the name, without NUL and containing none
//                   4  value count, at least 1
//                   then for each value: 4 bytes of length m, then the m bytes of the value
//
// Values of fixed-size types hold their little-endian form: int32 and float 4 bytes (floats as
// their IEEE bits), int64 8, bool and int8 1, a point its x and y as floats, a rect its left,
// top, right and bottom as floats. A string holds its bytes and its NUL, which must be the
// value's last byte. Any other type code holds raw bytes. Names are unique within a message,
// and the whole message is at most 1 MiB.
//
// Bytes after the total length do not belong to the message and are never read: a file
// rewritten in place with a shorter message keeps the old tail behind it.
#include "toolkit/app/BMessage.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "toolkit/support/BDataIO.h"
#include "toolkit/support/BString.h"
#include "toolkit/support/Crc32.h"

struct BMessage::Field {
  std::string name;
  type_code type;
  std::vector<std::string> values;  // bytes in host order; no alignment is promised
};

namespace {

constexpr char kMagic[4] = {'Z', 'V', 'M', 'F'};
constexpr uint32 kFormatVersion = 1;
constexpr size_t kHeaderSize = 24;
constexpr size_t kChecksumStart = 16;
constexpr size_t kMaxFlattenedSize = size_t(1) << 20;
constexpr size_t kMaxNameLength = 255;
// Type, name length, a one-byte name, value count, one value length.
constexpr size_t kMinFieldSize = 4 + 4 + 1 + 4 + 4;

size_t FixedSize(type_code type) {
  switch (type) {
    case B_BOOL_TYPE:
    case B_INT8_TYPE: return 1;
    case B_INT32_TYPE:
    case B_FLOAT_TYPE: return 4;
    case B_INT64_TYPE:
    case B_POINT_TYPE: return 8;
    case B_RECT_TYPE: return 16;
    default: return 0;
  }
}

// The width of the numbers a value is made of, which byte order applies to; 0 for bytes.
[[maybe_unused]] size_t WordSize(type_code type) {
  switch (type) {
    case B_INT32_TYPE:
    case B_FLOAT_TYPE:
    case B_POINT_TYPE:
    case B_RECT_TYPE: return 4;
    case B_INT64_TYPE: return 8;
    default: return 0;
  }
}

// Between host order and the flattened little-endian order; the same both ways.
void CopyValue(char* to, const char* from, size_t size, type_code type) {
  memcpy(to, from, size);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  size_t word = WordSize(type);
  for (size_t i = 0; word > 1 && i + word <= size; i += word) std::reverse(to + i, to + i + word);
#else
  (void)type;
#endif
}

bool ValidName(const char* name) {
  if (name == nullptr) return false;
  size_t length = strnlen(name, kMaxNameLength + 1);
  return length >= 1 && length <= kMaxNameLength;
}

bool ValidType(type_code type) { return type != 0 && type != B_ANY_TYPE; }

bool ValidValue(type_code type, const char* data, size_t size) {
  if (size > kMaxFlattenedSize) return false;
  size_t fixed = FixedSize(type);
  if (fixed != 0) return size == fixed;
  if (type == B_STRING_TYPE) return size >= 1 && data[size - 1] == '\0';
  return true;
}

void PutUint32(char* out, uint32 value) {
  for (int i = 0; i < 4; i++) out[i] = char(uint8(value >> (8 * i)));
}

uint32 GetUint32(const char* in) {
  uint32 value = 0;
  for (int i = 0; i < 4; i++) value |= uint32(uint8(in[i])) << (8 * i);
  return value;
}

// Reads forward through a byte range and refuses to step past its end.
class Reader {
public:
  Reader(const char* data, size_t size) : fData(data), fSize(size) {}

  size_t Remaining() const { return fSize - fPosition; }
  bool Uint32(uint32* value) {
    const char* bytes;
    if (!Bytes(4, &bytes)) return false;
    *value = GetUint32(bytes);
    return true;
  }
  bool Bytes(size_t size, const char** bytes) {
    if (size > Remaining()) return false;
    *bytes = fData + fPosition;
    fPosition += size;
    return true;
  }

private:
  const char* fData;
  size_t fSize;
  size_t fPosition = 0;
};

// Checks the fixed header and returns the message's total length in `total`.
status_t CheckHeader(const char* header, size_t size, size_t* total) {
  if (size < kHeaderSize) return B_BAD_DATA;
  if (memcmp(header, kMagic, sizeof kMagic) != 0 || GetUint32(header + 4) != kFormatVersion)
    return B_NOT_ALLOWED;
  *total = GetUint32(header + 8);
  if (*total < kHeaderSize || *total > kMaxFlattenedSize) return B_BAD_DATA;
  return B_OK;
}

}  // namespace

BMessage::BMessage() = default;

BMessage::BMessage(uint32 what) : what(what) {}

BMessage::BMessage(const BMessage& other) : what(other.what) {
  fFields.reserve(other.fFields.size());
  for (const auto& field : other.fFields) fFields.push_back(std::make_unique<Field>(*field));
}

BMessage& BMessage::operator=(const BMessage& other) {
  if (this != &other) {
    BMessage copy(other);
    what = copy.what;
    fFields.swap(copy.fFields);
  }
  return *this;
}

BMessage::~BMessage() = default;

const BMessage::Field* BMessage::FindField(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const auto& field : fFields) {
    if (field->name == name) return field.get();
  }
  return nullptr;
}

BMessage::Field* BMessage::FindField(const char* name) {
  return const_cast<Field*>(static_cast<const BMessage*>(this)->FindField(name));
}

status_t BMessage::AddValue(const char* name, type_code type, const void* data, size_t size) {
  if (!ValidType(type)) return B_BAD_TYPE;
  if (!ValidName(name) || (data == nullptr && size > 0) ||
      !ValidValue(type, static_cast<const char*>(data), size))
    return B_BAD_VALUE;
  Field* field = FindField(name);
  if (field == nullptr) {
    fFields.push_back(std::make_unique<Field>(Field{name, type, {}}));
    field = fFields.back().get();
  } else if (field->type != type) {
    return B_BAD_TYPE;
  }
  field->values.push_back(size > 0 ? std::string(static_cast<const char*>(data), size)
                                   : std::string());
  return B_OK;
}

status_t BMessage::AddInt32(const char* name, int32 value) {
  return AddValue(name, B_INT32_TYPE, &value, sizeof value);
}

status_t BMessage::AddInt64(const char* name, int64 value) {
  return AddValue(name, B_INT64_TYPE, &value, sizeof value);
}

status_t BMessage::AddBool(const char* name, bool value) {
  uint8 byte = value ? 1 : 0;
  return AddValue(name, B_BOOL_TYPE, &byte, 1);
}

status_t BMessage::AddFloat(const char* name, float value) {
  return AddValue(name, B_FLOAT_TYPE, &value, sizeof value);
}

status_t BMessage::AddString(const char* name, const char* value) {
  if (value == nullptr) return B_BAD_VALUE;
  return AddValue(name, B_STRING_TYPE, value, strlen(value) + 1);
}

status_t BMessage::AddString(const char* name, const BString& value) {
  return AddString(name, value.String());
}

status_t BMessage::AddPoint(const char* name, BPoint value) {
  float xy[2] = {value.x, value.y};
  return AddValue(name, B_POINT_TYPE, xy, sizeof xy);
}

status_t BMessage::AddRect(const char* name, BRect value) {
  float edges[4] = {value.left, value.top, value.right, value.bottom};
  return AddValue(name, B_RECT_TYPE, edges, sizeof edges);
}

status_t BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes) {
  if (numBytes < 0) return B_BAD_VALUE;
  return AddValue(name, type, data, size_t(numBytes));
}

status_t BMessage::FindValue(const char* name, type_code type, int32 index, const void** data,
                             size_t* size) const {
  if (name == nullptr) return B_BAD_VALUE;
  const Field* field = FindField(name);
  if (field == nullptr) return B_NAME_NOT_FOUND;
  if (type != B_ANY_TYPE && type != field->type) return B_BAD_TYPE;
  if (index < 0 || size_t(index) >= field->values.size()) return B_BAD_INDEX;
  *data = field->values[size_t(index)].data();
  *size = field->values[size_t(index)].size();
  return B_OK;
}

status_t BMessage::FindFixed(const char* name, type_code type, int32 index, void* out,
                             size_t size) const {
  if (out == nullptr) return B_BAD_VALUE;
  const void* data = nullptr;
  size_t found = 0;
  status_t status = FindValue(name, type, index, &data, &found);
  if (status == B_OK) memcpy(out, data, size);  // Add and Unflatten made the size right
  return status;
}

status_t BMessage::FindInt32(const char* name, int32* value) const {
  return FindFixed(name, B_INT32_TYPE, 0, value, sizeof(int32));
}

status_t BMessage::FindInt32(const char* name, int32 index, int32* value) const {
  return FindFixed(name, B_INT32_TYPE, index, value, sizeof(int32));
}

status_t BMessage::FindInt64(const char* name, int64* value) const {
  return FindFixed(name, B_INT64_TYPE, 0, value, sizeof(int64));
}

status_t BMessage::FindBool(const char* name, bool* value) const {
  uint8 byte;
  status_t status = value != nullptr ? FindFixed(name, B_BOOL_TYPE, 0, &byte, 1) : B_BAD_VALUE;
  if (status == B_OK) *value = byte != 0;
  return status;
}

status_t BMessage::FindFloat(const char* name, float* value) const {
  return FindFixed(name, B_FLOAT_TYPE, 0, value, sizeof(float));
}

status_t BMessage::FindString(const char* name, const char** value) const {
  return FindString(name, 0, value);
}

status_t BMessage::FindString(const char* name, int32 index, const char** value) const {
  if (value == nullptr) return B_BAD_VALUE;
  const void* data = nullptr;
  size_t size = 0;
  status_t status = FindValue(name, B_STRING_TYPE, index, &data, &size);
  if (status == B_OK) *value = static_cast<const char*>(data);
  return status;
}

status_t BMessage::FindString(const char* name, BString* value) const {
  if (value == nullptr) return B_BAD_VALUE;
  const char* text = nullptr;
  status_t status = FindString(name, 0, &text);
  if (status == B_OK) value->SetTo(text);
  return status;
}

status_t BMessage::FindPoint(const char* name, BPoint* value) const {
  float xy[2];
  status_t status =
      value != nullptr ? FindFixed(name, B_POINT_TYPE, 0, xy, sizeof xy) : B_BAD_VALUE;
  if (status == B_OK) *value = BPoint(xy[0], xy[1]);
  return status;
}

status_t BMessage::FindRect(const char* name, BRect* value) const {
  float edges[4];
  status_t status =
      value != nullptr ? FindFixed(name, B_RECT_TYPE, 0, edges, sizeof edges) : B_BAD_VALUE;
  if (status == B_OK) *value = BRect(edges[0], edges[1], edges[2], edges[3]);
  return status;
}

status_t BMessage::FindData(const char* name, type_code type, const void** data,
                            ssize_t* numBytes) const {
  return FindData(name, type, 0, data, numBytes);
}

status_t BMessage::FindData(const char* name, type_code type, int32 index, const void** data,
                            ssize_t* numBytes) const {
  if (data == nullptr || numBytes == nullptr) return B_BAD_VALUE;
  const void* found = nullptr;
  size_t size = 0;
  status_t status = FindValue(name, type, index, &found, &size);
  if (status == B_OK) {
    *data = found;
    *numBytes = ssize_t(size);
  }
  return status;
}

int32 BMessage::CountNames(type_code type) const {
  if (type == 0 || type == B_ANY_TYPE) return int32(fFields.size());
  int32 count = 0;
  for (const auto& field : fFields) count += field->type == type ? 1 : 0;
  return count;
}

status_t BMessage::GetInfo(int32 index, const char** name, type_code* type, int32* count) const {
  if (index < 0 || size_t(index) >= fFields.size()) return B_BAD_INDEX;
  const Field& field = *fFields[size_t(index)];
  if (name != nullptr) *name = field.name.c_str();
  if (type != nullptr) *type = field.type;
  if (count != nullptr) *count = int32(field.values.size());
  return B_OK;
}

status_t BMessage::GetInfo(const char* name, type_code* type, int32* count) const {
  if (name == nullptr) return B_BAD_VALUE;
  const Field* field = FindField(name);
  if (field == nullptr) return B_NAME_NOT_FOUND;
  if (type != nullptr) *type = field->type;
  if (count != nullptr) *count = int32(field->values.size());
  return B_OK;
}

bool BMessage::HasField(const char* name) const { return FindField(name) != nullptr; }

bool BMessage::IsEmpty() const { return fFields.empty(); }

void BMessage::MakeEmpty() { fFields.clear(); }

status_t BMessage::RemoveName(const char* name) {
  if (name == nullptr) return B_BAD_VALUE;
  for (auto it = fFields.begin(); it != fFields.end(); ++it) {
    if ((*it)->name == name) {
      fFields.erase(it);
      return B_OK;
    }
  }
  return B_NAME_NOT_FOUND;
}

ssize_t BMessage::FlattenedSize() const {
  size_t size = kHeaderSize;
  for (const auto& field : fFields) {
    size += 4 + 4 + field->name.size() + 4;
    for (const auto& value : field->values) size += 4 + value.size();
  }
  return ssize_t(size);
}

status_t BMessage::Flatten(char* buffer, ssize_t size) const {
  ssize_t needed = FlattenedSize();
  if (needed > ssize_t(kMaxFlattenedSize) || buffer == nullptr || size < needed) return B_BAD_VALUE;

  char* out = buffer;
  memcpy(out, kMagic, sizeof kMagic);
  PutUint32(out + 4, kFormatVersion);
  PutUint32(out + 8, uint32(needed));
  PutUint32(out + 16, what);
  PutUint32(out + 20, uint32(fFields.size()));
  out += kHeaderSize;
  for (const auto& field : fFields) {
    PutUint32(out, field->type);
    PutUint32(out + 4, uint32(field->name.size()));
    memcpy(out + 8, field->name.data(), field->name.size());
    out += 8 + field->name.size();
    PutUint32(out, uint32(field->values.size()));
    out += 4;
    for (const auto& value : field->values) {
      PutUint32(out, uint32(value.size()));
      CopyValue(out + 4, value.data(), value.size(), field->type);
      out += 4 + value.size();
    }
  }
  PutUint32(buffer + 12, Crc32(buffer + kChecksumStart, size_t(needed) - kChecksumStart));
  return B_OK;
}

std::vector<char> BMessage::Flatten() const {
  ssize_t size = FlattenedSize();
  if (size > ssize_t(kMaxFlattenedSize)) return {};
  std::vector<char> bytes(static_cast<size_t>(size));
  Flatten(bytes.data(), size);
  return bytes;
}

status_t BMessage::Flatten(BDataIO* stream, ssize_t* size) const {
  if (size != nullptr) *size = 0;
  std::vector<char> bytes = Flatten();
  if (stream == nullptr || bytes.empty()) return B_BAD_VALUE;
  size_t written = 0;
  status_t status = stream->WriteExactly(bytes.data(), bytes.size(), &written);
  if (size != nullptr) *size = ssize_t(written);
  return status;
}

status_t BMessage::Unflatten(const char* buffer, size_t size) {
  MakeEmpty();
  what = 0;
  if (buffer == nullptr) return size == 0 ? B_BAD_DATA : B_BAD_VALUE;
  size_t total = 0;
  status_t status = CheckHeader(buffer, size, &total);
  if (status != B_OK) return status;
  if (total > size ||
      GetUint32(buffer + 12) != Crc32(buffer + kChecksumStart, total - kChecksumStart))
    return B_BAD_DATA;

  Reader reader(buffer + kHeaderSize, total - kHeaderSize);
  uint32 fieldCount = GetUint32(buffer + 20);
  if (fieldCount > reader.Remaining() / kMinFieldSize)  // bounded before reserving
    return B_BAD_DATA;
  std::vector<std::unique_ptr<Field>> fields;
  fields.reserve(fieldCount);
  // Views into `buffer`, which outlives the loop.
  std::unordered_set<std::string_view> names;
  for (uint32 i = 0; i < fieldCount; i++) {
    uint32 type, nameLength, valueCount;
    const char* name;
    if (!reader.Uint32(&type) || !ValidType(type)) return B_BAD_DATA;
    if (!reader.Uint32(&nameLength) || nameLength < 1 || nameLength > kMaxNameLength ||
        !reader.Bytes(nameLength, &name) || memchr(name, '\0', nameLength) != nullptr)
      return B_BAD_DATA;
    if (!names.insert(std::string_view(name, nameLength)).second)
      return B_BAD_DATA;  // a second field of that name
    // Every value takes at least its 4-byte length: that bounds the count before reserving.
    if (!reader.Uint32(&valueCount) || valueCount < 1 || valueCount > reader.Remaining() / 4)
      return B_BAD_DATA;

    auto field = std::make_unique<Field>(Field{std::string(name, nameLength), type, {}});
    field->values.reserve(valueCount);
    for (uint32 v = 0; v < valueCount; v++) {
      uint32 length;
      const char* bytes;
      if (!reader.Uint32(&length) || !reader.Bytes(length, &bytes) ||
          !ValidValue(type, bytes, length))
        return B_BAD_DATA;
      std::string value(length, '\0');
      CopyValue(&value[0], bytes, length, type);
      field->values.push_back(std::move(value));
    }
    fields.push_back(std::move(field));
  }
  if (reader.Remaining() != 0) return B_BAD_DATA;

  what = GetUint32(buffer + 16);
  fFields.swap(fields);
  return B_OK;
}

status_t BMessage::Unflatten(BDataIO* stream) {
  MakeEmpty();
  what = 0;
  if (stream == nullptr) return B_BAD_VALUE;
  std::vector<char> bytes(kHeaderSize);
  status_t status = stream->ReadExactly(bytes.data(), kHeaderSize);
  size_t total = 0;
  if (status == B_OK) status = CheckHeader(bytes.data(), kHeaderSize, &total);
  if (status == B_OK) {
    bytes.resize(total);
    status = stream->ReadExactly(bytes.data() + kHeaderSize, total - kHeaderSize);
  }
  if (status == B_PARTIAL_READ) return B_BAD_DATA;
  if (status != B_OK) return status;
  return Unflatten(bytes.data(), bytes.size());
}
