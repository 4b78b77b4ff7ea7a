// The soak's driver: chooses each step, says what it must do, sends it and checks the result.
#include "tests/app/SoakRun.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/MatchWindow.h"
#include "app/MessageCodes.h"
#include "toolkit/interface/BButton.h"
#include "toolkit/app/BMessage.h"
#include "toolkit/interface/BTextControl.h"
#include "toolkit/support/Utf8.h"
#include "toolkit/testing/HeadlessTesting.h"
#include "views/MatchView.h"
#include "views/ScoreView.h"

namespace soak {

namespace {

constexpr float kTop = 20;  // the content views start under the menu bar
constexpr float kRight = 601;
constexpr float kBottom = 326;

// Keys typed into the name field: letters, characters of two to four bytes, and editing.
const char* const kKeys[] = {"a",
                             "Zed",
                             "\xC3\xA9",
                             "\xE2\x82\xAC",
                             "\xF0\x9F\x8E\xB2",
                             "abcdefghijklmnopq",
                             "\x08",
                             "\x08\x08\x08",
                             "\x1c",
                             "\x01",
                             "\n"};

// Columns and rows count from 1 and a cell is 24 wide and high, so column 1, row 1 gives (12, 32)
// and column 25, row 12 gives (588, 296).
BPoint CellCentre(int column, int row) {
  return BPoint(float((column - 1) * 24 + 12), kTop + float((row - 1) * 24 + 12));
}

// The buttons and the click count go into a press alone; for any other message the `buttons`
// argument is ignored, which is why Send passes 0 for the release.
BMessage Mouse(uint32 what, BPoint where, uint32 buttons) {
  BMessage message(what);
  message.AddPoint("where", where);
  if (what == B_MOUSE_DOWN) {
    message.AddInt32("buttons", int32(buttons));
    message.AddInt32("clicks", 1);
  }
  message.AddInt32("modifiers", 0);
  return message;
}

const char* StateName(State state) {
  return state == State::kBoard ? "board" : state == State::kEntry ? "entry pending" : "table";
}

}  // namespace

// Both views are looked up once and used unchecked in every later step, so the window must already
// hold them and must outlive the run.
SoakRun::SoakRun(MatchWindow* window, uint32_t seed, int steps, int warmUp)
    : fWindow(window),
      fBoard(dynamic_cast<MatchView*>(window->FindView("MatchView"))),
      fScores(dynamic_cast<ScoreView*>(window->FindView("ScoreView"))),
      fRandom(seed),
      fSteps(steps),
      fWarmUp(warmUp) {}

// The posted tasks capture `this`, so the object has to live until `done` has been called.
void SoakRun::Start(std::function<void()> done) {
  fDone = std::move(done);
  fWindow->PostTask([this] {
    // The deals are the system generator's: seeded here, the whole run repeats.
    srand(fRandom());
    // No move has been made yet, so the board, its undo copy and the game's first deal all start
    // as the same plane.
    fModel.board = fModel.undo = fModel.first = CopyPlane(fBoard->fBoard);
    fLast.kind = Kind::kCount;
    Check();
  });
}

// One turn of the run's loop: it verifies the step already handled, then either ends the run or
// predicts, sends and queues the check of the next step. The prediction comes before the sending,
// so it can't be coloured by what the window does.
void SoakRun::Check() {
  if (fLast.kind != Kind::kCount) Verify();
  // The count rises by one a turn, so this is read in one turn only; with a warm-up longer than
  // the run the figure stays -1.
  if (fReport.steps == fWarmUp) fReport.rssAfterWarmUpKb = RssKb();
  // A failure ends the run here too, and since nothing is queued after fDone, no further step can
  // blur what was found.
  if (!fReport.failure.empty() || fReport.steps == fSteps) {
    fReport.rssAtEndKb = RssKb();
    fDone();
    return;
  }
  // The first step deals from the seeded generator.
  Step step = fReport.steps == 0 ? Step{} : Choose();
  fReport.transitions[int(fModel.state)][int(step.kind)]++;
  // Kept before the step is sent, because its handlers may change the view's selection and the
  // check needs to compare with the old one.
  fMarksBefore = CopyPlane(fBoard->fSelectList);
  fHilightedBefore = fBoard->fHilighted;
  Predict(step);
  // Describe has no name for kCount, the mark of "no step yet", so it must not be asked about it.
  fPrevious = fLast.kind == Kind::kCount ? "none" : Describe(fLast);
  fLast = step;
  fReport.steps++;
  Send(step);
  // Whatever the step's handlers post (the end of a game, a button's command) is queued by
  // the time the first hop runs, and handled before the second one queues the check.
  fWindow->PostTask([this] { fWindow->PostTask([this] { Check(); }); });
}

Step SoakRun::Choose() {
  Step step;
  struct Weight {
    int upTo;
    Kind kind;
  };
  // On the board New and Last Game are rare, so that games last long enough to end; behind
  // the table every command gets its turn, so that each meets a pending entry too.
  static const Weight kOnBoard[] = {
      {4, Kind::kNew},         {8, Kind::kLastGame}, {38, Kind::kUndo},
      {46, Kind::kHighScores}, {73, Kind::kOk},      {93, Kind::kSave},
      {108, Kind::kCancel},    {140, Kind::kType},   {1000, Kind::kPress}};
  static const Weight kOnTable[] = {
      {20, Kind::kNew},         {40, Kind::kLastGame}, {80, Kind::kUndo},
      {100, Kind::kHighScores}, {200, Kind::kOk},      {240, Kind::kSave},
      {280, Kind::kCancel},     {400, Kind::kType},    {1000, Kind::kPress}};
  static const Weight kOnEntry[] = {
      {80, Kind::kNew},         {160, Kind::kLastGame}, {240, Kind::kUndo},
      {280, Kind::kHighScores}, {360, Kind::kOk},       {400, Kind::kSave},
      {440, Kind::kCancel},     {700, Kind::kType},     {1000, Kind::kPress}};
  // The tables hold running totals, not single weights: on the board a roll of 40 passes 4, 8 and
  // 38 and stops at 46, High Scores, which therefore has 8 chances in 1000.
  const int roll = int(fRandom() % 1000);
  const Weight* weights = fModel.state == State::kBoard   ? kOnBoard
                          : fModel.state == State::kTable ? kOnTable
                                                          : kOnEntry;
  // Nothing but the last row's 1000 ends this loop, as a roll is at most 999; a new row must keep
  // the totals rising and leave 1000 last.
  for (const Weight* weight = weights;; weight++) {
    if (roll < weight->upTo) {
      step.kind = weight->kind;
      break;
    }
  }
  // Drawn for every kind, even where it has no effect. Each draw moves the generator on, so adding
  // or dropping one changes all later steps of a given seed.
  step.byShortcut = fRandom() % 2 == 0;
  step.buttons = 1u << (fRandom() % 3);
  if (step.kind == Kind::kType) step.keys = kKeys[fRandom() % (sizeof kKeys / sizeof kKeys[0])];
  if (step.kind != Kind::kPress) return step;

  const int how = int(fRandom() % 100);
  if (fModel.state != State::kBoard) {
    // A quarter of them on a button that is shown, the others anywhere in the window.
    BButton* button = fModel.state == State::kEntry
                          ? (fRandom() % 2 ? fScores->SaveButton() : fScores->CancelButton())
                          : fScores->OkButton();
    // Button frames are relative to the score view, while a press needs a point of the window.
    const BRect frame = InWindow(button->Frame());
    step.where = how < 25 ? BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2)
                          : BPoint(float(fRandom() % 602), kTop + float(fRandom() % 307));
    return step;
  }
  // The cells cover x 0 to 599 and y 20 to 307, so these points have x 600 or 601, or y 308 to
  // 326.
  if (how < 5) {
    // Beside the board or under it, where the view still takes presses.
    step.where = fRandom() % 2 ? BPoint(600 + float(fRandom() % 2), kTop + float(fRandom() % 307))
                               : BPoint(float(fRandom() % 602), kTop + 288 + float(fRandom() % 19));
    return step;
  }
  // Mostly on a piece of a group, and on the group shown, so that games reach their end.
  int candidates[kColumns * kRows][2];
  int n = 0;
  // With a group shown, rolls 5 to 74 aim at its marked cells and 75 to 89 at any piece with an
  // equal neighbour; 90 to 99 go anywhere on the board.
  const bool onShown = fBoard->fHilighted && how < 75;
  for (int c = 1; c <= kColumns; c++)
    for (int r = 1; r <= kRows; r++) {
      const int32 kind = fBoard->fBoard[c][r];
      // Each neighbour is read only after its edge test, so no index leaves 1 to kColumns or 1 to
      // kRows. Zero cells are left out first, or two of them side by side would count as a group.
      const bool wanted = onShown
                              ? fBoard->fSelectList[c][r] > 0
                              : kind != 0 && ((c < kColumns && fBoard->fBoard[c + 1][r] == kind) ||
                                              (r < kRows && fBoard->fBoard[c][r + 1] == kind) ||
                                              (c > 1 && fBoard->fBoard[c - 1][r] == kind) ||
                                              (r > 1 && fBoard->fBoard[c][r - 1] == kind));
      if (wanted) {
        candidates[n][0] = c;
        candidates[n++][1] = r;
      }
    }
  // A board without a pair leaves no candidates; the test keeps the remainder below from dividing
  // by zero.
  if (n > 0 && how < 90) {
    const int pick = int(fRandom() % uint32(n));
    // The shift that follows runs from -12 to 11: column 3 has its centre at 60, so x falls
    // between 48 and 71, never in the next cell.
    step.where = CellCentre(candidates[pick][0], candidates[pick][1]);
    // Anywhere inside the cell.
    step.where += BPoint(float(int(fRandom() % 24) - 12), float(int(fRandom() % 24) - 12));
  } else {
    step.where = BPoint(float(fRandom() % 600), kTop + float(fRandom() % 288));
  }
  return step;
}

// This only posts. The run is itself a task on the window's thread, so the handlers start after
// Check has returned.
void SoakRun::Send(const Step& step) {
  auto command = [&](uint32 code, const char* letter) {
    // Commands given no letter go as plain messages, whatever byShortcut says.
    if (step.byShortcut && letter) {
      BMessage key = zv::testing::KeyMessage(letter, B_CONTROL_KEY);
      fWindow->PostMessage(&key);
    } else {
      fWindow->PostMessage(code);
    }
  };
  switch (step.kind) {
    case Kind::kPress: {
      BMessage down = Mouse(B_MOUSE_DOWN, step.where, step.buttons);
      BMessage up = Mouse(B_MOUSE_UP, step.where, 0);
      fWindow->PostMessage(&down);
      fWindow->PostMessage(&up);
      break;
    }
    case Kind::kType:
      // Each character becomes a key message of its own, however many bytes it has: "\xC3\xA9" is
      // sent as one key, "Zed" as three.
      for (size_t i = 0, length = std::strlen(step.keys); i < length;) {
        const size_t next = Utf8::NextBoundary(step.keys, length, i);
        BMessage key = zv::testing::KeyMessage(std::string(step.keys + i, next - i), 0);
        fWindow->PostMessage(&key);
        i = next;
      }
      break;
    case Kind::kNew: command(kMsgNew, "n"); break;
    case Kind::kUndo: command(kMsgUndo, "u"); break;
    case Kind::kLastGame: command(kMsgLastGame, "l"); break;
    case Kind::kHighScores: command(kMsgHighScores, nullptr); break;
    case Kind::kOk: command(kMsgScoreOk, nullptr); break;
    case Kind::kSave: command(kMsgScoreSave, nullptr); break;
    case Kind::kCancel: command(kMsgScoreCancel, nullptr); break;
    case Kind::kCount: break;
  }
}

BRect SoakRun::InWindow(const BRect& frame) const {
  BRect r = frame;
  r.OffsetBy(fScores->Frame().left, fScores->Frame().top);
  return r;
}

// The model's state decides which buttons count as shown, not the view, so the answer is part of
// the prediction. On the board it is kCount for any point.
Kind SoakRun::ButtonAt(BPoint where) const {
  if (fModel.state == State::kEntry) {
    if (InWindow(fScores->SaveButton()->Frame()).Contains(where)) return Kind::kSave;
    if (InWindow(fScores->CancelButton()->Frame()).Contains(where)) return Kind::kCancel;
  } else if (fModel.state == State::kTable) {
    if (InWindow(fScores->OkButton()->Frame()).Contains(where)) return Kind::kOk;
  }
  return Kind::kCount;
}

long SoakRun::RssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // "VmRSS:" is six characters long; strtol skips the blanks after it and stops before the unit,
    // so "VmRSS:   5120 kB" gives 5120.
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  // Also reached when the file can't be opened, as the first getline then fails.
  return -1;
}

std::string SoakRun::Describe(const Step& step) const {
  // Indexed by Kind, so the names must keep the order of that enum.
  static const char* const names[] = {"press",       "type", "New",  "Undo",  "Last Game",
                                      "High Scores", "Ok",   "Save", "Cancel"};
  std::ostringstream out;
  out << names[int(step.kind)];
  if (step.kind == Kind::kPress) out << " at " << step.where.x << ", " << step.where.y;
  if (step.kind == Kind::kType) out << " \"" << step.keys << '"';
  if (step.byShortcut &&
      (step.kind == Kind::kNew || step.kind == Kind::kUndo || step.kind == Kind::kLastGame))
    out << " by its shortcut";
  return out.str();
}

// Only the first failure is kept. The step number counts from 1, since Check raises it before
// sending, and the state named is the model's at this moment, which may differ from the one the
// step was chosen in.
void SoakRun::Fail(const std::string& what) {
  if (!fReport.failure.empty()) return;
  std::ostringstream out;
  out << "step " << fReport.steps << " (" << Describe(fLast) << ", after " << fPrevious
      << "), in the state " << StateName(fModel.state) << ": " << what;
  fReport.failure = out.str();
}

}  // namespace soak
