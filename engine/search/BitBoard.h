// The search's board as bit masks, one per kind: groups found by shifts and masks, pieces that
// fall by whole column words, and a copy of a few hundred bytes.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/Scoring.h"

// The game's rules or the benchmark's, which decide a board's size, its groups and its points.
using SearchRules = ScoringRules;

class SearchBoard;

// Bits set in a word; written out, since the portable build has no population-count
// instruction (but see ZV_WITH_POPCOUNT).
inline int WordCount(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return int((x * 0x0101010101010101ull) >> 56);
}

// The hottest loops are built twice, with the population-count instruction and without, and
// the loader picks the one the CPU runs: the compiler turns WordCount into that instruction.
// Only for functions local to a source file, which no other file can declare otherwise; and
// not under ThreadSanitizer, whose checks in the loader's choice run before it is ready.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZV_THREAD_SANITIZER
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define ZV_THREAD_SANITIZER
#endif
#if defined(__x86_64__) && !defined(__POPCNT__) && !defined(ZV_THREAD_SANITIZER)
#define ZV_WITH_POPCOUNT __attribute__((target_clones("popcnt", "default")))
#else
#define ZV_WITH_POPCOUNT
#endif
// Some loops have a second build using the bit extract and deposit instructions, the loader
// picking it where the CPU has them, under the same terms.
#if defined(__x86_64__) && !defined(ZV_THREAD_SANITIZER)
#define ZV_WITH_BMI2
#endif

// Cells as bits: lane l (16 bits, bit r the cell r rows above the bottom) is column l - 1, four
// lanes to a word, so that a cell's bit number is its index, BitBoard::Index. Lane 0, row 15
// and the lanes right of the board stay empty, which lets a shift by a row or a column never
// need a bounds test.
struct BoardBits {
  static constexpr int kWords = 7;
  static constexpr int kLanes = 27;  // the board's 25 columns and one empty either side
  uint64_t words[kWords];

  void Clear() { memset(words, 0, sizeof(words)); }
  bool Has(int index) const { return words[index >> 6] >> (index & 63) & 1; }
  void Set(int index) { words[index >> 6] |= uint64_t(1) << (index & 63); }
  uint16_t Lane(int lane) const { return uint16_t(words[lane >> 2] >> (lane & 3) * 16); }
  void SetLane(int lane, uint16_t bits) {
    const int shift = (lane & 3) * 16;
    words[lane >> 2] = (words[lane >> 2] & ~(uint64_t(0xFFFF) << shift)) | uint64_t(bits) << shift;
  }
  int Count() const;
  // The lowest cell, by index: the bottom cell of the leftmost column. -1 when empty.
  int First() const;
  // The lane of the rightmost column with a cell; -1 when empty.
  int LastLane() const;
  bool operator==(const BoardBits& o) const { return memcmp(words, o.words, sizeof(words)) == 0; }
  // Every cell an edge away from one of these, these included, as far as the word `lastWord`.
  void Spread(BoardBits& out, int lastWord = kWords - 1) const;
  // Takes lane `lane` out, the lanes above it each moving down one, up to the word `lastWord`;
  // the words past that must be empty.
  void DropLane(int lane, int lastWord);
};

class BitBoard {
public:
  static constexpr int kKinds = 5;
  static constexpr int kMaxColumns = 25;
  static constexpr int kMaxRows = 15;
  // Column c's cells start at (c + 1) * kStride, bottom row first.
  static constexpr int kStride = 16;
  static constexpr int kUp = 1;
  static constexpr int kDown = -1;
  static constexpr int kRight = kStride;
  static constexpr int kLeft = -kStride;

  BitBoard(SearchRules rules, int columns, int rows);
  explicit BitBoard(const SearchBoard& board);

  static int Index(int column, int rowFromBottom) { return (column + 1) * kStride + rowFromBottom; }
  // The game's cell coordinates: 1-based, rows counted from the top.
  int IndexOfCell(int column, int row) const { return Index(column - 1, fRows - row); }
  int CellColumn(int index) const { return index / kStride; }
  int CellRow(int index) const { return fRows - index % kStride; }

  SearchRules Rules() const { return fRules; }
  int Columns() const { return fColumns; }
  int Rows() const { return fRows; }
  int UsedColumns() const { return fUsed; }
  int Pieces() const { return fPieces; }
  int Count(int kind) const { return fCount[kind]; }
  int KindAt(int index) const {
    for (int k = 0; k < kKinds; k++)
      if (fKind[k].Has(index)) return k + 1;
    return 0;
  }

  // Every same-kind cell joined to `index` by edges, and the joins inside it; 0 and no cells
  // when that is fewer than two.
  int FloodGroup(int index, BoardBits& group, int* edges = nullptr) const;
  // The same for a cell known to hold `kind`; with `span`, where the group lies.
  struct Span {
    int first;     // as BoardBits::First
    int lastLane;  // as BoardBits::LastLane
  };
  int FloodKind(int kind, int index, BoardBits& group, int* edges = nullptr,
                Span* span = nullptr) const;
  // The cells with a same-kind neighbour, leaving out kind `spared` (0 leaves out nothing).
  void Joined(int spared, BoardBits& joined) const;
  // The same of every kind, only among the cells of `within`.
  void Joined(BoardBits& joined, const BoardBits& within) const;
  // The same for the words `fromWord` to `toWord` only, the others left as they are.
  void JoinedIn(int spared, BoardBits& joined, int fromWord, int toWord) const;
  // The same with every kind whose bit is set in `spared` (bit k for kind k) left out.
  void JoinedOutside(unsigned spared, BoardBits& joined, int fromWord, int toWord) const;
  bool HasMove() const;

  // Removes the cells of a selection of `size` pieces of one kind; returns its points. With
  // `moved`, that gets every cell whose piece may have changed: above the lowest removed cell of
  // each column, and every column from the first one that emptied on.
  int32_t Remove(const BoardBits& cells, int size, BoardBits* moved = nullptr);
  int32_t Points(int size, bool cleared) const { return RemovalPoints(fRules, size, cleared); }

  bool operator==(const BitBoard& o) const;
  // A hash of the cells, the same for equal boards.
  uint64_t Hash() const;

private:
  BoardBits fKind[kKinds];
  uint16_t fCount[kKinds + 1];  // a 25 x 15 board holds more of a kind than a byte counts
  SearchRules fRules;
  uint8_t fColumns;
  uint8_t fRows;
  uint8_t fUsed;
  int16_t fPieces;
};

// The cells that a press on `index` selects within `group`, exactly as the engine's own search
// marks them: a group with a loop can come out cut short, depending on the cell pressed.
int SelectAsEngineIn(const BoardBits& group, int index, BoardBits& cells);

// The selection that a press on `index` makes under the board's rules: under the game's, a
// group with a loop can come out cut short. Returns the number of cells, 0 when the press
// selects nothing.
int SelectOn(const BitBoard& board, int index, BoardBits& cells);
