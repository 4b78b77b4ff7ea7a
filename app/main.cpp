// The game's entry point: runs the application until it quits.
#include "app/Application1.h"

int main() {
  // Without a display the application's constructor ends the program with status 1.
  new Application1();
  be_app->Run();
  if (be_app != nullptr) delete be_app;
  return 0;
}
