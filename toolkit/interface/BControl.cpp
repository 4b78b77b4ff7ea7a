// The base of the kit's controls: label, owned message, value, enabled state, and Invoke.
#include "toolkit/interface/BControl.h"

#include "toolkit/app/BMessage.h"
#include "toolkit/interface/BWindow.h"

// Turns a control's activation into a message posted to its window, and asks for a redraw when the
// label, value or enabled state is set.
BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
                   uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), fLabel(label ? label : ""), fMessage(message) {}

BControl::~BControl() = default;

void BControl::SetLabel(const char* label) {
  fLabel = label ? label : "";
  Invalidate();
}

void BControl::SetMessage(BMessage* message) { fMessage.reset(message); }

uint32 BControl::Command() const { return fMessage ? fMessage->what : 0; }

void BControl::SetValue(int32 value) {
  // Tracking code may set the same value at each pointer move, as BButton does; only a real change
  // costs a redraw.
  if (value == fValue) return;
  fValue = value;
  Invalidate();
}

void BControl::SetEnabled(bool enabled) {
  if (enabled == fEnabled) return;
  fEnabled = enabled;
  Invalidate();
}

status_t BControl::Invoke(BMessage* message) {
  BMessage* sent = message ? message : fMessage.get();
  // Checked before the window, so a control with neither gives B_BAD_VALUE.
  if (!sent) return B_BAD_VALUE;
  if (!Window()) return B_NO_INIT;
  return Window()->PostMessage(sent);
}
