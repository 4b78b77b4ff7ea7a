// One message catalog in the .mo format, checked whole before a text is taken from it.
#include "toolkit/app/MoCatalog.h"

#include <cstring>
#include <utility>

#include "toolkit/support/Utf8.h"

namespace {

constexpr uint32 kMagic = 0x950412de;
// Magic, revision, count, the two tables' offsets, the hash table's size and offset.
constexpr size_t kHeaderBytes = 7 * 4;

}  // namespace

uint32 MoCatalog::Word(size_t offset) const {
  const auto* b = reinterpret_cast<const uint8*>(fBytes.data() + offset);
  return fBigEndian ? uint32(b[0]) << 24 | uint32(b[1]) << 16 | uint32(b[2]) << 8 | b[3]
                    : uint32(b[3]) << 24 | uint32(b[2]) << 16 | uint32(b[1]) << 8 | b[0];
}

const char* MoCatalog::String(size_t table, uint32 index) const {
  return fBytes.data() + Word(table + 8 * size_t(index) + 4);
}

bool MoCatalog::Load(std::string bytes, std::string* why) {
  MoCatalog loaded;
  loaded.fBytes = std::move(bytes);
  const std::string& data = loaded.fBytes;
  const uint64 size = data.size();
  auto refuse = [&](const char* what) {
    *why = what;
    *this = MoCatalog();
    return false;
  };
  auto inside = [size](uint64 at, uint64 length) { return at <= size && length <= size - at; };

  if (size < kHeaderBytes) return refuse("it is cut short");
  if (loaded.Word(0) != kMagic) {
    loaded.fBigEndian = true;
    if (loaded.Word(0) != kMagic) return refuse("it is not a message catalog");
  }
  if (loaded.Word(4) != 0) return refuse("its revision is not 0");
  const uint32 count = loaded.Word(8);
  const uint32 originals = loaded.Word(12), translations = loaded.Word(16);
  const uint32 hashSize = loaded.Word(20), hashTable = loaded.Word(24);
  if (!inside(originals, 8 * uint64(count)) || !inside(translations, 8 * uint64(count)) ||
      (hashSize != 0 && !inside(hashTable, 4 * uint64(hashSize))))
    return refuse("its tables reach past its end");
  for (uint32 i = 0; i < count; i++) {
    for (const uint32 table : {originals, translations}) {
      const uint64 length = loaded.Word(table + 8 * size_t(i));
      const uint64 at = loaded.Word(table + 8 * size_t(i) + 4);
      if (!inside(at, length + 1)) return refuse("a text reaches past its end");
      if (data[at + length] != '\0') return refuse("a text does not end in a NUL");
      if (table == translations && !Utf8::IsWellFormed(data.data() + at, length))
        return refuse("a translation is not UTF-8");
    }
    if (i > 0 && std::strcmp(loaded.String(originals, i - 1), loaded.String(originals, i)) >= 0)
      return refuse("its texts are out of order");
  }
  loaded.fCount = count;
  loaded.fOriginals = originals;
  loaded.fTranslations = translations;
  *this = std::move(loaded);
  return true;
}

const char* MoCatalog::Find(const char* text) const {
  // The empty text's translation is the catalog's header, never shown.
  if (text[0] == '\0') return nullptr;
  uint32 low = 0, high = fCount;
  while (low < high) {
    const uint32 middle = low + (high - low) / 2;
    const int order = std::strcmp(text, OriginalAt(middle));
    if (order == 0) {
      const char* translation = TranslationAt(middle);
      return translation[0] != '\0' ? translation : nullptr;
    }
    if (order < 0) high = middle;
    else low = middle + 1;
  }
  return nullptr;
}
