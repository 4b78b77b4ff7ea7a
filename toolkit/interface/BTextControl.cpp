// A labelled one-line text field: UTF-8 editing at a caret, scrolled to keep the caret in view.
#include "toolkit/interface/BTextControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// `text` cut after its last whole character that fits in `maxBytes` (0: no limit).
// Cut as the high-score table cuts a name, so that what the field shows is what is kept.
void CutToBytes(std::string* text, size_t maxBytes) {
  if (maxBytes != 0)
    text->resize(Utf8::FittingLengthKeepingMarks(text->data(), text->size(), maxBytes));
}

// A label is drawn no smaller than this to fit its room; below, it is cut instead.
constexpr float kMinLabelSize = 8;

}  // namespace

BTextControl::BTextControl(BRect frame, const char* name, const char* label, const char* text,
                           BMessage* message, uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags),
      fText(text ? PrintableText(text, std::strlen(text)) : ""),
      fDivider(std::floor(frame.Width() / 2)) {
  fCaret = fAnchor = fText.size();
  ScrollToCaret();
}

BTextControl::~BTextControl() = default;

void BTextControl::SetText(const char* text) {
  fText = text ? PrintableText(text, std::strlen(text)) : "";
  CutToBytes(&fText, fMaxBytes);
  fCaret = fAnchor = fText.size();
  fScroll = 0;
  ScrollToCaret();
  Invalidate();
}

void BTextControl::SetMaxBytes(int32 maxBytes) {
  fMaxBytes = maxBytes > 0 ? size_t(maxBytes) : 0;
  if (fMaxBytes == 0 || fText.size() <= fMaxBytes) return;
  SetText(std::string(fText).c_str());
}

void BTextControl::GetSelection(int32* start, int32* end) const {
  if (start) *start = int32(std::min(fCaret, fAnchor));
  if (end) *end = int32(std::max(fCaret, fAnchor));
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
  const float height =
      std::min(bounds.Height(), std::ceil(metrics.ascent) + std::ceil(metrics.descent) + 6);
  const float top = std::floor((bounds.Height() - height) / 2);
  return BRect(std::min(fDivider, bounds.right), top, bounds.right, top + height);
}

float BTextControl::TextAreaWidth() const {
  // One pixel is kept for the caret behind the last character.
  return std::max(0.0f, TextFrame().Width() - 2 * kTextInset);
}

std::vector<float> BTextControl::Edges() const {
  // The font engine's advances add up (it does not kern), so measuring each character on its
  // own gives the same edges as measuring every prefix, in one pass.
  std::vector<float> edges(fText.size() + 1, 0.0f);
  float x = 0;
  for (size_t offset = 0; offset < fText.size();) {
    const size_t next = NextBoundary(fText, offset);
    std::fill(edges.begin() + long(offset), edges.begin() + long(next), x);
    x += StringWidth(fText.c_str() + offset, int32(next - offset));
    offset = next;
  }
  edges.back() = x;
  return edges;
}

void BTextControl::ScrollToCaret() {
  const float area = TextAreaWidth();
  const std::vector<float> edges = Edges();
  const float caretX = edges[fCaret];
  const float textWidth = edges.back();
  if (caretX - fScroll > area) fScroll = caretX - area;
  if (caretX < fScroll) fScroll = caretX;
  // Never leave empty room at the right while text lies hidden at the left.
  fScroll = std::max(0.0f, std::min(fScroll, textWidth - area));
}

size_t BTextControl::OffsetAt(float x) const {
  const std::vector<float> edges = Edges();
  size_t best = 0;
  for (size_t offset = 0; offset <= fText.size(); offset = NextBoundary(fText, offset)) {
    if (std::fabs(x - edges[offset]) < std::fabs(x - edges[best])) best = offset;
    if (offset == fText.size()) break;
  }
  return best;
}

float BTextControl::LabelSize(float width) const {
  BFont font;
  GetFont(&font);
  const float own = font.Size();
  for (float size = own; size >= kMinLabelSize; size -= 0.5f) {
    font.SetSize(size);
    if (font.StringWidth(Label()) <= width) return size;
  }
  return own;
}

void BTextControl::AttachedToWindow() {
  BControl::AttachedToWindow();
  if (Parent() && Parent()->ViewColor() != B_TRANSPARENT_COLOR) SetViewColor(Parent()->ViewColor());
}

void BTextControl::Draw(BRect) {
  const BRect field = TextFrame();
  const rgb_color background =
      ViewColor() == B_TRANSPARENT_COLOR ? B_DEFAULT_VIEW_COLOR : ViewColor();
  const float baseline = CentredBaseline(this, field);
  // The text first: whatever of it runs past the field is painted over by the rest.
  DrawFieldText(field, background, baseline);
  DrawFieldFrame(field, background);
  DrawLabelColumn(field, background, baseline);
}

rgb_color BTextControl::FieldColour(rgb_color background) const {
  return IsEnabled() ? kFieldBackground : Mix(kFieldBackground, background, 0.5f);
}

rgb_color BTextControl::TextColour() const { return IsEnabled() ? kText : kTextDisabled; }

void BTextControl::DrawFieldText(BRect field, rgb_color background, float baseline) {
  // The selection shows while the control has the focus, its text in the highlight's colours.
  const bool focused = IsFocus() && IsEnabled();
  const rgb_color fieldColour = FieldColour(background);
  SetHighColor(fieldColour);
  FillRect(field);
  const float textLeft = field.left + kTextInset - fScroll;
  const std::vector<float> edges = Edges();
  const size_t from = focused ? std::min(fCaret, fAnchor) : fCaret;
  const size_t to = focused ? std::max(fCaret, fAnchor) : fCaret;
  const rgb_color textColour = TextColour();
  if (from < to) {
    SetHighColor(kHighlight);
    FillRect(
        BRect(textLeft + edges[from], field.top + 2, textLeft + edges[to] - 1, field.bottom - 2));
  }
  const struct {
    size_t start, end;
    rgb_color colour, behind;
  } runs[] = {{0, from, textColour, fieldColour},
              {from, to, kHighlightText, kHighlight},
              {to, fText.size(), textColour, fieldColour}};
  for (const auto& run : runs) {
    if (run.start == run.end) continue;
    SetHighColor(run.colour);
    SetLowColor(run.behind);
    DrawString(fText.c_str() + run.start, int32(run.end - run.start),
               BPoint(textLeft + edges[run.start], baseline));
  }
  if (focused && from == to) {
    const float x = textLeft + edges[fCaret];
    SetHighColor(kCaret);
    StrokeLine(BPoint(x, field.top + 3), BPoint(x, field.bottom - 3));
  }
}

void BTextControl::DrawFieldFrame(BRect field, rgb_color background) {
  // Padding inside the field, then its sunken border.
  const bool focused = IsFocus() && IsEnabled();
  SetHighColor(FieldColour(background));
  FillRect(BRect(field.left, field.top, field.left + kTextInset - 1, field.bottom));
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
}

void BTextControl::DrawLabelColumn(BRect field, rgb_color background, float baseline) {
  // The label, over anything the text left in its column, on the text's baseline.
  if (field.left <= 0) return;
  const BRect bounds = Bounds();
  SetHighColor(background);
  FillRect(BRect(0, bounds.top, field.left - 1, bounds.bottom));
  const float room = field.left - kLabelGap;
  BFont font;
  GetFont(&font);
  SetFontSize(LabelSize(room));
  const std::string label = FittedLabel(this, Label(), room);
  DrawText(this, label.c_str(), BPoint(0, baseline), TextColour(), background);
  SetFontSize(font.Size());
}

void BTextControl::MouseDown(BPoint where) {
  if (!IsEnabled()) return;
  // Taking the focus selects everything; the click then puts the caret where it fell.
  if (!IsFocus()) MakeFocus(true);
  const BRect field = TextFrame();
  if (field.Contains(where)) {
    fCaret = fAnchor = OffsetAt(where.x - (field.left + kTextInset) + fScroll);
    ScrollToCaret();
  }
  Invalidate();
}

void BTextControl::KeyDown(const char* bytes, int32 numBytes) {
  if (!IsEnabled() || !bytes || numBytes <= 0) return;
  // Keys held with Ctrl are commands, never text, and so are keys held with Alt that type
  // nothing: the window had its chance at them, and the view holding the field has the next.
  // What an input method commits with Alt held is text: AltGr, which gives "@" or "ł", is
  // reported as an Alt key.
  bool committed = false;
  if (BMessage* message = Window() ? Window()->CurrentMessage() : nullptr)
    message->FindBool(kCommittedTextField, &committed);
  const uint32 modifiers = Modifiers();
  if ((modifiers & B_CONTROL_KEY) || ((modifiers & B_COMMAND_KEY) && !committed)) {
    BControl::KeyDown(bytes, numBytes);
    return;
  }

  const bool selected = fCaret != fAnchor;
  if (numBytes == 1) {
    switch (bytes[0]) {
      case B_BACKSPACE:
        if (!DeleteSelection() && fCaret > 0) {
          const size_t from = PreviousBoundary(fText, fCaret);
          fText.erase(from, fCaret - from);
          MoveCaret(from);
        }
        return;
      case B_DELETE:
        if (!DeleteSelection() && fCaret < fText.size()) {
          fText.erase(fCaret, NextBoundary(fText, fCaret) - fCaret);
          MoveCaret(fCaret);
        }
        return;
      // With a selection, Left and Right go to its ends.
      case B_LEFT_ARROW:
        MoveCaret(selected ? std::min(fCaret, fAnchor) : PreviousBoundary(fText, fCaret));
        return;
      case B_RIGHT_ARROW:
        MoveCaret(selected ? std::max(fCaret, fAnchor) : NextBoundary(fText, fCaret));
        return;
      case B_HOME:
      case B_UP_ARROW: MoveCaret(0); return;
      case B_END:
      case B_DOWN_ARROW: MoveCaret(fText.size()); return;
      case B_ENTER: Invoke(); return;
      case B_ESCAPE: BControl::KeyDown(bytes, numBytes); return;
      default: break;
    }
  }
  Insert(bytes, size_t(numBytes));
}

void BTextControl::Insert(const char* bytes, size_t length) {
  std::string text = PrintableText(bytes, length);
  if (text.empty() || !AcceptsTyped(std::min(fCaret, fAnchor), text)) return;
  DeleteSelection();
  // What does not fit is refused, so the field holds all that will be kept of it.
  if (fMaxBytes != 0) {
    const size_t room = fMaxBytes - std::min(fMaxBytes, fText.size());
    if (room == 0) return;
    CutToBytes(&text, room);
  }
  if (text.empty()) return;
  fText.insert(fCaret, text);
  MoveCaret(fCaret + text.size());
}

bool BTextControl::AcceptsTyped(size_t, const std::string&) const { return true; }

bool BTextControl::DeleteSelection() {
  if (fCaret == fAnchor) return false;
  const size_t from = std::min(fCaret, fAnchor);
  fText.erase(from, std::max(fCaret, fAnchor) - from);
  MoveCaret(from);
  return true;
}

void BTextControl::MoveCaret(size_t offset) {
  fCaret = fAnchor = std::min(offset, fText.size());
  ScrollToCaret();
  Invalidate();
}

void BTextControl::MakeFocus(bool focus) {
  BControl::MakeFocus(focus);
  if (focus) {
    fAnchor = 0;
    fCaret = fText.size();
  } else {
    fAnchor = fCaret;
  }
  ScrollToCaret();
  Invalidate();
}

void BTextControl::SetEnabled(bool enabled) {
  if (!enabled && IsFocus()) MakeFocus(false);
  BControl::SetEnabled(enabled);
}

void BTextControl::FrameResized(float, float) { ScrollToCaret(); }
