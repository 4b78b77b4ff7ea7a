// The program's diagnostic lines on standard output: a contract that tests and tools read back.
#pragma once

#include <cstdint>

// Not debugging output: the end-to-end runs, the soak and the harness tests check these lines
// exactly (tests/app/TraceLines.h), and nothing else may write to standard output. Change
// their text only together with those readers. They go out through StandardOutput, whole and
// in order, and never make the window's thread wait for a reader that does not read.
namespace TraceOutput {

// "Mouse Point c, r": the cell of a press on the board.
void Press(int column, int row);
// "c,  r,  x": an outlined cell on a repaint, x being the column's right edge in pixels.
void OutlinedCell(int column, int row, int x);
// The row index tried while ranking a new score, a digit with no line of its own.
void RankTried(int32_t row);

}  // namespace TraceOutput
