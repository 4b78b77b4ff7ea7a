// One entry of a menu: a label, the message it sends, an optional shortcut, or a submenu.
#include "toolkit/interface/BMenuItem.h"

#include <cmath>

#include "toolkit/app/Catalog.h"
#include "toolkit/interface/BMenu.h"
#include "toolkit/app/BMessage.h"
#include "toolkit/interface/BWindow.h"
#include "toolkit/interface/WidgetLook.h"

using namespace WidgetLook;

namespace {

// Item padding: in a drop-down, room at the left and right and between label and shortcut;
// in a bar, room at each side of a title.
constexpr float kColumnLeft = 14;
constexpr float kColumnRight = 14;
constexpr float kShortcutGap = 36;
constexpr float kRowSide = 9;
constexpr float kColumnExtraHeight = 9;

// Named keys are matched first, then letters are shown in upper case, so 'n' reads "N"; other
// characters appear as they are.
std::string KeyName(char key) {
  switch (key) {
    case B_ESCAPE: return "Esc";
    case B_ENTER: return "Enter";
    case B_BACKSPACE: return "Backspace";
    case B_DELETE: return "Del";
    case B_TAB: return "Tab";
    case B_SPACE: return "Space";
    case B_LEFT_ARROW: return "Left";
    case B_RIGHT_ARROW: return "Right";
    case B_UP_ARROW: return "Up";
    case B_DOWN_ARROW: return "Down";
    case B_HOME: return "Home";
    case B_END: return "End";
    case B_PAGE_UP: return "Page Up";
    case B_PAGE_DOWN: return "Page Down";
    case B_INSERT: return "Ins";
    default: break;
  }
  if (key >= 'a' && key <= 'z') return std::string(1, char(key - 'a' + 'A'));
  return std::string(1, key);
}

}  // namespace

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers)
    : fLabel(label ? label : ""), fMessage(message), fShortcut(shortcut), fModifiers(modifiers) {}

BMenuItem::BMenuItem(BMenu* submenu, BMessage* message)
    : fLabel(submenu ? submenu->Name() : ""), fMessage(message), fSubmenu(submenu) {
  // The submenu keeps a plain pointer back to this item, which owns it.
  if (fSubmenu) fSubmenu->fSuperitem = this;
}

// The shortcut goes first, while fSubmenu still exists, because InstallShortcut also removes the
// submenu's shortcuts. Leaving the menu then keeps it from holding a pointer to a dead item.
BMenuItem::~BMenuItem() {
  InstallShortcut(false);
  if (fMenu) fMenu->RemoveItem(this);
}

void BMenuItem::SetLabel(const char* label) {
  fLabel = label ? label : "";
  if (fMenu) fMenu->ItemsChanged();
}

void BMenuItem::SetMessage(BMessage* message) {
  fMessage.reset(message);
  // The window holds a copy of the old message, so the shortcut must be registered again to send
  // the new one.
  ReinstallShortcut();
}

uint32 BMenuItem::Command() const { return fMessage ? fMessage->what : 0; }

void BMenuItem::SetShortcut(char shortcut, uint32 modifiers) {
  fShortcut = shortcut;
  fModifiers = modifiers;
  ReinstallShortcut();
  if (fMenu) fMenu->ItemsChanged();
}

char BMenuItem::Shortcut(uint32* modifiers) const {
  if (modifiers) *modifiers = fModifiers;
  return fShortcut;
}

// Bits other than the four modifier keys are dropped. Shift alone does not count as a modifier: 0
// becomes Control and Shift becomes Shift+Control, while Option alone stays as it is.
uint32 BMenuItem::ShortcutModifiers() const {
  const uint32 wanted = fModifiers & (B_SHIFT_KEY | B_CONTROL_KEY | B_COMMAND_KEY | B_OPTION_KEY);
  return (wanted & ~B_SHIFT_KEY) ? wanted : wanted | B_CONTROL_KEY;
}

std::string BMenuItem::ShortcutLabel() const {
  if (!fShortcut) return std::string();
  const uint32 modifiers = ShortcutModifiers();
  std::string label;
  // TRANSLATORS: the modifier keys as the keyboards of your language label them.
  if (modifiers & B_CONTROL_KEY) label += Catalog::Text("Ctrl+");
  if (modifiers & B_OPTION_KEY) label += Catalog::Text("Alt+");
  if (modifiers & B_SHIFT_KEY) label += Catalog::Text("Shift+");
  if (modifiers & B_COMMAND_KEY) label += Catalog::Text("Super+");
  return label + KeyName(fShortcut);
}

void BMenuItem::SetEnabled(bool enabled) {
  if (enabled == fEnabled) return;
  fEnabled = enabled;
  // Must follow the change of fEnabled: InstallShortcut removes the old registration and adds a
  // new one only if IsEnabled() is now true.
  ReinstallShortcut();
  if (fMenu) fMenu->ItemsChanged();
}

bool BMenuItem::IsEnabled() const { return fEnabled && (!fMenu || fMenu->IsEnabled()); }

// Does not look at IsEnabled(), so a caller that must respect it has to check first. The window is
// taken from the root of the menu chain.
status_t BMenuItem::Invoke(BMessage* message) {
  BMessage* sent = message ? message : fMessage.get();
  if (!sent) return B_BAD_VALUE;
  BWindow* window = fMenu ? fMenu->Root()->Window() : nullptr;
  if (!window) return B_NO_INIT;
  return window->PostMessage(sent);
}

void BMenuItem::InstallShortcut(bool install) {
  // Any earlier registration is undone first, so repeated installs never add up. The stored key
  // and modifiers are used because SetShortcut has already overwritten fShortcut and fModifiers by
  // now.
  if (fShortcutWindow) {
    fShortcutWindow->RemoveShortcut(fInstalledKey, fInstalledModifiers);
    fShortcutWindow = nullptr;
  }
  // Comes before the return below, since an item that opens a submenu often has no shortcut or
  // message of its own.
  if (fSubmenu) fSubmenu->InstallShortcuts(install);
  if (!install || !fShortcut || !fMessage || !IsEnabled() || !fMenu) return;
  BWindow* window = fMenu->Root()->Window();
  if (!window) return;
  // The cast to uint8 keeps a character above 127 from turning into a huge value where char is
  // signed.
  fInstalledKey = uint8(fShortcut);
  fInstalledModifiers = ShortcutModifiers();
  window->AddShortcut(fInstalledKey, fInstalledModifiers, new BMessage(*fMessage));
  fShortcutWindow = window;
}

void BMenuItem::ReinstallShortcut() {
  InstallShortcut(false);
  InstallShortcut(true);
}

// For a label 40 pixels wide, a bar title takes 9 + 40 + 9 = 58. In a drop-down it takes 14 + 40 +
// 14 = 68, and a 30 pixel shortcut adds 36 + 30, giving 134.
void BMenuItem::GetContentSize(float* width, float* height, bool inBar) const {
  font_height metrics;
  be_plain_font->GetHeight(&metrics);
  const float text = std::ceil(metrics.ascent) + std::ceil(metrics.descent);
  const float label = std::ceil(be_plain_font->StringWidth(fLabel.c_str()));
  if (inBar) {
    *width = label + 2 * kRowSide;
    *height = text;
    return;
  }
  const std::string shortcut = ShortcutLabel();
  *width = kColumnLeft + label + kColumnRight;
  if (!shortcut.empty())
    *width += kShortcutGap + std::ceil(be_plain_font->StringWidth(shortcut.c_str()));
  *height = text + kColumnExtraHeight;
}

void BMenuItem::DrawContent(BView* view, BRect frame, bool highlighted, bool inBar) const {
  // The same font GetContentSize measures with, so the text fits the room it asked for.
  view->SetFont(be_plain_font);
  const bool enabled = IsEnabled();
  const bool lit = highlighted && enabled;
  // The colour handed to DrawText as the text's background; for a bar, the midpoint between its
  // top and bottom colours stands for both.
  rgb_color behind = inBar ? Mix(kBarTop, kBarBottom, 0.5f) : kMenuBackground;
  if (lit) {
    behind = kHighlight;
    view->SetHighColor(kHighlight);
    view->FillRect(inBar ? frame : frame.InsetByCopy(3, 0));
  }
  const rgb_color text = lit ? kHighlightText : enabled ? kText : kTextDisabled;
  const float baseline = CentredBaseline(view, frame);
  const float left = frame.left + (inBar ? kRowSide : kColumnLeft);
  // The mark spans 4 to 10 pixels from the left edge, inside the 14 pixel margin, so it never
  // moves the label.
  if (fMarked && !inBar) {
    // A check mark in the left margin.
    const float x = frame.left + 4, y = baseline - 4;
    view->SetHighColor(text);
    view->StrokeLine(BPoint(x, y), BPoint(x + 2, y + 2));
    view->StrokeLine(BPoint(x + 2, y + 2), BPoint(x + 6, y - 4));
  }
  DrawText(view, fLabel.c_str(), BPoint(left, baseline), text, behind);
  if (inBar) return;
  const std::string shortcut = ShortcutLabel();
  if (shortcut.empty()) return;
  // Measured back from the right edge, so shortcuts in frames of equal width line up at their
  // right ends.
  const float x = frame.right - kColumnRight - std::ceil(view->StringWidth(shortcut.c_str()));
  const rgb_color secondary = lit ? kHighlightSecondary : enabled ? kTextSecondary : kTextDisabled;
  DrawText(view, shortcut.c_str(), BPoint(x, baseline), secondary, behind);
}
