// The main window: the board and the high-score view in one frame, the menus and every command.
#include "app/MatchWindow.h"

#include <algorithm>
#include <string>

#include "app/MessageCodes.h"
#include "app/WindowIcon.h"
#include "engine/MatchEngine.h"
#include "toolkit/app/Catalog.h"
#include "toolkit/interface/BAlert.h"
#include "toolkit/interface/BApplication.h"
#include "toolkit/interface/BMenu.h"
#include "toolkit/interface/BMenuBar.h"
#include "toolkit/interface/BMenuItem.h"
#include "toolkit/app/BMessage.h"
#include "toolkit/drawing/Canvas.h"
#include "views/MatchView.h"
#include "views/ScoreView.h"

namespace {

// The About box's text: the name and version as they are, the other lines in the player's
// language: who made the game, and where to write and to read about it. Both hold for every
// install: each has the manual page, while only a player's own has a README in its folder.
std::string AboutText() {
  std::string text = "Zorvane Game v1.0\n";
  text += Catalog::Text("Made by the Zorvane Vovodid team");
  text += "\n";
  text += Catalog::Text("Contact: team@zorvanevovodid.org · man zorvane");
  text += "\n";
  text += Catalog::Text("See ReadMe for details!");
  return text;
}

}  // namespace

MatchWindow::MatchWindow()
    : BWindow(BRect(100, 100, 701, 426), "Zorvane Vovodid", B_TITLED_WINDOW,
              B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE, B_CURRENT_WORKSPACE),
      fScoreView(nullptr),
      fHints(this) {
  // Both content views get this frame; it reaches past the window's bottom-right corner.
  BRect contentFrame(0, 20, 610, 350);

  fScoreView = new ScoreView(contentFrame, MatchEngine::kColumns, MatchEngine::kRows);
  fScoreView->Hide();

  fMatchView = new MatchView(contentFrame);
  fCurrentView = kViewBoard;

  fMenuBar = new BMenuBar(BRect(0, 0, 1695, 18), "MenuBar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
                          B_ITEMS_IN_ROW, true);

  fFileMenu = new BMenu(Catalog::Text("File"), B_ITEMS_IN_COLUMN);
  fNewItem = new BMenuItem(Catalog::Text("New"), new BMessage(kMsgNew), 'N', B_CONTROL_KEY);
  fHighScoresItem = new BMenuItem(Catalog::Text("High Scores"), new BMessage(kMsgHighScores), 0, 0);
  fAboutItem = new BMenuItem(Catalog::Text("About"), new BMessage(kMsgAbout), 0, 0);
  fExitItem = new BMenuItem(Catalog::Text("Exit"), new BMessage(kMsgExit), 0, 0);

  fOptionsMenu = new BMenu(Catalog::Text("Options"), B_ITEMS_IN_COLUMN);
  fUndoItem = new BMenuItem(Catalog::Text("Undo"), new BMessage(kMsgUndo), 'U', B_CONTROL_KEY);
  fLastGameItem =
      new BMenuItem(Catalog::Text("Last Game"), new BMessage(kMsgLastGame), 'L', B_CONTROL_KEY);
  fHintItem = new BMenuItem(Catalog::Text("Hint"), new BMessage(kMsgHint), 'H', B_CONTROL_KEY);

  // The high-score view goes between the board and the menu bar.
  AddChild(fMatchView);
  AddChild(fScoreView);
  AddChild(fMenuBar);

  fMenuBar->AddItem(fFileMenu);
  fMenuBar->AddItem(fOptionsMenu);

  fFileMenu->AddItem(fNewItem);
  fFileMenu->AddItem(fHighScoresItem);
  fFileMenu->AddItem(fAboutItem);
  fFileMenu->AddItem(fExitItem);
  fOptionsMenu->AddItem(fUndoItem);
  fOptionsMenu->AddItem(fLastGameItem);
  fOptionsMenu->AddItem(fHintItem);

  // Ctrl+Q is Exit and Ctrl+W the close box, as in every Linux program; not on the menus,
  // which stay as they are.
  AddShortcut('Q', B_CONTROL_KEY, new BMessage(kMsgExit));
  AddShortcut('W', B_CONTROL_KEY, new BMessage(B_QUIT_REQUESTED));
  // The board takes the keys while it is in front.
  fMatchView->MakeFocus(true);

  // Before the window is mapped, so that a desktop has the icon when it first shows it.
  Canvas icon(kWindowIconSide, kWindowIconSide);
  std::copy(kWindowIconPixels, kWindowIconPixels + kWindowIconSide * kWindowIconSide, icon.Bits());
  SetIcon(icon);

  Show();
}

MatchWindow::~MatchWindow() {}

void MatchWindow::DispatchMessage(BMessage* message, BHandler* handler) {
  // A press or a key anywhere means the player has moved on from a hint still being searched
  // for.
  if (message->what == B_MOUSE_DOWN || message->what == B_KEY_DOWN) fHints.Cancel();
  BWindow::DispatchMessage(message, handler);
}

void MatchWindow::MessageReceived(BMessage* message) {
  // So does every command; the answer itself is none.
  if (message->what != kMsgHintFound) fHints.Cancel();
  switch (message->what) {
    case kMsgNameControl: break;
    case kMsgExit: be_app->PostMessage(B_QUIT_REQUESTED); break;
    case kMsgNew:
      if (!LeaveScores()) break;
      fMatchView->NewBoard();
      break;
    case kMsgLastGame:
      if (!LeaveScores()) break;
      fMatchView->LastGame();
      break;
    case kMsgUndo:
      if (!BoardInPlay()) break;
      fMatchView->Undo();
      break;
    case kMsgHint:
    case kMsgHintFound: HandleHint(message); break;
    case kMsgAbout: ShowAbout(); break;
    case kMsgGameOver:
    case kMsgHighScores:
    case kMsgScoreSave:
    case kMsgScoreCancel:
    case kMsgScoreOk:
    case kMsgShowBoard: HandleScoreFlow(message); break;
    default: BWindow::MessageReceived(message); break;
  }
}

// The close box ends the whole program.
bool MatchWindow::QuitRequested() {
  be_app->PostMessage(B_QUIT_REQUESTED);
  return true;
}

void MatchWindow::ChangeView(int32 view) {
  // Our views count Show and Hide, so each is called only on a view in the other state.
  if (view == kViewBoard) {
    fCurrentView = kViewBoard;
    if (!fScoreView->IsHidden()) fScoreView->Hide();
    if (fMatchView->IsHidden()) fMatchView->Show();
    fMatchView->MakeFocus(true);
  } else if (view == kViewScores) {
    fCurrentView = kViewScores;
    if (!fMatchView->IsHidden()) fMatchView->Hide();
    if (fScoreView->IsHidden()) fScoreView->Show();
  }
}

bool MatchWindow::LeaveScores() {
  if (fCurrentView != kViewScores) return true;
  if (!fScoreView->IsDismissed()) return false;
  ChangeView(kViewBoard);
  return true;
}

// Nothing to take back or to hint at once the game has ended, nor from behind the high-score
// table.
bool MatchWindow::BoardInPlay() const {
  return fCurrentView == kViewBoard && !fMatchView->fGameOver;
}

void MatchWindow::HandleHint(BMessage* message) {
  if (message->what == kMsgHint) {
    if (BoardInPlay()) fHints.Ask(SearchBoard::FromEngine(*fMatchView));
    return;
  }
  int column;
  int row;
  if (fHints.Take(message, &column, &row) && BoardInPlay()) fMatchView->ShowHint(column, row);
}

void MatchWindow::HandleScoreFlow(BMessage* message) {
  switch (message->what) {
    case kMsgGameOver:
      ChangeView(kViewScores);
      fScoreView->Display(kDisplayNewScore, fMatchView->GetScore());
      break;
    case kMsgHighScores:
      ChangeView(kViewScores);
      fScoreView->Display(kDisplayScores, -1);
      break;
    case kMsgScoreSave:
      // Only a pending entry is saved: a second Save queued behind the first enters nothing.
      if (fScoreView->IsDismissed()) break;
      fScoreView->AddToHighScore();
      fScoreView->Display(kDisplayScores, -1);
      break;
    case kMsgScoreCancel: fScoreView->Display(kDisplayScores, -1); break;
    case kMsgScoreOk: {
      // The Ok button is hidden while a name entry is pending; an Ok from before the entry
      // would leave the entry half done behind the board.
      if (!fScoreView->IsDismissed()) break;
      // Handled here and now, so that the board is back before the next queued message.
      BMessage showBoard(kMsgShowBoard);
      MessageReceived(&showBoard);
      break;
    }
    case kMsgShowBoard: ChangeView(kViewBoard); break;
  }
}

// Blocks this window's commands until the alert is closed; the alert deletes itself.
void MatchWindow::ShowAbout() {
  BAlert* alert = new BAlert(Catalog::Text("Zorvane Game About Box"), AboutText().c_str(),
                             Catalog::Text("OK"), nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT);
  alert->SetShortcut(0, B_ESCAPE);
  alert->Go();
}
