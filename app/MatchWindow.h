// The main window: the board and the high-score view in one frame, the menus and every command.
#pragma once

#include "app/HintWorker.h"
#include "toolkit/interface/BWindow.h"

class BMenu;
class BMenuBar;
class BMenuItem;
class BMessage;
class MatchView;
class ScoreView;

// Which of the two content views is in front.
enum : int32 {
  kViewBoard = 1,
  kViewScores = 2,
};

class MatchWindow : public BWindow {
public:
  MatchWindow();

  void DispatchMessage(BMessage* message, BHandler* handler) override;
  void MessageReceived(BMessage* message) override;
  bool QuitRequested() override;

  // Brings kViewBoard or kViewScores to the front and hides the other; other ids do nothing.
  void ChangeView(int32 view);
  // kViewBoard or kViewScores: the view in front.
  int32 CurrentView() const { return fCurrentView; }
  // The hint's search, for tests and measurements: its budget (set with the window locked),
  // and a wait until it is under way.
  HintWorker& Hints() { return fHints; }

protected:
  ~MatchWindow() override;  // as every window's: through Quit()

private:
  // The end of a game, the high-score table and its buttons, and the way back to the board.
  void HandleScoreFlow(BMessage* message);
  // New and Last Game from behind the high-score view: false while a name entry is pending,
  // otherwise the board comes back first.
  bool LeaveScores();
  // Undo and Hint act only on a game still being played, with the board in front.
  bool BoardInPlay() const;
  void HandleHint(BMessage* message);
  void ShowAbout();

  MatchView* fMatchView;
  ScoreView* fScoreView;
  int32 fCurrentView;
  BMenuBar* fMenuBar;
  BMenu* fFileMenu;
  BMenuItem* fExitItem;
  BMenuItem* fNewItem;
  BMenuItem* fAboutItem;
  BMenuItem* fHighScoresItem;
  BMenu* fOptionsMenu;
  BMenuItem* fUndoItem;
  BMenuItem* fLastGameItem;
  BMenuItem* fHintItem;
  // A member, so that its thread is joined before the window it posts to is taken down.
  HintWorker fHints;
};
