// Fuzzes BMessage::Unflatten: any bytes are refused cleanly or give a message that flattens
// back to exactly the bytes it came from.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/fuzz/FuzzSupport.h"
#include "toolkit/support/BDataIO.h"
#include "toolkit/app/BMessage.h"

namespace {

// Hands out the input a few bytes at a time, so the stream reader's loop is exercised.
class SlowReader : public BDataIO {
public:
  SlowReader(const char* data, size_t size) : fData(data), fSize(size) {}
  ssize_t Read(void* buffer, size_t size) override {
    size_t n = std::min({size, fSize - fPosition, size_t(7)});
    memcpy(buffer, fData + fPosition, n);
    fPosition += n;
    return ssize_t(n);
  }
  ssize_t Write(const void*, size_t) override { return B_ERROR; }

private:
  const char* fData;
  size_t fSize;
  size_t fPosition = 0;
};

void Check(const char* data, size_t size) {
  BMessage message;
  status_t status = message.Unflatten(data, size);
  SlowReader reader(data, size);
  BMessage streamed;
  REQUIRE(streamed.Unflatten(&reader) == status);
  if (status != B_OK) {
    REQUIRE(status == B_BAD_DATA || status == B_NOT_ALLOWED);
    REQUIRE(message.IsEmpty() && message.what == 0);
    REQUIRE(streamed.IsEmpty() && streamed.what == 0);
    return;
  }
  // The form is canonical: what was accepted flattens to the bytes it was read from.
  std::vector<char> flat = message.Flatten();
  REQUIRE(!flat.empty() && flat.size() <= size);
  REQUIRE(memcmp(flat.data(), data, flat.size()) == 0);
  REQUIRE(streamed.Flatten() == flat);
  BMessage again;
  REQUIRE(again.Unflatten(flat.data(), flat.size()) == B_OK);
  REQUIRE(again.Flatten() == flat);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  Check(bytes, size);
  std::vector<char> resealed = fuzz::Resealed(bytes, size);
  Check(resealed.data(), resealed.size());
  return 0;
}
