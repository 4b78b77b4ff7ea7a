// A labelled one-line text field: UTF-8 editing at a caret, scrolled to keep the caret in view.
#pragma once

#include <string>

#include "toolkit/interface/BControl.h"

// The label takes the first Divider() pixels; the field takes the rest of the width. Typing
// inserts at the caret; Backspace, Delete, Left, Right, Home and End work on whole UTF-8
// characters; Enter sends the control's message. The caret is shown while the control has
// the keyboard focus. A click in the field takes the focus and puts the caret there.
class BTextControl : public BControl {
public:
  BTextControl(BRect frame, const char* name, const char* label, const char* text,
               BMessage* message, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
               uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
  ~BTextControl() override;

  const char* Text() const { return fText.c_str(); }
  // Replaces the text and puts the caret at its end.
  void SetText(const char* text);

  // The label's width in pixels, from the left edge.
  void SetDivider(float divider);
  float Divider() const { return fDivider; }

  // Byte offset of the caret in Text(), always at a character boundary.
  int32 CaretOffset() const { return int32(fCaret); }
  // The field's rectangle, in the control's coordinates.
  BRect TextFrame() const;

  // Takes the parent's view colour, so that the label sits on the same background.
  void AttachedToWindow() override;
  void Draw(BRect updateRect) override;
  void MouseDown(BPoint where) override;
  void KeyDown(const char* bytes, int32 numBytes) override;
  void MakeFocus(bool focus = true) override;
  void SetEnabled(bool enabled) override;
  void FrameResized(float newWidth, float newHeight) override;

private:
  void Insert(const char* bytes, size_t length);
  void MoveCaret(size_t offset);
  // Chooses the scroll so that the caret is inside the field.
  void ScrollToCaret();
  float TextAreaWidth() const;
  // The character boundary nearest to `x`, in field text coordinates.
  size_t OffsetAt(float x) const;

  std::string fText;
  size_t fCaret = 0;
  float fScroll = 0;
  float fDivider;
};
