// Writes the fuzzer's seed messages into a directory: make_unflatten_corpus DIR.
#include <cstdio>
#include <string>

#include "toolkit/app/BMessage.h"

namespace {

// The close is written ahead of ok in the return, so the file is closed even after a short write.
// Closing also flushes what is still buffered, so a failure there counts as a failed write too.
bool Write(const std::string& path, const std::vector<char>& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && ok;
}

// The score file's message: board size, then ten names and scores.
BMessage ScoreTable() {
  BMessage m;
  m.AddInt32("BoardX", 25);
  m.AddInt32("BoardY", 12);
  for (int i = 0; i < 10; i++) {
    std::string digit = std::to_string(i);
    m.AddString(("N" + digit).c_str(), i == 0 ? "Ann" : "TileMaster");
    m.AddInt32(("S" + digit).c_str(), i == 0 ? 150 : 100);
  }
  return m;
}

BMessage EveryType() {
  BMessage m(ZvFourCC("SEED"));
  // Two values go in under one name, here and for "string" below, so the seed also holds fields
  // with more than one item.
  m.AddInt32("int32", -5);
  m.AddInt32("int32", 7);
  m.AddInt64("int64", 1LL << 40);
  m.AddBool("bool", true);
  m.AddFloat("float", 0.25f);
  m.AddString("string", "");
  m.AddString("string", "two");
  m.AddPoint("point", BPoint(1, 2));
  m.AddRect("rect", BRect(0, 0, 599, 287));
  // The length is passed separately because the data begins with a NUL byte, where a C string
  // would already end.
  m.AddData("raw", ZvFourCC("RAWD"), "\x00\x01\x02", 3);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1];
  std::vector<char> withTail = ScoreTable().Flatten();
  // These 26 bytes follow a complete message and are no part of it, as when a shorter save leaves
  // an older one's end behind.
  for (char c : std::string("old bytes of a longer save")) withTail.push_back(c);
  // The chain stops at the first file that fails, so the later seeds are not attempted.
  bool ok = Write(dir + "/empty.msg", BMessage(ZvFourCC("NEWG")).Flatten()) &&
            Write(dir + "/score_table.msg", ScoreTable().Flatten()) &&
            Write(dir + "/score_table_with_tail.msg", withTail) &&
            Write(dir + "/every_type.msg", EveryType().Flatten());
  if (!ok) perror(dir.c_str());
  return ok ? 0 : 1;
}
