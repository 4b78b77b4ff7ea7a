// One entry of a menu: a label, the message it sends, an optional shortcut, or a submenu.
#pragma once

#include <memory>
#include <string>

#include "toolkit/support/BRect.h"
#include "toolkit/support/SupportDefs.h"

class BMenu;
class BMessage;
class BView;
class BWindow;

// Choosing an item, in its menu or with its shortcut, posts a copy of its message to the
// window of the menu bar it belongs to. A shortcut is a character with modifier keys; a
// shortcut given without modifiers means B_CONTROL_KEY, so that bare keys stay free for typing.
class BMenuItem {
public:
  // The item owns `message` (which may be null).
  BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
  // An item that opens `submenu`, labelled with the submenu's name; it owns the submenu.
  explicit BMenuItem(BMenu* submenu, BMessage* message = nullptr);
  virtual ~BMenuItem();

  BMenuItem(const BMenuItem&) = delete;
  BMenuItem& operator=(const BMenuItem&) = delete;

  virtual void SetLabel(const char* label);
  const char* Label() const { return fLabel.c_str(); }

  // Takes `message` and deletes the previous one.
  void SetMessage(BMessage* message);
  BMessage* Message() const { return fMessage.get(); }
  uint32 Command() const;

  virtual void SetShortcut(char shortcut, uint32 modifiers);
  // The character, 0 for none; `modifiers` (if given) receives the modifier mask.
  char Shortcut(uint32* modifiers = nullptr) const;
  // The shortcut the way Linux desktops write it, "Ctrl+N"; empty without a shortcut.
  std::string ShortcutLabel() const;

  virtual void SetEnabled(bool enabled);
  // False also while the menu holding it is disabled.
  bool IsEnabled() const;

  void SetMarked(bool marked) { fMarked = marked; }
  bool IsMarked() const { return fMarked; }

  BMenu* Submenu() const { return fSubmenu.get(); }
  // The menu holding this item, or null.
  BMenu* Menu() const { return fMenu; }
  // Where the item sits in its menu's coordinates, once the menu has laid out its items.
  BRect Frame() const { return fFrame; }

  // Posts a copy of `message`, or of the item's own when null, to the menu bar's window.
  // B_BAD_VALUE without a message, B_NO_INIT when the item is not in a window's menu bar.
  virtual status_t Invoke(BMessage* message = nullptr);

  // A separator takes up room but cannot be chosen.
  virtual bool IsSeparator() const { return false; }

protected:
  // Draws the item in `frame` of `view` (which is drawing), highlighted or not.
  virtual void DrawContent(BView* view, BRect frame, bool highlighted, bool inBar) const;
  // The width and height the item needs, label and shortcut included.
  virtual void GetContentSize(float* width, float* height, bool inBar) const;

private:
  friend class BMenu;
  friend class BMenuBar;

  // The modifiers the shortcut really needs: B_CONTROL_KEY when none were given.
  uint32 ShortcutModifiers() const;
  // Registers the shortcut (and those of the submenu) with the window of the menu chain's
  // root, or removes them.
  void InstallShortcut(bool install);
  void ReinstallShortcut();

  std::string fLabel;
  std::unique_ptr<BMessage> fMessage;
  std::unique_ptr<BMenu> fSubmenu;
  BMenu* fMenu = nullptr;
  BRect fFrame;
  char fShortcut = 0;
  uint32 fModifiers = 0;
  bool fEnabled = true;
  bool fMarked = false;
  // Where the shortcut is registered now, and as what: removal must undo exactly that.
  BWindow* fShortcutWindow = nullptr;
  uint32 fInstalledKey = 0;
  uint32 fInstalledModifiers = 0;
};
