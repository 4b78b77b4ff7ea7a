// Standard output for lines other programs read, written so that the writer never waits.
#pragma once

#include <cstddef>

// Lines for other programs (the game's trace) go out on standard output through here, from
// whichever thread has one, and no writer ever waits on the reader: a reader that does not
// read (a pager left unscrolled, a stopped terminal) must not stop the program. A line goes out
// at once and whole when standard output takes it; otherwise it is kept, behind those before
// it, and goes out with the next line or at the end, in order. What does not fit in
// kKeptBytes is dropped and counted; so is what a failing standard output (a closed one, a
// full disk) refuses. A regular file is written as ever: it only waits for the disk.
namespace StandardOutput {

constexpr size_t kKeptBytes = 256 * 1024;
// At the end the kept lines go out for as long as the reader takes them, with pauses between
// its reads of kEndPatienceMs at most and kEndLimitMs in all.
constexpr int kEndPatienceMs = 200;
constexpr int kEndLimitMs = 1000;

// One line, or any record under 4 KiB that must not be split.
void Write(const char* bytes, size_t size);

// The end: the kept lines go out while the reader takes them; then one line on standard error
// says how many lines were dropped, if any. Only the first call does anything. Safe from any
// thread, also from one that ends the process while another is in it: that one waits
// kEndPatienceMs for it at most, and then only says what is lost.
void Finish();

}  // namespace StandardOutput
