// Table-driven CRC-32.
#include "toolkit/support/Crc32.h"

#include <array>

namespace {

// Computes CRC-32 a byte at a time from a 256-entry table built at compile time.
constexpr std::array<uint32, 256> MakeTable() {
  std::array<uint32, 256> table{};
  for (uint32 i = 0; i < 256; i++) {
    uint32 c = i;
    for (int bit = 0; bit < 8; bit++) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32, 256> kTable = MakeTable();

}  // namespace

uint32 Crc32(const void* data, size_t size, uint32 crc) {
  const auto* bytes = static_cast<const uint8*>(data);
  // Undoes the inversion that ended the previous call, so chained blocks give the same result as
  // one pass.
  crc = ~crc;
  for (size_t i = 0; i < size; i++) crc = kTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}
