// The window's menu bar: a row of menu titles whose menus drop down over the window's views.
#pragma once

#include "toolkit/interface/BMenu.h"

// An open menu is drawn in the window's overlay and takes all mouse and key input until it
// closes: choosing an item posts its message to the window and closes the menu; Escape, F10,
// or a click outside the bar and the menu, closes it with no command. Up and Down move through
// the items, Left and Right through the menus (each opened with its first item under the
// keyboard), Enter or Space chooses. The first bar added to
// a window is its key menu bar, which F10 opens. The items' shortcuts are registered
// with the window while the bar is in it, so they work with every menu closed, and only then:
// an open menu owns the keyboard.
//
// With `resizeToFit`, the bar takes its parent's width and the height its titles need when it
// is attached.
class BMenuBar : public BMenu {
public:
  BMenuBar(BRect frame, const char* name, uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
           menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
  ~BMenuBar() override;

  // The title whose menu is open, or -1.
  int32 OpenIndex() const { return fOpen; }
  // The item under the pointer (or chosen with the arrows) in the open menu, or -1.
  int32 HighlightedIndex() const { return fHighlight; }
  // Opens the menu of title `index` (or closes every menu for -1).
  void OpenMenu(int32 index);
  // Opens the first menu with its first item under the keyboard, as F10 does.
  void OpenFromKeyboard();
  // The open menu's frame, in the bar's coordinates; invalid when none is open.
  BRect OpenMenuFrame() const;

  void AttachedToWindow() override;
  void DetachedFromWindow() override;
  void Draw(BRect updateRect) override;
  void DrawOverlay() override;
  void MouseDown(BPoint where) override;
  void MouseUp(BPoint where) override;
  void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
  void KeyDown(const char* bytes, int32 numBytes) override;
  void FrameResized(float newWidth, float newHeight) override;

private:
  void FitToParent();
  // Opens the first menu after title `from` in the direction of `step` (round the bar), with
  // its first item under the keyboard; `from` -1 starts before the first title.
  void OpenNextFromKeyboard(int32 from, int32 step);
  int32 TitleAt(BPoint where) const;
  // The open menu's item under `where` (bar coordinates), or -1.
  int32 OpenItemAt(BPoint where) const;
  void SetHighlight(int32 index);
  void MoveHighlight(int32 step);
  void Choose(int32 index);
  BMenu* OpenSubmenu() const;

  bool fResizeToFit;
  int32 fOpen = -1;
  int32 fHighlight = -1;
  bool fPressOpened = false;  // the press still held opened the menu
};
