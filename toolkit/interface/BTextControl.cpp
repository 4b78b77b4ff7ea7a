// A labelled one-line text field: UTF-8 editing at a caret, scrolled to keep the caret in view.
#include "toolkit/interface/BTextControl.h"

#include <algorithm>
#include <cmath>

#include "toolkit/app/BMessage.h"
#include "toolkit/interface/BWindow.h"
#include "toolkit/support/Utf8.h"
#include "toolkit/interface/WidgetLook.h"

using namespace WidgetLook;

namespace {

// Room between the field's border and its text.
constexpr float kTextInset = 4;
// Room between the label and the field.
constexpr float kLabelGap = 4;

size_t PreviousBoundary(const std::string& text, size_t offset) {
  return Utf8::PreviousBoundary(text.c_str(), offset);
}

size_t NextBoundary(const std::string& text, size_t offset) {
  return Utf8::NextBoundary(text.c_str(), text.size(), offset);
}

// The printable, well-formed UTF-8 characters of `bytes`; control codes and broken
// sequences are dropped, so the text always splits into whole characters.
std::string PrintableText(const char* bytes, size_t length) {
  std::string kept;
  for (size_t i = 0; i < length;) {
    size_t size;
    bool wellFormed;
    const uint32 code = Utf8::Decode(bytes + i, length - i, &size, &wellFormed);
    if (wellFormed && (code >= 0x20 && code != 0x7f)) kept.append(bytes + i, size);
    i += size;
  }
  return kept;
}

// `text` cut to `width` pixels with an ellipsis, in `view`'s font.
std::string FittedLabel(const BView* view, const std::string& text, float width) {
  if (view->StringWidth(text.c_str()) <= width) return text;
  static const char kEllipsis[] = "\xE2\x80\xA6";
  std::string cut = text;
  while (!cut.empty()) {
    cut.erase(PreviousBoundary(cut, cut.size()));
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    if (view->StringWidth((cut + kEllipsis).c_str()) <= width) return cut + kEllipsis;
  }
  return std::string();
}

}  // namespace

BTextControl::BTextControl(BRect frame, const char* name, const char* label, const char* text,
                           BMessage* message, uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags),
      fText(text ? text : ""),
      fDivider(std::floor(frame.Width() / 2)) {
  fCaret = fText.size();
  ScrollToCaret();
}

BTextControl::~BTextControl() = default;

void BTextControl::SetText(const char* text) {
  fText = text ? text : "";
  fCaret = fText.size();
  fScroll = 0;
  ScrollToCaret();
  Invalidate();
}

void BTextControl::SetDivider(float divider) {
  fDivider = std::max(0.0f, divider);
  ScrollToCaret();
  Invalidate();
}

BRect BTextControl::TextFrame() const {
  const BRect bounds = Bounds();
  font_height metrics;
  GetFontHeight(&metrics);
  const float height = std::min(bounds.Height(), std::ceil(metrics.ascent) + std::ceil(metrics.descent) + 6);
  const float top = std::floor((bounds.Height() - height) / 2);
  return BRect(std::min(fDivider, bounds.right), top, bounds.right, top + height);
}

float BTextControl::TextAreaWidth() const {
  // One pixel is kept for the caret behind the last character.
  return std::max(0.0f, TextFrame().Width() - 2 * kTextInset);
}

void BTextControl::ScrollToCaret() {
  const float area = TextAreaWidth();
  const float caretX = StringWidth(fText.c_str(), int32(fCaret));
  const float textWidth = StringWidth(fText.c_str());
  if (caretX - fScroll > area) fScroll = caretX - area;
  if (caretX < fScroll) fScroll = caretX;
  // Never leave empty room at the right while text lies hidden at the left.
  fScroll = std::max(0.0f, std::min(fScroll, textWidth - area));
}

size_t BTextControl::OffsetAt(float x) const {
  size_t best = 0;
  float bestDistance = std::fabs(x);
  for (size_t offset = NextBoundary(fText, 0); offset <= fText.size(); offset = NextBoundary(fText, offset)) {
    const float distance = std::fabs(x - StringWidth(fText.c_str(), int32(offset)));
    if (distance < bestDistance) {
      best = offset;
      bestDistance = distance;
    }
    if (offset == fText.size()) break;
  }
  return best;
}

void BTextControl::AttachedToWindow() {
  BControl::AttachedToWindow();
  if (Parent() && Parent()->ViewColor() != B_TRANSPARENT_COLOR) SetViewColor(Parent()->ViewColor());
}

void BTextControl::Draw(BRect) {
  const BRect bounds = Bounds();
  const BRect field = TextFrame();
  const rgb_color background = ViewColor() == B_TRANSPARENT_COLOR ? B_DEFAULT_VIEW_COLOR : ViewColor();
  const float baseline = CentredBaseline(this, field);
  const bool focused = IsFocus() && IsEnabled();

  // The text first: whatever of it runs past the field is painted over below.
  const rgb_color fieldColour = IsEnabled() ? kFieldBackground : Mix(kFieldBackground, background, 0.5f);
  SetHighColor(fieldColour);
  FillRect(field);
  const float textLeft = field.left + kTextInset;
  DrawText(this, fText.c_str(), BPoint(textLeft - fScroll, baseline),
           IsEnabled() ? kText : kTextDisabled, fieldColour);
  if (focused) {
    const float x = textLeft - fScroll + StringWidth(fText.c_str(), int32(fCaret));
    SetHighColor(kCaret);
    StrokeLine(BPoint(x, field.top + 3), BPoint(x, field.bottom - 3));
  }

  // Padding inside the field, then its sunken border.
  SetHighColor(fieldColour);
  FillRect(BRect(field.left, field.top, textLeft - 1, field.bottom));
  FillRect(BRect(field.right - kTextInset + 1, field.top, field.right, field.bottom));
  const rgb_color border = focused ? kHighlight : kFieldBorder;
  StrokeSoftRect(this, field, border, Mix(border, background, 0.6f));
  if (focused) {
    SetHighColor(Mix(kHighlight, kFieldBackground, 0.6f));
    StrokeRect(field.InsetByCopy(1, 1));
  } else {
    SetHighColor(kFieldInnerShade);
    StrokeLine(BPoint(field.left + 1, field.top + 1), BPoint(field.right - 1, field.top + 1));
  }

  // The label, over anything the text left in its column.
  if (field.left > 0) {
    SetHighColor(background);
    FillRect(BRect(0, bounds.top, field.left - 1, bounds.bottom));
    const std::string label = FittedLabel(this, Label(), field.left - kLabelGap);
    DrawText(this, label.c_str(), BPoint(0, baseline), IsEnabled() ? kText : kTextDisabled, background);
  }
}

void BTextControl::MouseDown(BPoint where) {
  if (!IsEnabled()) return;
  const BRect field = TextFrame();
  if (field.Contains(where)) {
    fCaret = OffsetAt(where.x - (field.left + kTextInset) + fScroll);
    ScrollToCaret();
  }
  MakeFocus(true);
  Invalidate();
}

void BTextControl::KeyDown(const char* bytes, int32 numBytes) {
  if (!IsEnabled() || !bytes || numBytes <= 0) return;
  // Keys held with Ctrl are commands, never text; the window had its chance at them.
  int32 modifiers = 0;
  if (Window() && Window()->CurrentMessage())
    Window()->CurrentMessage()->FindInt32("modifiers", &modifiers);
  if (modifiers & (B_CONTROL_KEY | B_COMMAND_KEY)) return;

  if (numBytes == 1) {
    switch (bytes[0]) {
      case B_BACKSPACE:
        if (fCaret > 0) {
          const size_t from = PreviousBoundary(fText, fCaret);
          fText.erase(from, fCaret - from);
          MoveCaret(from);
        }
        return;
      case B_DELETE:
        if (fCaret < fText.size()) {
          fText.erase(fCaret, NextBoundary(fText, fCaret) - fCaret);
          MoveCaret(fCaret);
        }
        return;
      case B_LEFT_ARROW:
        MoveCaret(PreviousBoundary(fText, fCaret));
        return;
      case B_RIGHT_ARROW:
        MoveCaret(NextBoundary(fText, fCaret));
        return;
      case B_HOME:
      case B_UP_ARROW:
        MoveCaret(0);
        return;
      case B_END:
      case B_DOWN_ARROW:
        MoveCaret(fText.size());
        return;
      case B_ENTER:
        Invoke();
        return;
      default:
        break;
    }
  }
  Insert(bytes, size_t(numBytes));
}

void BTextControl::Insert(const char* bytes, size_t length) {
  const std::string text = PrintableText(bytes, length);
  if (text.empty()) return;
  fText.insert(fCaret, text);
  MoveCaret(fCaret + text.size());
}

void BTextControl::MoveCaret(size_t offset) {
  fCaret = std::min(offset, fText.size());
  ScrollToCaret();
  Invalidate();
}

void BTextControl::MakeFocus(bool focus) {
  BControl::MakeFocus(focus);
  Invalidate();
}

void BTextControl::SetEnabled(bool enabled) {
  if (!enabled && IsFocus()) MakeFocus(false);
  BControl::SetEnabled(enabled);
}

void BTextControl::FrameResized(float, float) { ScrollToCaret(); }
