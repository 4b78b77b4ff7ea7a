// A list of menu items laid out in a row (a bar's titles) or a column (a drop-down).
#pragma once

#include <vector>

#include "toolkit/interface/BView.h"

class BMenuItem;

// A menu owns its items and deletes them, with their submenus, when it is deleted. A menu
// added to a menu bar with AddItem(BMenu*) becomes the submenu of a new title item; the bar
// shows it as a drop-down when its title is clicked.
class BMenu : public BView {
public:
  explicit BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
  ~BMenu() override;

  // The menu owns the item from here on; false for null or an item already in a menu.
  bool AddItem(BMenuItem* item);
  bool AddItem(BMenuItem* item, int32 index);
  // Wraps `submenu` in a new item labelled with its name.
  bool AddItem(BMenu* submenu);
  bool AddItem(BMenu* submenu, int32 index);
  bool AddSeparatorItem();
  // Takes the item out without deleting it; the caller owns it again.
  bool RemoveItem(BMenuItem* item);
  BMenuItem* RemoveItem(int32 index);

  int32 CountItems() const { return int32(fItems.size()); }
  BMenuItem* ItemAt(int32 index) const;
  BMenu* SubmenuAt(int32 index) const;
  int32 IndexOf(const BMenuItem* item) const;
  // Depth first through the submenus.
  BMenuItem* FindItem(const char* label) const;
  BMenuItem* FindItem(uint32 command) const;

  // The item whose submenu this menu is, and the menu holding that item.
  BMenuItem* Superitem() const { return fSuperitem; }
  BMenu* Supermenu() const;

  menu_layout Layout() const { return fLayout; }
  virtual void SetEnabled(bool enabled);
  // False also while the menu above it is disabled.
  bool IsEnabled() const;

  // The size the items need in this menu's layout.
  void GetPreferredSize(float* width, float* height);

  void AttachedToWindow() override;
  void DetachedFromWindow() override;
  void Draw(BRect updateRect) override;

protected:
  // For a menu that is a view of its own from the start, such as a bar.
  BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags, menu_layout layout);

  // Places every item; row items get `rowHeight` when it is positive.
  void LayoutItems(float rowHeight = 0);
  // The rectangle the laid-out items need, from (0, 0), border included for a column.
  BRect ItemsBounds();
  // Draws the items at `offset` in `view`'s coordinates (`view` is drawing); `highlighted` is
  // an index or -1.
  void DrawItems(BView* view, BPoint offset, int32 highlighted);
  // Draws the menu as a drop-down, background, border and shadow included, with its
  // top left corner at `offset` in `view`'s coordinates.
  void DrawDropDown(BView* view, BPoint offset, int32 highlighted);
  // The index of the item under `point` (this menu's coordinates), or -1.
  int32 ItemIndexAt(BPoint point);
  // The top of this menu's chain of supermenus; its window holds the shortcuts.
  BMenu* Root();
  // Registers or removes the shortcuts of every item under this menu.
  void InstallShortcuts(bool install);
  // Items were added, removed or changed: lay out again and redraw.
  virtual void ItemsChanged();

private:
  friend class BMenuItem;
  friend class BMenuBar;

  std::vector<BMenuItem*> fItems;
  BMenuItem* fSuperitem = nullptr;
  menu_layout fLayout;
  BRect fItemsBounds;  // valid while fLaidOut
  bool fEnabled = true;
  float fRowHeight = 0;
  bool fLaidOut = false;
};
