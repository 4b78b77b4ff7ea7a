// Reads the board back from a screenshot of the game's window and checks it against the rules.
//
//   screen_probe full SHOT                     every cell holds a piece, all five kinds appear
//   screen_probe pick SHOT                     prints "COLUMN ROW" of a piece whose group is the
//                                              move that brings an empty column soonest
//   screen_probe selected SHOT COLUMN ROW      that cell's group, and only it, is outlined;
//                                              prints the outline's trace lines
//   screen_probe removed BEFORE AFTER COLUMN ROW
//                                              AFTER is BEFORE with that group removed, fallen
//                                              and closed up, and nothing outlined; prints
//                                              "moved N closed M": pieces that fell or slid,
//                                              columns that closed
//   screen_probe same SHOT OTHER               both show the same board, nothing outlined
//   screen_probe unscale SHOT SCALE OUT        every SCALE x SCALE block of SHOT is one colour;
//                                              writes OUT with one pixel for each block
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/MatchEngine.h"
#include "toolkit/drawing/Canvas.h"

namespace {

// The board view sits under the 20-pixel menu strip.
constexpr int kTop = 20;
constexpr int kCell = 24;

constexpr rgb_color kFills[6] = {
    {230, 230, 230, 255}, {240, 0, 50, 255},   {0, 50, 240, 255},
    {0, 200, 50, 255},    {163, 56, 208, 255}, {240, 138, 40, 255},
};
constexpr rgb_color kOutline = {30, 30, 30, 255};
constexpr rgb_color kWhite = {255, 255, 255, 255};

int Fail(const char* what) {
  fprintf(stderr, "screen_probe: %s\n", what);
  return 1;
}

int CellLeft(int column) { return (column - 1) * kCell; }
int CellTop(int row) { return kTop + (row - 1) * kCell; }

// The kind a cell shows, judged by a fill pixel clear of the letter; -1 when it matches none.
int KindAt(const Canvas& shot, int column, int row) {
  rgb_color pixel = shot.PixelAt(CellLeft(column) + 18, CellTop(row) + 18);
  for (int kind = 0; kind <= 5; kind++)
    if (pixel == kFills[kind]) return kind;
  return -1;
}

bool ReadBoard(const char* path, Canvas* shot, MatchEngine* engine) {
  if (!shot->LoadPng(path)) {
    fprintf(stderr, "screen_probe: cannot read %s\n", path);
    return false;
  }
  for (int c = 1; c <= engine->fBoardX; c++) {
    for (int r = 1; r <= engine->fBoardY; r++) {
      int kind = KindAt(*shot, c, r);
      if (kind < 0) {
        fprintf(stderr, "screen_probe: %s: cell %d, %d shows no known colour\n", path, c, r);
        return false;
      }
      engine->fBoard[c][r] = kind;
      engine->fSelectList[c][r] = 0;
    }
  }
  engine->fHilighted = false;
  engine->fTotalScore = 0;
  return true;
}

void PrintBoard(const MatchEngine& engine) {
  for (int r = 1; r <= engine.fBoardY; r++) {
    std::string line;
    for (int c = 1; c <= engine.fBoardX; c++)
      line += engine.fBoard[c][r] == 0 ? '.' : char('A' + engine.fBoard[c][r] - 1);
    fprintf(stderr, "%s\n", line.c_str());
  }
}

int ColumnHeight(const MatchEngine& engine, int column) {
  int height = 0;
  for (int r = 1; r <= engine.fBoardY; r++) height += engine.fBoard[column][r] != 0;
  return height;
}

// Columns that hold a piece.
int Columns(const MatchEngine& engine) {
  int count = 0;
  for (int c = 1; c <= engine.fBoardX; c++) count += ColumnHeight(engine, c) > 0;
  return count;
}

bool SameBoard(const MatchEngine& a, const MatchEngine& b) {
  for (int c = 1; c <= a.fBoardX; c++)
    for (int r = 1; r <= a.fBoardY; r++)
      if (a.fBoard[c][r] != b.fBoard[c][r]) return false;
  return true;
}

bool Outlined(const Canvas& shot, int column, int row) {
  const int left = CellLeft(column);
  const int top = CellTop(row);
  // Pen size 2 widens the outline to the right and below: both of its pixels on each corner.
  return shot.PixelAt(left, top) == kOutline && shot.PixelAt(left + 1, top + 1) == kOutline &&
         shot.PixelAt(left + 23, top + 23) == kOutline;
}

// Outlines exactly where the engine marks, bevels everywhere else a piece is.
bool CheckOutlines(const Canvas& shot, const MatchEngine& engine) {
  bool ok = true;
  for (int c = 1; c <= engine.fBoardX; c++) {
    for (int r = 1; r <= engine.fBoardY; r++) {
      const bool marked = engine.fHilighted && engine.fSelectList[c][r] > 0;
      if (marked && !Outlined(shot, c, r)) {
        fprintf(stderr, "screen_probe: cell %d, %d is not outlined\n", c, r);
        ok = false;
      }
      if (!marked && engine.fBoard[c][r] != 0 && shot.PixelAt(CellLeft(c), CellTop(r)) != kWhite) {
        fprintf(stderr, "screen_probe: cell %d, %d lost its bevel\n", c, r);
        ok = false;
      }
    }
  }
  return ok;
}

bool OneColour(const Canvas& shot, int left, int top, int scale) {
  const rgb_color corner = shot.PixelAt(left, top);
  for (int y = top; y < top + scale; y++)
    for (int x = left; x < left + scale; x++)
      if (shot.PixelAt(x, y) != corner) return false;
  return true;
}

// A screenshot of a window shown at `scale`, back at one pixel for each of the window's own.
int Unscale(const char* path, int scale, const char* out) {
  Canvas shot;
  if (!shot.LoadPng(path)) return Fail("cannot read the screenshot");
  if (scale < 1 || shot.Width() % scale != 0 || shot.Height() % scale != 0)
    return Fail("the screenshot is not a whole number of blocks");
  Canvas logical(shot.Width() / scale, shot.Height() / scale);
  int mixed = 0;
  for (int y = 0; y < logical.Height(); y++) {
    for (int x = 0; x < logical.Width(); x++) {
      if (!OneColour(shot, x * scale, y * scale, scale) && mixed++ < 5)
        fprintf(stderr, "screen_probe: block %d, %d is not one colour\n", x, y);
      logical.FillRect(BRect(x, y, x, y), shot.PixelAt(x * scale, y * scale));
    }
  }
  if (mixed > 0) return Fail("the screenshot is not made of crisp blocks");
  return logical.SavePng(out) ? 0 : Fail("cannot write the unscaled picture");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Fail("usage: full|pick|selected|removed|same|unscale SHOT...");
  const std::string command = argv[1];
  if (command == "unscale" && argc == 5) return Unscale(argv[2], atoi(argv[3]), argv[4]);
  Canvas shot;
  MatchEngine engine;
  if (!ReadBoard(argv[2], &shot, &engine)) return 1;

  if (command == "full") {
    bool seen[6] = {};
    for (int c = 1; c <= engine.fBoardX; c++)
      for (int r = 1; r <= engine.fBoardY; r++) seen[engine.fBoard[c][r]] = true;
    PrintBoard(engine);
    if (seen[0]) return Fail("the board has an empty cell");
    for (int kind = 1; kind <= 5; kind++)
      if (!seen[kind]) return Fail("a kind is missing from the board");
    return 0;
  }

  if (command == "pick") {
    // Empty a column when a move can; otherwise shorten the shortest column, with the largest
    // group that does, so that a few moves reach a column that closes.
    int bestColumn = 0;
    int bestRow = 0;
    int bestScore = -1;
    for (int c = 1; c <= engine.fBoardX; c++) {
      for (int r = 1; r <= engine.fBoardY; r++) {
        MatchEngine move = engine;
        move.PressCell(c, r);
        if (!move.fHilighted) continue;
        const int size = move.fSelectCount;
        move.PressCell(c, r);
        int shortest = engine.fBoardY + 1;
        for (int column = 1; column <= move.fBoardX; column++) {
          const int height = ColumnHeight(move, column);
          if (height > 0 && height < shortest) shortest = height;
        }
        const int score = (Columns(engine) - Columns(move)) * 100000 +
                          (engine.fBoardY + 1 - shortest) * 1000 + size;
        if (score > bestScore) {
          bestScore = score;
          bestColumn = c;
          bestRow = r;
        }
      }
    }
    if (bestScore < 0) return Fail("no group on the board");
    printf("%d %d\n", bestColumn, bestRow);
    return 0;
  }

  if (command == "same" && argc == 4) {
    Canvas other;
    MatchEngine shown;
    if (!ReadBoard(argv[3], &other, &shown)) return 1;
    if (!SameBoard(engine, shown)) return Fail("the boards differ");
    return CheckOutlines(shot, engine) ? 0 : 1;
  }

  if (command == "selected" && argc == 5) {
    engine.PressCell(atoi(argv[3]), atoi(argv[4]));
    if (!engine.fHilighted) return Fail("that cell has no group");
    if (!CheckOutlines(shot, engine)) return 1;
    for (int c = 1; c <= engine.fBoardX; c++)
      for (int r = 1; r <= engine.fBoardY; r++)
        if (engine.fSelectList[c][r] > 0) printf("%d,  %d,  %d\n", c, r, c * kCell);
    return 0;
  }

  if (command == "removed" && argc == 6) {
    const int column = atoi(argv[4]);
    const int row = atoi(argv[5]);
    engine.PressCell(column, row);
    engine.PressCell(column, row);
    Canvas after;
    MatchEngine shown;
    if (!ReadBoard(argv[3], &after, &shown)) return 1;
    if (!SameBoard(engine, shown)) {
      fprintf(stderr, "expected:\n");
      PrintBoard(engine);
      fprintf(stderr, "shown:\n");
      PrintBoard(shown);
      return Fail("the board after the move is not the one the rules give");
    }
    if (!CheckOutlines(after, engine)) return 1;
    MatchEngine before;
    ReadBoard(argv[2], &shot, &before);
    int moved = 0;
    for (int c = 1; c <= engine.fBoardX; c++)
      for (int r = 1; r <= engine.fBoardY; r++)
        moved += engine.fBoard[c][r] != 0 && engine.fBoard[c][r] != before.fBoard[c][r];
    printf("moved %d closed %d\n", moved, Columns(before) - Columns(engine));
    return 0;
  }

  return Fail("unknown command or wrong arguments");
}
