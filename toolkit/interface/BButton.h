// A push button: bevelled, its label centred, shown pressed while held; sends its message on release.
#pragma once

#include "toolkit/interface/BControl.h"

// Pressing and releasing inside sends the message. A press whose release falls outside sends
// nothing; while held the button shows pressed only when the pointer is over it. With the
// keyboard focus, Space or Enter sends the message too.
class BButton : public BControl {
public:
  BButton(BRect frame, const char* name, const char* label, BMessage* message,
          uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
          uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
  ~BButton() override;

  // The default button is drawn with a stronger border (an alert's Enter button).
  void MakeDefault(bool isDefault);
  bool IsDefault() const { return fDefault; }

  // The smallest frame that shows the label comfortably, at least 75 wide.
  void GetPreferredSize(float* width, float* height) const;

  void Draw(BRect updateRect) override;
  void MouseDown(BPoint where) override;
  void MouseUp(BPoint where) override;
  void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
  void KeyDown(const char* bytes, int32 numBytes) override;
  void SetEnabled(bool enabled) override;
  void MakeFocus(bool focus = true) override;
  void DetachedFromWindow() override;

private:
  void EndTracking();

  bool fDefault = false;
  bool fTracking = false;  // between a press and its release
};
