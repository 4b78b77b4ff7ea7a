// The high-score view's name field: a text control whose name never begins with a blank.
#pragma once

#include <string>

#include "toolkit/interface/BTextControl.h"

// A blank typed at the name's start is refused, so that the Space of a player still pressing
// the board's cells when the entry appears leaves the offered name selected, to be typed over.
// Name() is the text without the blanks at either end, which editing may still leave there.
// Blanks are the space characters of Unicode (U+0020, no-break, ideographic and the others).
class NameField : public BTextControl {
public:
  NameField(BRect frame, const char* name, const char* label, const char* text, BMessage* message,
            uint32 resizingMode, uint32 flags);

  std::string Name() const;

protected:
  bool AcceptsTyped(size_t offset, const std::string& text) const override;
};
