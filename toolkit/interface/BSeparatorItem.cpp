// A menu item drawn as a thin line between groups of items; it cannot be chosen.
#include "toolkit/interface/BSeparatorItem.h"

#include "toolkit/interface/BView.h"
#include "toolkit/interface/WidgetLook.h"

// Calls the base class by name, because this class's own SetEnabled does nothing.
BSeparatorItem::BSeparatorItem() : BMenuItem("", nullptr) { BMenuItem::SetEnabled(false); }

BSeparatorItem::~BSeparatorItem() = default;

// Ignores the request, so the separator keeps the disabled state set at construction.
void BSeparatorItem::SetEnabled(bool) {}

void BSeparatorItem::GetContentSize(float* width, float* height, bool inBar) const {
  *width = inBar ? 9 : 0;
  *height = inBar ? 0 : 9;
}

void BSeparatorItem::DrawContent(BView* view, BRect frame, bool, bool inBar) const {
  view->SetHighColor(WidgetLook::kSeparator);
  // An offset of 4 is the middle of the 9 pixels GetContentSize asks for.
  const float middle = inBar ? frame.left + 4 : frame.top + 4;
  if (inBar) view->StrokeLine(BPoint(middle, frame.top + 3), BPoint(middle, frame.bottom - 3));
  else view->StrokeLine(BPoint(frame.left + 8, middle), BPoint(frame.right - 8, middle));
}
