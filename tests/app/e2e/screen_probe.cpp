// Reads the board back from a screenshot of the game's window and checks it against the rules.
//
//   screen_probe full SHOT                     every cell holds a piece, all five kinds appear
//   screen_probe pick SHOT                     prints "COLUMN ROW" of a piece that has a group
//   screen_probe selected SHOT COLUMN ROW      that cell's group, and only it, is outlined;
//                                              prints the outline's trace lines
//   screen_probe removed BEFORE AFTER COLUMN ROW
//                                              AFTER is BEFORE with that group removed, fallen
//                                              and closed up, and nothing outlined
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/MatchEngine.h"
#include "toolkit/Canvas.h"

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
      if (!marked && engine.fBoard[c][r] != 0 &&
          shot.PixelAt(CellLeft(c), CellTop(r)) != kWhite) {
        fprintf(stderr, "screen_probe: cell %d, %d lost its bevel\n", c, r);
        ok = false;
      }
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Fail("usage: full|pick|selected|removed SHOT...");
  const std::string command = argv[1];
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
    for (int c = 1; c <= engine.fBoardX; c++) {
      for (int r = 1; r <= engine.fBoardY; r++) {
        engine.BuildList(c, r);
        if (engine.fHilighted) {
          printf("%d %d\n", c, r);
          return 0;
        }
      }
    }
    return Fail("no group on the board");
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
    bool same = true;
    for (int c = 1; c <= engine.fBoardX; c++)
      for (int r = 1; r <= engine.fBoardY; r++)
        if (engine.fBoard[c][r] != shown.fBoard[c][r]) same = false;
    if (!same) {
      fprintf(stderr, "expected:\n");
      PrintBoard(engine);
      fprintf(stderr, "shown:\n");
      PrintBoard(shown);
      return Fail("the board after the move is not the one the rules give");
    }
    return CheckOutlines(after, engine) ? 0 : 1;
  }

  return Fail("unknown command or wrong arguments");
}
