// The program's diagnostic lines on standard output: a contract that tests and tools read back.
#include "views/TraceOutput.h"

#include <cstdarg>
#include <cstdio>

#include "toolkit/storage/StandardOutput.h"

namespace {

// Each line goes out whole, and the window's thread never waits for the reader.
void Line(const char* format, ...) {
  char line[64];
  va_list arguments;
  va_start(arguments, format);
  const int size = vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (size > 0) StandardOutput::Write(line, size_t(size) < sizeof line ? size_t(size) : sizeof line - 1);
}

}  // namespace

namespace TraceOutput {

void Press(int column, int row) { Line("Mouse Point %d, %d\n", column, row); }

void OutlinedCell(int column, int row, int x) { Line("%d,  %d,  %d\n", column, row, x); }

void RankTried(int32_t row) { Line("%d", int(row)); }

}  // namespace TraceOutput
