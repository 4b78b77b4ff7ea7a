// How a pressed key is matched against a keyboard shortcut, for the window's table and open menus alike.
#include "toolkit/interface/Shortcut.h"

#include "toolkit/support/InterfaceDefs.h"

namespace {

// Modifiers that must match exactly; Shift and Caps Lock only when a shortcut asks for them.
constexpr uint32 kShortcutModifiers = B_CONTROL_KEY | B_COMMAND_KEY | B_OPTION_KEY;

uint32 LowerAscii(uint32 c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

}  // namespace

bool ShortcutMatches(uint32 key, uint32 wanted, uint32 pressed, uint32 modifiers) {
  if ((modifiers & kShortcutModifiers) != (wanted & kShortcutModifiers)) return false;
  if ((wanted & B_SHIFT_KEY) && !(modifiers & B_SHIFT_KEY)) return false;
  if (wanted & (B_CONTROL_KEY | B_COMMAND_KEY)) return LowerAscii(key) == LowerAscii(pressed);
  return key == pressed;
}
