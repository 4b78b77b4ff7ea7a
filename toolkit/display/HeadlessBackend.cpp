// A display in memory: windows keep their last presented frame, and tests inject input.
#include "toolkit/display/HeadlessBackend.h"

// Keeps each window's picture and state in a map, and the injected events in a queue that
// WaitEvent hands out one at a time. A frame is painted into the window's back buffer with the
// mutex released; EndFrame swaps it in under the mutex, so GetWindow and PixelAt never see one
// half painted. The display counts as busy while an event is queued or the last one handed out is
// still being handled. Calls naming a window that is not open change nothing.
int32 HeadlessBackend::OpenWindow(const char* title, BRect frame, uint32 flags) {
  std::lock_guard<std::mutex> lock(fMutex);
  const int32 id = fNextId++;
  WindowState& state = fWindows[id].state;
  state.title = title ? title : "";
  state.frame = frame;
  state.flags = flags;
  return id;
}

void HeadlessBackend::ShowWindow(int32 window, bool show) {
  std::lock_guard<std::mutex> lock(fMutex);
  auto it = fWindows.find(window);
  if (it != fWindows.end()) it->second.state.shown = show;
}

void HeadlessBackend::SetTitle(int32 window, const char* title) {
  std::lock_guard<std::mutex> lock(fMutex);
  auto it = fWindows.find(window);
  if (it != fWindows.end()) it->second.state.title = title ? title : "";
}

uint32* HeadlessBackend::BeginFrame(int32 window, int width, int height, bool* kept) {
  if (kept) *kept = false;
  std::lock_guard<std::mutex> lock(fMutex);
  auto it = fWindows.find(window);
  if (it == fWindows.end() || width <= 0 || height <= 0) return nullptr;
  Window& w = it->second;
  const size_t size = size_t(width) * size_t(height);
  // Only an unchanged size can keep the picture: after a 640 x 480 frame, one of 800 x 480 must be
  // painted whole.
  if (kept && w.state.width == width && w.state.height == height && w.state.pixels.size() == size) {
    w.back = w.state.pixels;
    *kept = true;
  } else {
    w.back.resize(size);
  }
  w.backWidth = width;
  w.backHeight = height;
  // Used after the lock is released: opening other windows does not move map entries, but closing
  // this one frees the buffer.
  return w.back.data();
}

void HeadlessBackend::EndFrame(int32 window, const std::vector<BRect>& changed) {
  std::lock_guard<std::mutex> lock(fMutex);
  auto it = fWindows.find(window);
  if (it == fWindows.end()) return;
  Window& w = it->second;
  w.state.width = w.backWidth;
  w.state.height = w.backHeight;
  // The picture replaced here becomes the buffer for the next frame, so nothing is copied.
  w.state.pixels.swap(w.back);
  w.state.changed = changed;
  ++w.state.presented;
}

void HeadlessBackend::CloseWindow(int32 window) {
  std::lock_guard<std::mutex> lock(fMutex);
  fWindows.erase(window);
}

void HeadlessBackend::ReportActivity() { fActivity.Update(this, fInFlight || !fEvents.empty()); }

void HeadlessBackend::WaitEvent(BackendEvent* event) {
  std::unique_lock<std::mutex> lock(fMutex);
  // Back for more: whatever the event before asked for is queued (and busy) where it goes.
  fInFlight = false;
  ReportActivity();
  fChanged.wait(lock, [this] { return fWoken || !fEvents.empty(); });
  // Events go before a wake-up: fWoken stays set until the queue is empty, and several Wake()
  // calls by then give one kWake.
  if (!fEvents.empty()) {
    *event = std::move(fEvents.front());
    fEvents.pop_front();
    fInFlight = true;
    return;
  }
  fWoken = false;
  *event = BackendEvent();
  event->kind = BackendEvent::kWake;
}

void HeadlessBackend::Wake() {
  {
    std::lock_guard<std::mutex> lock(fMutex);
    // Set under the mutex, or a loop about to sleep could miss the notification.
    fWoken = true;
  }
  fChanged.notify_all();
}

void HeadlessBackend::InjectWindowMessage(int32 window, const BMessage& message) {
  BackendEvent event;
  event.kind = BackendEvent::kWindowMessage;
  event.window = window;
  event.message = message;
  {
    std::lock_guard<std::mutex> lock(fMutex);
    fEvents.push_back(std::move(event));
    // Reported before the lock is released, so the loop cannot take the event before the display
    // counts as busy.
    ReportActivity();
  }
  fChanged.notify_all();
}

void HeadlessBackend::InjectQuit() {
  BackendEvent event;
  event.kind = BackendEvent::kQuit;
  {
    std::lock_guard<std::mutex> lock(fMutex);
    fEvents.push_back(std::move(event));
    ReportActivity();
  }
  fChanged.notify_all();
}

void HeadlessBackend::DiscardEvents() {
  std::lock_guard<std::mutex> lock(fMutex);
  fEvents.clear();
  fInFlight = false;
  fWoken = false;
  ReportActivity();
}

bool HeadlessBackend::GetWindow(int32 window, WindowState* state) const {
  std::lock_guard<std::mutex> lock(fMutex);
  auto it = fWindows.find(window);
  if (it == fWindows.end()) return false;
  *state = it->second.state;
  return true;
}

bool HeadlessBackend::PixelAt(int32 window, int x, int y, uint32* pixel) const {
  std::lock_guard<std::mutex> lock(fMutex);
  auto it = fWindows.find(window);
  if (it == fWindows.end()) return false;
  const WindowState& state = it->second.state;
  // Before the first frame the width and height are 0, so every position is refused.
  if (x < 0 || y < 0 || x >= state.width || y >= state.height) return false;
  *pixel = state.pixels[size_t(y) * size_t(state.width) + size_t(x)];
  return true;
}

int32 HeadlessBackend::FindWindow(const char* title) const {
  std::lock_guard<std::mutex> lock(fMutex);
  int32 found = -1;
  for (const auto& [id, w] : fWindows) {
    // Ids ascend in the map, so the last match is the newest: of windows 2 and 5 with one title, 5
    // is returned.
    if (w.state.title == (title ? title : "")) found = id;
  }
  return found;
}

std::vector<int32> HeadlessBackend::OpenWindows() const {
  std::lock_guard<std::mutex> lock(fMutex);
  std::vector<int32> ids;
  for (const auto& entry : fWindows) ids.push_back(entry.first);
  return ids;
}
