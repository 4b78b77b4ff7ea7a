// The program's diagnostic lines on standard output: a contract that tests and tools read back.
#include "views/TraceOutput.h"

#include <cstdio>

namespace TraceOutput {

void Press(int column, int row) { printf("Mouse Point %d, %d\n", column, row); }

void OutlinedCell(int column, int row, int x) { printf("%d,  %d,  %d\n", column, row, x); }

void RankTried(int32_t row) { printf("%d", int(row)); }

}  // namespace TraceOutput
