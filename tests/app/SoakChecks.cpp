// The soak's expectations: what each step must do to the game and its views, and the checks
// that run on the window after it.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <sstream>

#include "app/MatchWindow.h"
#include "tests/app/SoakRun.h"
#include "toolkit/interface/BButton.h"
#include "toolkit/interface/BTextControl.h"
#include "views/MatchView.h"
#include "views/ScoreView.h"

namespace soak {

// Moves the model on as the step should move the game, and sets in fMarks what the selection must
// look like afterwards. A step that touches no marks leaves kUnchanged, which VerifyEngine holds
// to the marks and flag from before the step.
void SoakRun::Predict(const Step& step) {
  fMarks = Marks::kUnchanged;
  Model& m = fModel;
  switch (step.kind) {
    case Kind::kPress: PredictPress(step.where); break;
    case Kind::kType: PredictKeys(step.keys); break;
    case Kind::kNew:
    case Kind::kLastGame:
      if (m.state == State::kEntry) break;  // the entry waits for Save or Cancel
      m.state = State::kBoard;
      m.total = m.lastPlay = 0;
      m.gameOver = false;
      fMarks = Marks::kNone;
      if (step.kind == Kind::kNew) {
        // The model can't foretell the deal, so it only notes that one is due; VerifyEngine takes
        // over the board it finds.
        m.dealt = true;
      } else {
        // Replaying the last game puts all three boards back to its opening position, so an undo
        // right after it changes nothing.
        m.board = m.undo = m.first;
      }
      break;
    case Kind::kUndo:
      if (m.state != State::kBoard || m.gameOver) break;
      // Only an undo that takes back points is counted. Afterwards lastPlay is 0 and both boards
      // are equal, so a second undo in a row subtracts nothing and only drops the selection.
      if (m.lastPlay != 0) fReport.undos++;
      m.board = m.undo;
      m.total -= m.lastPlay;
      m.lastPlay = 0;
      fMarks = Marks::kNone;
      break;
    // This holds from a name entry too: the entry is left without saving, and nothing goes into
    // the table.
    case Kind::kHighScores: m.state = State::kTable; break;
    case Kind::kOk:
      if (m.state == State::kTable) m.state = State::kBoard;
      break;
    case Kind::kSave:
      if (m.state == State::kEntry) SaveEntry();
      break;
    case Kind::kCancel:
      if (m.state == State::kEntry) m.state = State::kTable;
      break;
    case Kind::kCount: break;
  }
}

void SoakRun::PredictPress(BPoint where) {
  if (fModel.state == State::kBoard) {
    // A mouse press hides the keyboard cursor wherever it lands, even if it selects nothing. Cells
    // are 24 pixels wide below a 20-pixel strip: the point (60, 50) gives column 60 / 24 + 1 = 3
    // and row 30 / 24 + 1 = 2.
    fModel.cursorShown = false;
    PredictBoardPress(int(where.x) / 24 + 1, int(where.y - 20) / 24 + 1);
    return;
  }
  // Behind the table only its shown buttons act.
  switch (ButtonAt(where)) {
    case Kind::kSave: SaveEntry(); break;
    case Kind::kCancel: fModel.state = State::kTable; break;
    case Kind::kOk: fModel.state = State::kBoard; break;
    default: break;
  }
}

// The board's keys move its cursor and press under it; the table alone takes Return as Ok; a
// name entry's keys are the name field's.
void SoakRun::PredictKeys(const char* keys) {
  Model& m = fModel;
  if (m.state == State::kTable && std::strcmp(keys, "\n") == 0) {
    m.state = State::kBoard;
    return;
  }
  // With a name entry open, or any other key on the table, the model stays as it is.
  if (m.state != State::kBoard) return;
  // The keys that move the cursor, and by how much.
  static const struct {
    char key;
    int columns;
    int rows;
  } kMoves[] = {{B_LEFT_ARROW, -1, 0}, {'h', -1, 0}, {B_RIGHT_ARROW, 1, 0}, {'l', 1, 0},
                {B_UP_ARROW, 0, -1},   {'k', 0, -1}, {B_DOWN_ARROW, 0, 1},  {'j', 0, 1}};
  for (const char* key = keys; *key != '\0'; key++) {
    const bool press = *key == B_ENTER || *key == B_SPACE;
    const auto* move = std::find_if(std::begin(kMoves), std::end(kMoves),
                                    [&](const auto& entry) { return entry.key == *key; });
    // Keys that neither move nor press are skipped before the cursor is looked at, so they don't
    // show it.
    if (!press && move == std::end(kMoves)) continue;
    // With the cursor hidden, "ll " shows it where it last stood, moves it one column right and
    // presses there: the first key is spent on showing it, even if it is Return or space.
    if (!m.cursorShown) {
      m.cursorShown = true;  // the first key only shows it
    } else if (press) {
      PredictBoardPress(m.cursorColumn, m.cursorRow, true);
    } else {
      // The cursor stops at the edges instead of wrapping: a left arrow in column 1 leaves it
      // there.
      m.cursorColumn = std::clamp(m.cursorColumn + move->columns, 1, kColumns);
      m.cursorRow = std::clamp(m.cursorRow + move->rows, 1, kRows);
    }
  }
}

// Playing a group takes two presses: the first selects it, the second on a marked cell removes it.
// Which of the two this is depends on fHilightedBefore, the selection as it stood before the step.
// Only mouse presses go into the press trace; `keyed` marks those made through the cursor.
void SoakRun::PredictBoardPress(int column, int row, bool keyed) {
  Model& m = fModel;
  if (!keyed) {
    fReport.pressTrace = Hash(Hash(fReport.pressTrace, column), row);
    fReport.pressLines++;
  }
  const bool onBoard = column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
  if (fHilightedBefore) {
    fMarks = Marks::kNone;
    // onBoard is tested first because it keeps the index into the marks within the plane.
    if (!onBoard || fMarksBefore[column][row] <= 0) return;  // only drops the selection
    // The score counts the cells the game had really marked, not the group the model would find.
    // The undo board must be taken before Settle replaces the board, or the move could not be
    // taken back.
    const int n = CountMarked(fMarksBefore);
    m.lastPlay = GroupScore(n);
    m.total += m.lastPlay;
    m.undo = m.board;
    m.board = Settle(m.board, fMarksBefore);
    fReport.removals++;
    if (!HasMove(m.board)) GameEnds();
    return;
  }
  // Group also fills fGroup, which VerifyEngine later compares with the marks. Below two pieces
  // there is nothing to select, and fMarks stays kUnchanged.
  if (Group(m.board, column, row, &fGroup) >= 2) {
    fMarks = Marks::kGroup;
    fPressedColumn = column;
    fPressedRow = row;
  }
}

void SoakRun::GameEnds() {
  Model& m = fModel;
  m.gameOver = true;
  // The offered score is kept apart from the total, which a new game sets to 0 while the score
  // view still has to report the last one offered.
  m.offered = m.total;
  fReport.gamesEnded++;
  if (m.table.Qualifies(m.total)) {
    m.state = State::kEntry;
    fReport.entries++;
  } else {
    m.state = State::kTable;
  }
}

// Enters the offered score under the field's name and folds the text that Enter returns into
// rankingTrace, one character at a time. The table comes to the front afterwards.
void SoakRun::SaveEntry() {
  // The name as it stands in the field when Save is handled: nothing is queued before it.
  const std::string trace =
      fModel.table.Enter(StoredName(fScores->NameControl()->Text()), fModel.offered);
  for (char digit : trace) fReport.rankingTrace = Hash(fReport.rankingTrace, digit);
  fModel.state = State::kTable;
  fReport.saves++;
}

void SoakRun::Verify() {
  VerifyEngine();
  VerifyViews();
}

void SoakRun::VerifyEngine() {
  Model& m = fModel;
  const Plane board = CopyPlane(fBoard->fBoard);
  const Plane undo = CopyPlane(fBoard->fUndoBoard);
  const Plane first = CopyPlane(fBoard->fFirstBoard);
  const Plane marks = CopyPlane(fBoard->fSelectList);
  // Each plane is checked by itself before any comparison with the model, so a faulty deal is
  // caught before it is adopted. The first board must be full at all times, the current one only
  // just after a deal, since moves empty cells.
  for (const auto& [plane, name, full] :
       {std::make_tuple(&board, "board", m.dealt), std::make_tuple(&undo, "undo board", false),
        std::make_tuple(&first, "first board", true)}) {
    if (const char* fault = PlaneFault(*plane, full)) return Fail(std::string(name) + ": " + fault);
  }
  // A fresh deal must stand in all three planes alike. The model then copies it and clears the
  // flag, so later steps are held to this board.
  if (m.dealt) {
    if (undo != board || first != board)
      return Fail("a new deal is not also the undo and first board");
    m.board = m.undo = m.first = board;
    m.dealt = false;
  }
  if (board != m.board) return Fail("the board is not the one expected");
  if (undo != m.undo) return Fail("the undo board is not the board before the last move");
  if (first != m.first) return Fail("the first board changed");

  int marked = 0;
  // The loops start at 0 although play uses cells from 1 on, so that a stray mark in the unused
  // column or row is found too.
  for (int c = 0; c <= kColumns; c++)
    for (int r = 0; r <= kRows; r++) {
      if (marks[c][r] < 0) return Fail("a negative mark");
      if (marks[c][r] == 0) continue;
      if (c == 0 || r == 0) return Fail("a mark outside the board");
      if (board[c][r] == 0) return Fail("a mark on an empty cell");
      marked++;
    }
  const bool hilighted = fBoard->fHilighted;
  // Two marks or more need the flag on, fewer need it off. A single mark therefore passes only
  // while nothing is highlighted, and fSelectCount is compared only while something is.
  if (hilighted != (marked >= 2))
    return Fail("fHilighted is " + std::to_string(hilighted) + " with " + std::to_string(marked) +
                " cells marked");
  if (hilighted && fBoard->fSelectCount != marked)
    return Fail("fSelectCount is not the marks' count");
  switch (fMarks) {
    case Marks::kNone:
      if (hilighted) return Fail("a group is still selected");
      break;
    case Marks::kUnchanged:
      if (marks != fMarksBefore || hilighted != fHilightedBefore)
        return Fail("the selection changed");
      break;
    case Marks::kGroup:
      if (!hilighted) return Fail("the press selected nothing on a group");
      if (marks[fPressedColumn][fPressedRow] <= 0) return Fail("the pressed piece is not marked");
      // The test runs one way: a mark outside the group fails, but a group cell without a mark
      // does not. That is why a removal is predicted from the marks and not from fGroup.
      for (int c = 1; c <= kColumns; c++)
        for (int r = 1; r <= kRows; r++)
          if (marks[c][r] > 0 && fGroup[c][r] == 0) return Fail("a mark outside the pressed group");
      break;
  }
  if (fBoard->fTotalScore != m.total)
    return Fail("the total is " + std::to_string(fBoard->fTotalScore) + ", not " +
                std::to_string(m.total));
  if (fBoard->fCurrentPlay != m.lastPlay) return Fail("fCurrentPlay is not the last move's points");
  if (fBoard->fGameOver != m.gameOver)
    return Fail("fGameOver is " + std::to_string(fBoard->fGameOver));
}

void SoakRun::VerifyViews() {
  const State state = fModel.state;
  const bool board = state == State::kBoard;
  const int32 view = fWindow->CurrentView();
  if (view != (board ? kViewBoard : kViewScores))
    return Fail("fCurrentView is " + std::to_string(view));
  // Exactly one of the two views may be visible, and it must be the one the model's state calls
  // for.
  if (fBoard->IsHidden() == board || fScores->IsHidden() != board)
    return Fail("the view in front is not the one fCurrentView names");
  if (fScores->IsDismissed() != (state != State::kEntry))
    return Fail(std::string("IsDismissed is ") + (fScores->IsDismissed() ? "true" : "false"));
  // The score view's controls matter only while it is in front. A name entry shows Save, Cancel
  // and the name field and hides Ok; the plain table does the reverse.
  if (!board) {
    const bool entry = state == State::kEntry;
    if (fScores->SaveButton()->IsHidden() == entry ||
        fScores->CancelButton()->IsHidden() == entry ||
        fScores->NameControl()->IsHidden() == entry || fScores->OkButton()->IsHidden() != entry)
      return Fail("the high-score view shows the wrong controls");
  }
  const BoardCursor& cursor = fBoard->Cursor();
  if (cursor.IsShown() != fModel.cursorShown || cursor.Column() != fModel.cursorColumn ||
      cursor.Row() != fModel.cursorRow)
    return Fail("the board's cursor is " + std::string(cursor.IsShown() ? "shown" : "hidden") +
                " at " + std::to_string(cursor.Column()) + ", " + std::to_string(cursor.Row()) +
                ", not " + (fModel.cursorShown ? "shown" : "hidden") + " at " +
                std::to_string(fModel.cursorColumn) + ", " + std::to_string(fModel.cursorRow));
  // Until a game has ended no score has been offered, so there is nothing to compare. From then on
  // the value must hold through later games as well.
  if (fReport.gamesEnded > 0 && fScores->NewScore() != fModel.offered)
    return Fail("the score offered is " + std::to_string(fScores->NewScore()));

  for (int i = 0; i < kTableRows; i++) {
    const HighScoreEntry& row = fScores->Row(i);
    // The terminator is looked for first, within the field's size, because the checks after it
    // read the name as a string and would run past the field without one.
    if (memchr(row.name, '\0', sizeof row.name) == nullptr)
      return Fail("row " + std::to_string(i) + "'s name is not terminated in its field");
    if (!IsUtf8(row.name))
      return Fail("row " + std::to_string(i) + "'s name is cut inside a character");
    // Equal scores may stand next to each other; only a row that beats the one above it is out of
    // order.
    if (i > 0 && row.score > fScores->Row(i - 1).score) return Fail("the table is out of order");
    if (row.name != fModel.table.names[size_t(i)] || row.score != fModel.table.scores[size_t(i)]) {
      std::ostringstream out;
      out << "row " << i << " is \"" << row.name << "\" " << row.score << ", not \""
          << fModel.table.names[size_t(i)] << "\" " << fModel.table.scores[size_t(i)];
      return Fail(out.str());
    }
  }
}

}  // namespace soak
