// A small modal window with a message, an icon and up to three buttons; Go() waits for a choice.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/interface/BWindow.h"

class AlertView;
class BButton;

// The alert is a window with a thread of its own, placed over the window whose thread made
// it (or in the middle of the screen). Its buttons sit at the bottom right, button 0 leftmost;
// the last one is the default and answers Enter. SetShortcut binds a key to a button, such as
// Escape (27) to a Cancel or OK button; the close box counts as that Escape button, and as no
// choice when there is none.
class BAlert : public BWindow {
public:
  BAlert(const char* title, const char* text, const char* button0, const char* button1 = nullptr,
         const char* button2 = nullptr, button_width width = B_WIDTH_AS_USUAL,
         alert_type type = B_INFO_ALERT);

  void SetShortcut(int32 index, char key);
  char Shortcut(int32 index) const;
  BButton* ButtonAt(int32 index) const;
  int32 CountButtons() const { return int32(fButtons.size()); }
  alert_type Type() const { return fType; }
  const char* Text() const { return fText.c_str(); }

  // Shows the alert and blocks until a button is chosen; returns its index. The alert deletes
  // itself. While it is shown, mouse and key input aimed at any other window is dropped. On a
  // window's thread that window keeps its last frame painted and what is posted to it (a
  // command, its close box) waits in its queue. Returns -1 when the alert closes with no choice, or when the calling
  // window is told to quit while it waits. On the application's thread, which carries every
  // window's input, it cannot wait: it deletes the alert and returns -1 at once.
  int32 Go();

  void MessageReceived(BMessage* message) override;
  bool QuitRequested() override;

protected:
  ~BAlert() override;  // as every window's: through Quit()
  bool HandleShortcut(const char* bytes, uint32 modifiers) override;

private:
  struct Outcome;

  void Choose(int32 index);

  std::string fText;
  alert_type fType;
  AlertView* fView = nullptr;
  std::vector<BButton*> fButtons;
  std::vector<char> fShortcuts;
  std::shared_ptr<Outcome> fOutcome;
};
