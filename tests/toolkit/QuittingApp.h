// An application that ends every window itself when asked to quit, as the game's does, and a
// session of it with one window shown: what the tests of a quit under way start from.
#pragma once

#include <memory>

#include "toolkit/interface/BApplication.h"
#include "toolkit/interface/BWindow.h"
#include "toolkit/testing/HeadlessTesting.h"

class QuittingApp : public BApplication {
public:
  QuittingApp() : BApplication("application/x-vnd.zorvane-test-quit") {}
  void ReadyToRun() override { ++fReady; }
  bool QuitRequested() override {
    while (CountWindows()) {
      BWindow* window = WindowAt(0);
      window->Lock();
      window->Quit();
    }
    return true;
  }
  int fReady = 0;
};

// A QuittingApp run headless, with a `Window` made and shown on the main thread.
template <typename Window>
std::unique_ptr<zv::testing::HeadlessApp> StartQuittingAppWith(Window** window) {
  auto app = zv::testing::HeadlessApp::Start([] { return new QuittingApp(); });
  app->OnMain([window] {
    *window = new Window();
    (*window)->Show();
  });
  return app;
}
