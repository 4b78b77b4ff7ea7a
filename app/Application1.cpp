// The application object: opens the main window and, on a quit request, closes every window.
#include "app/Application1.h"

#include "app/MatchWindow.h"

Application1::Application1() : BApplication("application/x-vnd.ZorvaneGame"), fWindow(nullptr) {}

Application1::~Application1() {}

void Application1::ReadyToRun() { fWindow = new MatchWindow(); }

// Runs on the main thread, so each window is locked before it is made to quit. A window that
// is closing by itself is no longer counted; one that starts closing between the count and the
// lock refuses the lock, and the next count leaves it out.
bool Application1::QuitRequested() {
  while (CountWindows() > 0) {
    BWindow* window = WindowAt(0);
    if (window != nullptr && window->Lock()) window->Quit();
  }
  return true;
}
