// Fuzzes MoCatalog::Load: any bytes are refused with a reason, or give a catalog whose every
// text lies inside it, ends there, and is found again by the lookup.
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/fuzz/FuzzSupport.h"
#include "toolkit/app/MoCatalog.h"
#include "toolkit/support/Utf8.h"

namespace {

void Check(std::string bytes) {
  const std::string copy = bytes;
  MoCatalog catalog;
  std::string why;
  if (!catalog.Load(std::move(bytes), &why)) {
    REQUIRE(!why.empty());
    REQUIRE(catalog.Entries() == 0);
    REQUIRE(catalog.Find("Save") == nullptr);
    return;
  }
  for (uint32 i = 0; i < catalog.Entries(); i++) {
    const char* original = catalog.OriginalAt(i);
    const char* translation = catalog.TranslationAt(i);
    REQUIRE(Utf8::IsWellFormed(translation, std::strlen(translation)));
    if (i > 0) REQUIRE(std::strcmp(catalog.OriginalAt(i - 1), original) < 0);
    const char* found = catalog.Find(original);
    if (original[0] == '\0' || translation[0] == '\0') REQUIRE(found == nullptr);
    else REQUIRE(found == translation);
  }
  // Texts it does not hold: the input's own bytes, as far as its first NUL, and the game's.
  for (const char* text : {copy.c_str(), "Save", "", "\xff"}) {
    if (const char* found = catalog.Find(text)) REQUIRE(found[0] != '\0');
  }
}

// The input with the magic of a catalog in the byte order its first bit picks, so that
// mutations reach the tables instead of stopping at the first word.
std::string WithMagic(const char* data, size_t size) {
  std::string bytes(data, size);
  if (size >= 4) {
    const bool bigEndian = (uint8(data[0]) & 1) != 0;
    std::memcpy(&bytes[0], bigEndian ? "\x95\x04\x12\xde" : "\xde\x12\x04\x95", 4);
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  Check(std::string(bytes, size));
  Check(WithMagic(bytes, size));
  return 0;
}
