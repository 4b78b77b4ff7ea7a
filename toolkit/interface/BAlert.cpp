// A small modal window with a message, an icon and up to three buttons; Go() waits for a choice.
#include "toolkit/interface/BAlert.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "toolkit/interface/AlertView.h"
#include "toolkit/interface/BApplication.h"
#include "toolkit/interface/BButton.h"
#include "toolkit/app/BMessage.h"

namespace {

constexpr uint32 kMsgAlertButton = ZvFourCC("_ABT");
constexpr int32 kPending = INT32_MIN;
constexpr float kButtonGap = 8;
constexpr float kButtonMargin = 14;
constexpr float kTextToButtons = 18;
constexpr float kMinWidth = 300;
// Where a window goes when no window opened it.
constexpr BRect kNominalScreen(0, 0, 1023, 767);

struct Layout {
  std::vector<BRect> buttons;  // in the window's coordinates
  float width = 0;
  float height = 0;
};

std::vector<const char*> Labels(const char* b0, const char* b1, const char* b2) {
  std::vector<const char*> labels;
  for (const char* label : {b0, b1, b2}) {
    if (!label) break;
    labels.push_back(label);
  }
  if (labels.empty()) labels.push_back("OK");
  return labels;
}

Layout MakeLayout(const char* text, const std::vector<const char*>& labels, button_width mode,
                  alert_type type) {
  Layout layout;
  const std::vector<std::string> lines = AlertView::WrapLines(text);
  const float textBottom = AlertView::kMargin + float(lines.size()) * AlertView::LineHeight();
  const float iconBottom = type == B_EMPTY_ALERT ? 0 : AlertView::kMargin + AlertView::kIconSize;
  const float contentBottom = std::max(textBottom, iconBottom);

  std::vector<float> widths;
  float buttonHeight = 0;
  for (const char* label : labels) {
    BButton probe(BRect(0, 0, 0, 0), "", label, nullptr);
    float w, h;
    probe.GetPreferredSize(&w, &h);
    if (mode == B_WIDTH_FROM_LABEL) w = std::ceil(be_plain_font->StringWidth(label)) + 24;
    widths.push_back(w);
    buttonHeight = h;
  }
  if (mode == B_WIDTH_FROM_WIDEST) {
    const float widest = *std::max_element(widths.begin(), widths.end());
    std::fill(widths.begin(), widths.end(), widest);
  }
  float rowWidth = 0;
  for (float w : widths) rowWidth += w;
  rowWidth += kButtonGap * float(widths.size() - 1);

  const float textRight =
      AlertView::TextLeft(type) + AlertView::TextWidth(lines) + AlertView::kMargin + 4;
  layout.width = std::ceil(std::max({kMinWidth, textRight, rowWidth + 2 * kButtonMargin}));
  const float top = contentBottom + kTextToButtons;
  layout.height = top + buttonHeight + kButtonMargin;
  // Right-aligned, button 0 leftmost.
  float right = layout.width - kButtonMargin;
  for (size_t i = widths.size(); i-- > 0;) {
    layout.buttons.insert(layout.buttons.begin(),
                          BRect(right - widths[i], top, right - 1, top + buttonHeight - 1));
    right -= widths[i] + kButtonGap;
  }
  return layout;
}

BRect PlaceOver(float width, float height) {
  // Over the window whose thread makes the alert, else over the application's first window.
  BRect over = kNominalScreen;
  if (auto* window = dynamic_cast<BWindow*>(BLooper::LooperForThread())) {
    over = window->Frame();
  } else if (be_app && be_app->WindowAt(0)) {
    over = be_app->WindowAt(0)->Frame();
  }
  const float left = std::floor(over.left + (over.Width() + 1 - width) / 2);
  const float top = std::floor(over.top + (over.Height() + 1 - height) / 2);
  return BRect(left, std::max(0.0f, top), left + width - 1, std::max(0.0f, top) + height - 1);
}

BRect AlertFrame(const char* text, const std::vector<const char*>& labels, button_width mode,
                 alert_type type) {
  const Layout layout = MakeLayout(text, labels, mode, type);
  return PlaceOver(layout.width, layout.height);
}

}  // namespace

// What Go() waits for; shared with the alert, which may be deleted first.
struct BAlert::Outcome {
  std::atomic<int32> choice{kPending};
  std::mutex mutex;
  std::condition_variable changed;
  BWindow* waiter = nullptr;  // a window parked in Go(); guarded by mutex
  BAlert* alert = nullptr;    // null once the alert is gone; guarded by mutex

  void Resolve(int32 index) {
    int32 pending = kPending;
    if (!choice.compare_exchange_strong(pending, index)) return;
    std::lock_guard<std::mutex> lock(mutex);
    if (waiter) waiter->WakeWindow();
    changed.notify_all();
  }
};

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
               const char* button2, button_width width, alert_type type)
    : BWindow(AlertFrame(text, Labels(button0, button1, button2), width, type), title,
              B_MODAL_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE),
      fText(text ? text : ""),
      fType(type),
      fOutcome(std::make_shared<Outcome>()) {
  fOutcome->alert = this;
  const std::vector<const char*> labels = Labels(button0, button1, button2);
  const Layout layout = MakeLayout(text, labels, width, type);
  fView = new AlertView(Bounds(), text, type);
  AddChild(fView);
  for (size_t i = 0; i < labels.size(); i++) {
    auto* message = new BMessage(kMsgAlertButton);
    message->AddInt32("index", int32(i));
    auto* button = new BButton(layout.buttons[i], labels[i], labels[i], message);
    fView->AddChild(button);
    fButtons.push_back(button);
    fShortcuts.push_back(0);
  }
  fButtons.back()->MakeDefault(true);
}

BAlert::~BAlert() {
  fOutcome->Resolve(-1);
  std::lock_guard<std::mutex> lock(fOutcome->mutex);
  fOutcome->alert = nullptr;
}

void BAlert::SetShortcut(int32 index, char key) {
  if (index >= 0 && index < CountButtons()) fShortcuts[size_t(index)] = key;
}

char BAlert::Shortcut(int32 index) const {
  return index >= 0 && index < CountButtons() ? fShortcuts[size_t(index)] : 0;
}

BButton* BAlert::ButtonAt(int32 index) const {
  return index >= 0 && index < CountButtons() ? fButtons[size_t(index)] : nullptr;
}

int32 BAlert::Go() {
  const std::shared_ptr<Outcome> outcome = fOutcome;
  BLooper* looper = BLooper::LooperForThread();
  if (looper && looper == be_app) {
    // The application's thread carries every window's input; blocking it would leave the
    // alert deaf, so the alert is dropped unanswered.
    Lock();
    Quit();
    return -1;
  }
  auto* caller = dynamic_cast<BWindow*>(looper);
  if (caller == this) caller = nullptr;
  if (caller) {
    // The caller's window shows its last frame while it waits, so bring that up to date.
    caller->UpdateIfNeeded();
    std::lock_guard<std::mutex> lock(outcome->mutex);
    outcome->waiter = caller;
  }
  Show();
  // From here on the alert may be deleted at any moment; only `outcome` is safe to touch.
  if (caller) {
    const bool chosen = caller->WaitModal([&] { return outcome->choice.load() != kPending; });
    std::lock_guard<std::mutex> lock(outcome->mutex);
    outcome->waiter = nullptr;
    if (!chosen) {
      // The caller is quitting: close the alert, which then deletes itself.
      if (BAlert* alert = outcome->alert) alert->PostTask([alert] { alert->Quit(); });
      return -1;
    }
  } else {
    std::unique_lock<std::mutex> lock(outcome->mutex);
    outcome->changed.wait(lock, [&] { return outcome->choice.load() != kPending; });
  }
  return outcome->choice.load();
}

void BAlert::Choose(int32 index) {
  if (index < 0 || index >= CountButtons()) return;
  fOutcome->Resolve(index);
  Quit();
}

void BAlert::MessageReceived(BMessage* message) {
  if (message->what != kMsgAlertButton) {
    BWindow::MessageReceived(message);
    return;
  }
  int32 index = -1;
  message->FindInt32("index", &index);
  Choose(index);
}

bool BAlert::QuitRequested() {
  // The close box counts as Escape when a button answers Escape.
  for (int32 i = 0; i < CountButtons(); i++) {
    if (fShortcuts[size_t(i)] == B_ESCAPE) {
      Choose(i);
      return false;
    }
  }
  return true;
}

bool BAlert::HandleShortcut(const char* bytes, uint32 modifiers) {
  if (bytes && bytes[0] && !bytes[1] &&
      !(modifiers & (B_CONTROL_KEY | B_COMMAND_KEY | B_OPTION_KEY))) {
    if (bytes[0] == B_ENTER) {
      Choose(CountButtons() - 1);
      return true;
    }
    for (int32 i = 0; i < CountButtons(); i++) {
      if (fShortcuts[size_t(i)] && fShortcuts[size_t(i)] == bytes[0]) {
        Choose(i);
        return true;
      }
    }
  }
  return BWindow::HandleShortcut(bytes, modifiers);
}
