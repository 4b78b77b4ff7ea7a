// The base of the kit's controls: a view with a label, a message it owns, a value and an enabled state.
#pragma once

#include <memory>
#include <string>

#include "toolkit/interface/BView.h"

enum : int32 { B_CONTROL_OFF = 0, B_CONTROL_ON = 1 };

// A control has no target of its own: Invoke() posts a copy of its message to its window,
// whose MessageReceived gets it.
class BControl : public BView {
public:
  // The control owns `message` (which may be null) from here on.
  BControl(BRect frame, const char* name, const char* label, BMessage* message, uint32 resizingMode,
           uint32 flags);
  ~BControl() override;

  virtual void SetLabel(const char* label);
  const char* Label() const { return fLabel.c_str(); }

  // Takes `message` and deletes the previous one.
  virtual void SetMessage(BMessage* message);
  BMessage* Message() const { return fMessage.get(); }
  // The message's code, 0 without a message.
  uint32 Command() const;

  virtual void SetValue(int32 value);
  int32 Value() const { return fValue; }

  virtual void SetEnabled(bool enabled);
  bool IsEnabled() const { return fEnabled; }

  // Posts a copy of `message`, or of the control's own message when null, to the window.
  // B_BAD_VALUE without a message, B_NO_INIT outside a window.
  virtual status_t Invoke(BMessage* message = nullptr);

private:
  std::string fLabel;
  std::unique_ptr<BMessage> fMessage;
  int32 fValue = B_CONTROL_OFF;
  bool fEnabled = true;
};
