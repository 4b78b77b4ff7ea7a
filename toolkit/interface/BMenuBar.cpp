// The window's menu bar: a row of menu titles whose menus drop down over the window's views.
#include "toolkit/interface/BMenuBar.h"

#include <algorithm>
#include <cmath>

#include "toolkit/interface/BMenuItem.h"
#include "toolkit/app/BMessage.h"
#include "toolkit/interface/BWindow.h"
#include "toolkit/interface/WidgetLook.h"

using namespace WidgetLook;

namespace {

// Rows of the bar above and below the titles' text.
constexpr float kBarExtraHeight = 4;

// Tells what the highlight and Choose may land on. Items with a submenu are left out, so the bar
// drops menus down one level only. Null is accepted, so callers can pass ItemAt() of -1 straight
// in.
bool Choosable(const BMenuItem* item) {
  return item && item->IsEnabled() && !item->IsSeparator() && !item->Submenu();
}

}  // namespace

BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode, menu_layout layout,
                   bool resizeToFit)
    : BMenu(frame, name, resizingMode, B_WILL_DRAW | B_FRAME_EVENTS, layout),
      fResizeToFit(resizeToFit) {
  // Draw paints the whole bar.
  SetViewColor(B_TRANSPARENT_COLOR);
}

BMenuBar::~BMenuBar() {
  if (fOpen >= 0) OpenMenu(-1);
}

void BMenuBar::AttachedToWindow() {
  if (fResizeToFit) FitToParent();
  // Comes after FitToParent, as the row height is taken from the final bounds. A Height() of 19
  // means 20 rows of pixels, hence the 1.
  LayoutItems(Bounds().Height() + 1);
  // The first bar attached becomes the key menu bar; a later one does not displace it.
  if (!Window()->KeyMenuBar()) Window()->SetKeyMenuBar(this);
  BMenu::AttachedToWindow();
}

void BMenuBar::DetachedFromWindow() {
  // Done while the window is still reachable, so that the overlay, pointer and keyboard are handed
  // back to it.
  OpenMenu(-1);
  if (Window()->KeyMenuBar() == this) Window()->SetKeyMenuBar(nullptr);
  BMenu::DetachedFromWindow();
}

void BMenuBar::FitToParent() {
  const BRect parent = Parent() ? Parent()->Bounds() : Window() ? Window()->Bounds() : Bounds();
  font_height metrics;
  be_plain_font->GetHeight(&metrics);
  // Each part is rounded up by itself: an ascent of 11.2 and a descent of 2.9 give 12 + 3 + 4 = 19
  // rows, so the height set is 18.
  const float rows = std::ceil(metrics.ascent) + std::ceil(metrics.descent) + kBarExtraHeight;
  MoveTo(0, Frame().top);
  ResizeTo(parent.Width(), rows - 1);
}

void BMenuBar::FrameResized(float, float height) { LayoutItems(height + 1); }

void BMenuBar::Draw(BRect) {
  const BRect bounds = Bounds();
  FillGradient(this, BRect(bounds.left, bounds.top, bounds.right, bounds.bottom - 1), kBarTop,
               kBarBottom);
  SetHighColor(kBarLine);
  StrokeLine(BPoint(bounds.left, bounds.bottom), BPoint(bounds.right, bounds.bottom));
  DrawItems(this, BPoint(0, 0), fOpen);
}

void BMenuBar::DrawOverlay() {
  BMenu* menu = OpenSubmenu();
  if (!menu) return;
  // Drawing and hit testing both take the position from OpenMenuFrame, so they agree even when the
  // menu has been shifted.
  menu->DrawDropDown(this, OpenMenuFrame().LeftTop(), fHighlight);
}

BMenu* BMenuBar::OpenSubmenu() const { return fOpen >= 0 ? SubmenuAt(fOpen) : nullptr; }

BRect BMenuBar::OpenMenuFrame() const {
  BMenu* menu = OpenSubmenu();
  if (!menu) return BRect();
  const BRect title = ItemAt(fOpen)->Frame();
  const BRect size = menu->ItemsBounds();
  BRect frame = size.OffsetToCopy(title.left, Bounds().bottom + 1);
  if (Window()) {
    // Keep the menu inside the window where it can.
    const BRect window = ConvertFromWindow(Window()->Bounds());
    // In a window spanning 0 to 399, a menu 149 wide under a title at 300 would end at 449, so it
    // moves left by 50, to 250. One wider than the window starts at the window's left edge and
    // runs out on the right.
    if (frame.right > window.right)
      frame.OffsetBy(std::max(window.left, window.right - frame.Width()) - frame.left, 0);
  }
  return frame;
}

int32 BMenuBar::TitleAt(BPoint where) const {
  if (!Bounds().Contains(where)) return -1;
  for (int32 i = 0; i < CountItems(); i++) {
    if (ItemAt(i)->Frame().Contains(where)) return i;
  }
  return -1;
}

int32 BMenuBar::OpenItemAt(BPoint where) const {
  BMenu* menu = OpenSubmenu();
  if (!menu) return -1;
  const BRect frame = OpenMenuFrame();
  if (!frame.Contains(where)) return -1;
  return menu->ItemIndexAt(where - frame.LeftTop());
}

// Opening, switching and closing all pass through here, which keeps fOpen, the highlight and the
// window's captures in step. An index without a submenu closes the menu; the index already open
// changes nothing, not even the highlight.
void BMenuBar::OpenMenu(int32 index) {
  if (index >= 0 && !SubmenuAt(index)) index = -1;
  if (index == fOpen) return;
  fOpen = index;
  fHighlight = -1;
  BWindow* window = Window();
  if (window) {
    // An open menu draws over every view and takes the pointer and the keyboard.
    BView* capture = index >= 0 ? this : nullptr;
    // On closing, each role is given up only if the bar still holds it, so another view that has
    // taken one over keeps it.
    if (capture || window->OverlayView() == this) window->SetOverlayView(capture);
    if (capture || window->MouseEventTarget() == this) window->SetMouseEventTarget(capture);
    if (capture || window->KeyEventTarget() == this) window->SetKeyEventTarget(capture);
  }
  // Kept when switching menus, so a drag from title to title still counts as the press that opened
  // one.
  if (index < 0) fPressOpened = false;
  Invalidate();
}

void BMenuBar::OpenFromKeyboard() { OpenNextFromKeyboard(-1, 1); }

void BMenuBar::OpenNextFromKeyboard(int32 from, int32 step) {
  const int32 count = CountItems();
  for (int32 index = from, tries = 0; tries < count; tries++) {
    index = index < 0 && step < 0 ? count - 1 : (index + step + count) % count;
    BMenuItem* title = ItemAt(index);
    if (!title->IsEnabled() || !title->Submenu()) continue;
    // Round the bar back to the menu open: it stays as it is.
    if (index == fOpen) return;
    // A menu reached from the keyboard has an item under the keyboard at once, so that
    // Return chooses and the arrows start from somewhere to be seen.
    OpenMenu(index);
    MoveHighlight(1);
    return;
  }
}

void BMenuBar::SetHighlight(int32 index) {
  BMenu* menu = OpenSubmenu();
  if (!menu || !Choosable(menu->ItemAt(index))) index = -1;
  if (index == fHighlight) return;
  fHighlight = index;
  Invalidate();
}

void BMenuBar::MoveHighlight(int32 step) {
  BMenu* menu = OpenSubmenu();
  if (!menu || menu->CountItems() == 0) return;
  const int32 count = menu->CountItems();
  int32 index = fHighlight;
  for (int32 tries = 0; tries < count; tries++) {
    // Without a highlight, moving down starts at the first item and moving up at the last. Adding
    // count keeps the remainder from going negative: with 5 items, up from 0 gives (0 - 1 + 5) % 5
    // = 4. At most count tries are made, so a menu with nothing to choose ends the loop.
    index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
    if (Choosable(menu->ItemAt(index))) {
      SetHighlight(index);
      return;
    }
  }
}

void BMenuBar::Choose(int32 index) {
  BMenu* menu = OpenSubmenu();
  BMenuItem* item = menu ? menu->ItemAt(index) : nullptr;
  if (!Choosable(item)) return;
  // The item is looked up before this, as no submenu is open afterwards. Closing first means the
  // captures are released by the time the item acts.
  OpenMenu(-1);
  item->Invoke();
}

void BMenuBar::MouseDown(BPoint where) {
  const int32 title = TitleAt(where);
  BMenuItem* titleItem = ItemAt(title);
  if (fOpen < 0) {
    if (!titleItem || !titleItem->IsEnabled()) return;
    if (titleItem->Submenu()) {
      OpenMenu(title);
      fPressOpened = true;
    } else {
      titleItem->Invoke();
    }
    return;
  }
  if (OpenMenuFrame().Contains(where)) {
    // Items are chosen on release.
    fPressOpened = false;
    SetHighlight(OpenItemAt(where));
    return;
  }
  if (title == fOpen) {
    OpenMenu(-1);
  } else if (titleItem && titleItem->IsEnabled() && titleItem->Submenu()) {
    OpenMenu(title);
    fPressOpened = true;
  } else {
    // A click anywhere else only closes the menu; the view under it never sees it.
    OpenMenu(-1);
  }
}

void BMenuBar::MouseMoved(BPoint where, uint32, const BMessage*) {
  if (fOpen < 0) return;
  const int32 title = TitleAt(where);
  if (title >= 0) {
    BMenuItem* titleItem = ItemAt(title);
    if (title != fOpen && titleItem->IsEnabled() && titleItem->Submenu()) OpenMenu(title);
    return;
  }
  SetHighlight(OpenItemAt(where));
}

void BMenuBar::MouseUp(BPoint where) {
  if (fOpen < 0) return;
  const int32 item = OpenItemAt(where);
  // Separators and disabled items count here too: Choose ignores them and the menu stays open.
  if (item >= 0) {
    Choose(item);
    return;
  }
  const bool pressOpened = fPressOpened;
  fPressOpened = false;
  // A click on a title leaves its menu open; a press dragged off the menus and released
  // closes it.
  if (pressOpened && !Bounds().Contains(where) && !OpenMenuFrame().Contains(where)) OpenMenu(-1);
}

void BMenuBar::KeyDown(const char* bytes, int32 numBytes) {
  if (fOpen < 0 || numBytes <= 0) return;
  const uint32 modifiers = Modifiers();
  // The open menu owns the keyboard: a shortcut would act on the window behind it.
  if (numBytes != 1 || (modifiers & (B_CONTROL_KEY | B_COMMAND_KEY | B_OPTION_KEY))) return;
  switch (bytes[0]) {
    case B_ESCAPE: OpenMenu(-1); break;
    case B_FUNCTION_KEY: {
      // F10 closes what it opened.
      int32 key = 0;
      if (Window()->CurrentMessage()) Window()->CurrentMessage()->FindInt32("key", &key);
      if (key == B_F10_KEY) OpenMenu(-1);
      break;
    }
    case B_UP_ARROW: MoveHighlight(-1); break;
    case B_DOWN_ARROW: MoveHighlight(1); break;
    case B_LEFT_ARROW: OpenNextFromKeyboard(fOpen, -1); break;
    case B_RIGHT_ARROW: OpenNextFromKeyboard(fOpen, 1); break;
    case B_ENTER:
    case B_SPACE: Choose(fHighlight); break;
    default: break;
  }
}
