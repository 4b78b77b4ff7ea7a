// The content of an alert window: the icon of its type and its lines of text.
#include "toolkit/interface/AlertView.h"

#include <algorithm>
#include <cmath>

#include "toolkit/interface/WidgetLook.h"

using namespace WidgetLook;

// Wraps an alert's text into lines and paints them beside a coloured disc. The static measuring
// methods need no view, so BAlert sizes its window with them before this view exists. The
// constructor then wraps the same text again, and Draw steps by the same LineHeight, so a change
// to one measure must hold for both.
AlertView::AlertView(BRect frame, const char* text, alert_type type)
    : BView(frame, "AlertView", B_FOLLOW_ALL, B_WILL_DRAW), fLines(WrapLines(text)), fType(type) {
  SetViewColor(kBackground);
}

float AlertView::TextLeft(alert_type type) {
  return type == B_EMPTY_ALERT ? kMargin : kMargin + kIconSize + kIconGap;
}

// Ascent and descent are rounded up separately to keep baselines whole pixels apart: 11.2, 2.6 and
// no leading give 12 + 3 + 3 = 18.
float AlertView::LineHeight() {
  font_height metrics;
  be_plain_font->GetHeight(&metrics);
  return std::ceil(metrics.ascent) + std::ceil(metrics.descent) +
         std::max(3.0f, std::ceil(metrics.leading));
}

// Never returns an empty list: null or "" gives one empty line, and "a\n" gives "a" and "".
std::vector<std::string> AlertView::WrapLines(const char* text) {
  std::vector<std::string> lines;
  const std::string all = text ? text : "";
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(all.find('\n', start), all.size());
    std::string rest = all.substr(start, end - start);
    // Break at the last space that keeps the line narrow enough; a word wider than the
    // limit stays whole.
    while (be_plain_font->StringWidth(rest.c_str()) > kMaxTextWidth) {
      size_t cut = rest.rfind(' ');
      while (cut != std::string::npos && cut > 0 &&
             be_plain_font->StringWidth(rest.c_str(), int32(cut)) > kMaxTextWidth)
        cut = rest.rfind(' ', cut - 1);
      // A cut at 0 would only add an empty line.
      if (cut == std::string::npos || cut == 0) break;
      lines.push_back(rest.substr(0, cut));
      // The space at the cut goes too, so "aaa bbb" cut at 3 leaves "bbb".
      rest.erase(0, cut + 1);
    }
    lines.push_back(rest);
    if (end >= all.size()) break;
    start = end + 1;
  }
  return lines;
}

float AlertView::TextWidth(const std::vector<std::string>& lines) {
  float width = 0;
  for (const std::string& line : lines)
    width = std::max(width, std::ceil(be_plain_font->StringWidth(line.c_str())));
  return width;
}

void AlertView::Draw(BRect) {
  if (fType != B_EMPTY_ALERT)
    DrawIcon(BRect(kMargin, kMargin, kMargin + kIconSize - 1, kMargin + kIconSize - 1));
  SetFont(be_plain_font);
  font_height metrics;
  GetFontHeight(&metrics);
  const float left = TextLeft(fType);
  // Puts the top of the first line at kMargin, where BAlert's layout starts counting text height.
  float baseline = kMargin + std::ceil(metrics.ascent);
  for (const std::string& line : fLines) {
    DrawText(this, line.c_str(), BPoint(left, baseline), kText, kBackground);
    baseline += LineHeight();
  }
}

void AlertView::DrawIcon(BRect frame) {
  rgb_color colour = kHighlight;
  const char* mark = "i";
  switch (fType) {
    case B_IDEA_ALERT:
      colour = make_color(46, 160, 92);
      mark = "?";
      break;
    case B_WARNING_ALERT:
      colour = make_color(232, 156, 22);
      mark = "!";
      break;
    case B_STOP_ALERT:
      colour = make_color(208, 52, 52);
      mark = "!";
      break;
    default: break;
  }
  // BRect edges are inclusive: 16 to 47 spans 32 pixels, centred on 31.5.
  const BPoint centre((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
  FillDisc(this, centre, kIconSize / 2, colour, kBackground);
  const BFont bold(BFont::kBold, 22);
  SetFont(&bold);
  DrawCentredText(this, mark, frame, kHighlightText, colour);
  SetFont(be_plain_font);
}
