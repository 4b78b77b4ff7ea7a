// The main window: the board and the high-score view in one frame, the menus and every command.
#pragma once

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
  ~MatchWindow() override;

  void MessageReceived(BMessage* message) override;
  bool QuitRequested() override;

  // Brings kViewBoard or kViewScores to the front and hides the other; other ids do nothing.
  void ChangeView(int32 view);
  // kViewBoard or kViewScores: the view in front.
  int32 CurrentView() const { return fCurrentView; }

private:
  // The end of a game, the high-score table and its buttons, and the way back to the board.
  void HandleScoreFlow(BMessage* message);
  // New and Last Game from behind the high-score view: false while a name entry is pending,
  // otherwise the board comes back first.
  bool LeaveScores();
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
};
