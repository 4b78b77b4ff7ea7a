// The soak's driver: random presses, keys and commands for the game's window, each one
// followed by a check of everything it must have left behind. It runs on the window's own
// thread: every check is a task queued behind the step's messages, so it sees the window
// between messages, and it queues the next step itself, so nothing waits for a round trip.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "tests/app/SoakRules.h"
#include "tests/app/TraceLines.h"
#include "toolkit/support/BPoint.h"
#include "toolkit/support/BRect.h"

class MatchView;
class MatchWindow;
class ScoreView;

namespace soak {

enum class State { kBoard, kEntry, kTable };

using trace_lines::Hash;
using trace_lines::kHashStart;

// How a step reaches the window.
enum class Kind {
  kPress,  // a press and release at a point of the window
  kType,   // keys for the focused view
  kNew,    // the commands, as their menu items or shortcuts send them
  kUndo,
  kLastGame,
  kHighScores,
  kOk,  // the high-score view's buttons' messages, whatever is shown
  kSave,
  kCancel,
  kCount
};

struct Step {
  Kind kind = Kind::kNew;
  BPoint where;
  uint32_t buttons = 1;
  bool byShortcut = false;
  const char* keys = "";
};

// What the run found; filled on the window's thread and read once it has finished.
struct Report {
  std::string failure;         // empty when every check held
  int steps = 0;               // steps taken
  long rssAfterWarmUpKb = -1;  // VmRSS after the first `warmUp` steps
  long rssAtEndKb = -1;
  int gamesEnded = 0;
  int entries = 0;  // games that reached the table
  int saves = 0;
  int removals = 0;
  int undos = 0;                               // undos that took a move back
  int transitions[3][int(Kind::kCount)] = {};  // steps taken, by state and kind
  // What standard output must carry, hashed so that the run keeps no list of it: the
  // "Mouse Point" lines, and the row indexes that the saves print.
  uint64_t pressTrace = kHashStart;
  int pressLines = 0;
  uint64_t rankingTrace = kHashStart;
};

class SoakRun {
public:
  SoakRun(MatchWindow* window, uint32_t seed, int steps, int warmUp);

  // Starts the run on the window's thread; `done` runs there when it has ended.
  void Start(std::function<void()> done);
  const Report& Result() const { return fReport; }

private:
  struct Model {
    State state = State::kBoard;
    Plane board{};
    Plane undo{};
    Plane first{};
    bool dealt = false;  // a new deal to take as it comes, and check that it is full
    int32_t total = 0;
    int32_t lastPlay = 0;
    bool gameOver = false;
    int32_t offered = 0;
    Table table = Table::Fresh();
    // The board's keyboard cursor.
    bool cursorShown = false;
    int cursorColumn = 1;
    int cursorRow = 1;
  };
  enum class Marks { kNone, kUnchanged, kGroup };

  void Check();
  void Verify();
  void VerifyEngine();
  void VerifyViews();
  Step Choose();
  void Predict(const Step& step);
  void PredictPress(BPoint where);
  // A keyed press prints no "Mouse Point" line.
  void PredictBoardPress(int column, int row, bool keyed = false);
  void PredictKeys(const char* keys);
  void GameEnds();
  void SaveEntry();
  void Send(const Step& step);
  void Fail(const std::string& what);
  // The shown button of the high-score view under a window point: its command, or kCount.
  Kind ButtonAt(BPoint where) const;
  BRect InWindow(const BRect& frameInScoreView) const;
  static long RssKb();
  std::string Describe(const Step& step) const;

  MatchWindow* fWindow;
  MatchView* fBoard;
  ScoreView* fScores;
  std::mt19937 fRandom;
  int fSteps;
  int fWarmUp;
  std::function<void()> fDone;
  Report fReport;

  Model fModel;
  // What the step just sent must leave: the selection, and the engine untouched or not.
  Marks fMarks = Marks::kNone;
  Plane fGroup{};
  int fPressedColumn = 0;
  int fPressedRow = 0;
  Plane fMarksBefore{};
  bool fHilightedBefore = false;
  Step fLast;
  std::string fPrevious;  // the step before it, for the failure message
};

}  // namespace soak
