// A list of menu items laid out in a row (a bar's titles) or a column (a drop-down).
#include "toolkit/interface/BMenu.h"

#include <algorithm>
#include <cstring>

#include "toolkit/interface/BMenuItem.h"
#include "toolkit/app/BMessage.h"
#include "toolkit/interface/BSeparatorItem.h"
#include "toolkit/interface/BWindow.h"
#include "toolkit/interface/WidgetLook.h"

using namespace WidgetLook;

namespace {

// Keeps an ordered, owned list of items and works out their frames lazily. Adding or removing an
// item goes through ItemsChanged, which drops the layout; the next drawing, measuring or hit test
// lays the items out again. Frames are in the menu's own coordinates, so the same ones serve a
// menu drawing itself and a drop-down painted at an offset in another view.
constexpr float kColumnPadding = 4;  // above the first and below the last item
constexpr float kMinColumnWidth = 150;
constexpr float kRowPadding = 3;  // before the first title
constexpr int kShadowDepth = 4;

}  // namespace

BMenu::BMenu(const char* name, menu_layout layout)
    : BView(BRect(0, 0, 0, 0), name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW), fLayout(layout) {}

BMenu::BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags, menu_layout layout)
    : BView(frame, name, resizingMode, flags), fLayout(layout) {}

BMenu::~BMenu() {
  std::vector<BMenuItem*> items;
  // The list is emptied first, so a call back into this menu while an item is being deleted finds
  // no items.
  items.swap(fItems);
  for (BMenuItem* item : items) {
    item->InstallShortcut(false);
    item->fMenu = nullptr;
    delete item;
  }
}

bool BMenu::AddItem(BMenuItem* item) { return AddItem(item, CountItems()); }

bool BMenu::AddItem(BMenuItem* item, int32 index) {
  // An index equal to CountItems() appends. On false nothing has changed, and the item still
  // belongs to the caller.
  if (!item || item->fMenu || index < 0 || index > CountItems()) return false;
  fItems.insert(fItems.begin() + index, item);
  item->fMenu = this;
  item->InstallShortcut(true);
  ItemsChanged();
  return true;
}

bool BMenu::AddItem(BMenu* submenu) { return AddItem(submenu, CountItems()); }

bool BMenu::AddItem(BMenu* submenu, int32 index) {
  // Tested before the item is made, so a refusal allocates nothing. A submenu has one superitem at
  // most, and a menu cannot hold itself.
  if (!submenu || submenu->fSuperitem || submenu == this || index < 0 || index > CountItems())
    return false;
  return AddItem(new BMenuItem(submenu), index);
}

bool BMenu::AddSeparatorItem() { return AddItem(new BSeparatorItem()); }

bool BMenu::RemoveItem(BMenuItem* item) {
  auto it = std::find(fItems.begin(), fItems.end(), item);
  if (it == fItems.end()) return false;
  // Removed while the item still points to its menu, because the window holding the shortcut is
  // that of the menu's root.
  item->InstallShortcut(false);
  fItems.erase(it);
  item->fMenu = nullptr;
  ItemsChanged();
  return true;
}

BMenuItem* BMenu::RemoveItem(int32 index) {
  BMenuItem* item = ItemAt(index);
  if (item) RemoveItem(item);
  return item;
}

BMenuItem* BMenu::ItemAt(int32 index) const {
  if (index < 0 || index >= CountItems()) return nullptr;
  return fItems[size_t(index)];
}

BMenu* BMenu::SubmenuAt(int32 index) const {
  BMenuItem* item = ItemAt(index);
  return item ? item->Submenu() : nullptr;
}

int32 BMenu::IndexOf(const BMenuItem* item) const {
  auto it = std::find(fItems.begin(), fItems.end(), item);
  return it == fItems.end() ? -1 : int32(it - fItems.begin());
}

BMenuItem* BMenu::FindItem(const char* label) const {
  for (BMenuItem* item : fItems) {
    // An item is tested before its own submenu, so a title wins over an entry of the same label
    // inside it. A null label matches nothing.
    if (label && std::strcmp(item->Label(), label) == 0) return item;
    if (item->Submenu()) {
      if (BMenuItem* found = item->Submenu()->FindItem(label)) return found;
    }
  }
  return nullptr;
}

BMenuItem* BMenu::FindItem(uint32 command) const {
  for (BMenuItem* item : fItems) {
    // An item without a message never matches, not even for command 0.
    if (item->Message() && item->Command() == command) return item;
    if (item->Submenu()) {
      if (BMenuItem* found = item->Submenu()->FindItem(command)) return found;
    }
  }
  return nullptr;
}

BMenu* BMenu::Supermenu() const { return fSuperitem ? fSuperitem->Menu() : nullptr; }

void BMenu::SetEnabled(bool enabled) {
  if (enabled == fEnabled) return;
  fEnabled = enabled;
  InstallShortcuts(true);
  ItemsChanged();
  if (Supermenu()) Supermenu()->ItemsChanged();
}

bool BMenu::IsEnabled() const { return fEnabled && (!fSuperitem || fSuperitem->IsEnabled()); }

BMenu* BMenu::Root() {
  BMenu* menu = this;
  while (menu->Supermenu()) menu = menu->Supermenu();
  return menu;
}

void BMenu::InstallShortcuts(bool install) {
  for (BMenuItem* item : fItems) item->InstallShortcut(install);
}

void BMenu::ItemsChanged() {
  fLaidOut = false;
  Invalidate();
  // A drop-down is drawn by the bar above it.
  if (BMenu* above = Supermenu()) above->Invalidate();
}

void BMenu::LayoutItems(float rowHeight) {
  fRowHeight = rowHeight;
  fLaidOut = true;
  const bool row = fLayout == B_ITEMS_IN_ROW;
  if (row) {
    // The first pass finds the tallest item, so that all titles share one height; the second sets
    // them side by side. With rowHeight 20 and items 40 and 50 wide and 18 high, the frames run
    // from 3 to 42 and from 43 to 92, and the bounds end at 95 by 19.
    float x = kRowPadding, height = rowHeight;
    for (BMenuItem* item : fItems) {
      float w, h;
      item->GetContentSize(&w, &h, true);
      height = std::max(height, h);
    }
    for (BMenuItem* item : fItems) {
      float w, h;
      item->GetContentSize(&w, &h, true);
      item->fFrame = BRect(x, 0, x + w - 1, height - 1);
      x += w;
    }
    fItemsBounds = BRect(0, 0, x + kRowPadding - 1, height - 1);
    return;
  }
  // The border takes one pixel on each side, so the minimum of 150 leaves 148 for the items. Two
  // items 100 wide and 20 high get x from 1 to 148 and y from 5 to 24 and 25 to 44; the bounds are
  // then (0, 0, 149, 49).
  float width = kMinColumnWidth - 2;
  for (BMenuItem* item : fItems) {
    float w, h;
    item->GetContentSize(&w, &h, false);
    width = std::max(width, w);
  }
  // Inside a one-pixel border.
  float y = 1 + kColumnPadding;
  for (BMenuItem* item : fItems) {
    float w, h;
    item->GetContentSize(&w, &h, false);
    item->fFrame = BRect(1, y, width, y + h - 1);
    y += h;
  }
  fItemsBounds = BRect(0, 0, width + 1, y + kColumnPadding);
}

BRect BMenu::ItemsBounds() {
  // Reuses the row height of the last layout, so a bar keeps its height when its items change.
  if (!fLaidOut) LayoutItems(fRowHeight);
  return fItemsBounds;
}

void BMenu::GetPreferredSize(float* width, float* height) {
  const BRect bounds = ItemsBounds();
  // These are spans between edges, one less than the pixels covered: 149 for the narrowest column.
  if (width) *width = bounds.Width();
  if (height) *height = bounds.Height();
}

int32 BMenu::ItemIndexAt(BPoint point) {
  if (!fLaidOut) LayoutItems(fRowHeight);
  for (size_t i = 0; i < fItems.size(); i++) {
    if (fItems[i]->fFrame.Contains(point)) return int32(i);
  }
  return -1;
}

void BMenu::DrawItems(BView* view, BPoint offset, int32 highlighted) {
  if (!fLaidOut) LayoutItems(fRowHeight);
  const bool row = fLayout == B_ITEMS_IN_ROW;
  for (size_t i = 0; i < fItems.size(); i++) {
    const BRect frame = fItems[i]->fFrame.OffsetByCopy(offset.x, offset.y);
    fItems[i]->DrawContent(view, frame, int32(i) == highlighted, row);
  }
}

void BMenu::DrawDropDown(BView* view, BPoint offset, int32 highlighted) {
  const BRect frame = ItemsBounds().OffsetByCopy(offset.x, offset.y);
  // Painted from back to front: the background must cover the shadow, and the items come last,
  // inside the border.
  DrawDropShadow(view, frame, kShadowDepth);
  view->SetHighColor(kMenuBackground);
  view->FillRect(frame.InsetByCopy(1, 1));
  view->SetHighColor(kMenuBorder);
  view->StrokeRect(frame);
  DrawItems(view, offset, highlighted);
}

// Items may have been added before there was a window, so their shortcuts are registered on
// attaching.
void BMenu::AttachedToWindow() { InstallShortcuts(true); }

void BMenu::DetachedFromWindow() { InstallShortcuts(false); }

void BMenu::Draw(BRect) {
  // A menu that is a view of its own shows its items as they stand.
  const BRect bounds = Bounds();
  if (fLayout == B_ITEMS_IN_ROW) {
    FillGradient(this, bounds, kBarTop, kBarBottom);
  } else {
    SetHighColor(kMenuBackground);
    FillRect(bounds);
  }
  DrawItems(this, BPoint(0, 0), -1);
}
