// A labelled one-line text field: UTF-8 editing at a caret, scrolled to keep the caret in view.
#pragma once

#include <string>
#include <vector>

#include "toolkit/interface/BControl.h"

// The label takes the first Divider() pixels, in a smaller size if that is what it takes to
// show it whole (else it is cut with an ellipsis); the field takes the rest of the width.
// Typing inserts at the caret, replacing the selection; Backspace, Delete, Left, Right, Home
// and End work on whole UTF-8 characters; Enter sends the control's message. Taking the
// keyboard focus selects the whole text, so typing replaces it; a click in the field puts the
// caret where it falls. The caret, or the selection, is shown while the control has the focus.
// Measuring is linear in the text's length: every character is measured once per key, click
// or repaint.
class BTextControl : public BControl {
public:
  BTextControl(BRect frame, const char* name, const char* label, const char* text,
               BMessage* message, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
               uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
  ~BTextControl() override;

  const char* Text() const { return fText.c_str(); }
  // Replaces the text with its printable, whole UTF-8 characters, cut to MaxBytes(), and puts
  // the caret at its end with nothing selected.
  void SetText(const char* text);

  // The most bytes the text may hold, always ending on a whole character; 0 for no limit.
  // Typing stops there, and a longer text is cut.
  void SetMaxBytes(int32 maxBytes);
  int32 MaxBytes() const { return int32(fMaxBytes); }

  // The label's width in pixels, from the left edge.
  void SetDivider(float divider);
  float Divider() const { return fDivider; }

  // Byte offset of the caret in Text(), always at a character boundary.
  int32 CaretOffset() const { return int32(fCaret); }
  // The selected bytes, [start, end); start == end (the caret) when nothing is selected.
  void GetSelection(int32* start, int32* end) const;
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

protected:
  // Whether typing may put `text` (printable whole characters, never empty) at byte `offset`,
  // where it goes once the selection it replaces is gone. A refused key changes nothing, the
  // selection included. Every text by default.
  virtual bool AcceptsTyped(size_t offset, const std::string& text) const;

private:
  void Insert(const char* bytes, size_t length);
  // Removes the selection; false when nothing was selected.
  bool DeleteSelection();
  void MoveCaret(size_t offset);
  // Chooses the scroll so that the caret is inside the field.
  void ScrollToCaret();
  float TextAreaWidth() const;
  // The pen's distance from the text's start at every byte offset: exact at each character
  // boundary, and that character's start inside it. One measurement per character.
  std::vector<float> Edges() const;
  // The character boundary nearest to `x`, in field text coordinates.
  size_t OffsetAt(float x) const;
  // The label's font size: the view's own, or the largest smaller one that shows it whole.
  float LabelSize(float width) const;
  // Draw's steps, in order: the field and its text, selection and caret; the field's padding
  // and border; the label in the column left of the field.
  void DrawFieldText(BRect field, rgb_color background, float baseline);
  void DrawFieldFrame(BRect field, rgb_color background);
  void DrawLabelColumn(BRect field, rgb_color background, float baseline);
  rgb_color FieldColour(rgb_color background) const;
  rgb_color TextColour() const;

  std::string fText;
  size_t fCaret = 0;
  size_t fAnchor = 0;  // the selection's other end; fCaret when nothing is selected
  size_t fMaxBytes = 0;
  float fScroll = 0;
  float fDivider;
};
