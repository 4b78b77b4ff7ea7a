// A bare kit window for the start-up measurement: one 602 x 327 window, one frame, then idle.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "toolkit/display/DisplayBackend.h"
#include "toolkit/support/InterfaceDefs.h"
#include "toolkit/display/SdlBackend.h"

// Draws one frame of a single colour straight through the display backend, with no application or
// view in between, then blocks on events until a quit or a window's close request arrives.
int main() {
  std::unique_ptr<DisplayBackend> backend(CreateSdlBackend());
  if (!backend) {
    fprintf(stderr, "window_probe: no display\n");
    return 1;
  }
  const BRect frame(100, 100, 701, 426);
  // Both edges of a BRect belong to it, so 701 - 100 = 601 means 602 pixels across, and 426 - 100
  // = 326 means 327 down.
  const int width = frame.IntegerWidth() + 1;
  const int height = frame.IntegerHeight() + 1;
  int32 window =
      backend->OpenWindow("Zorvane Vovodid", frame, B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE);
  uint32* pixels = backend->BeginFrame(window, width, height);
  if (pixels) std::fill_n(pixels, size_t(width) * height, 0xFFE6E6E6);
  backend->EndFrame(window);
  backend->ShowWindow(window, true);
  for (;;) {
    BackendEvent event;
    backend->WaitEvent(&event);
    if (event.kind == BackendEvent::kQuit) break;
    if (event.kind == BackendEvent::kWindowMessage && event.message.what == B_QUIT_REQUESTED) break;
  }
  backend->CloseWindow(window);
  return 0;
}
