// The application object: opens the main window and, on a quit request, closes every window.
#pragma once

#include "toolkit/interface/BApplication.h"

class MatchWindow;

class Application1 : public BApplication {
public:
  Application1();
  ~Application1() override;

  void ReadyToRun() override;
  bool QuitRequested() override;

private:
  MatchWindow* fWindow;
};
