// How a pressed key is matched against a keyboard shortcut, for the window's table and open menus alike.
#pragma once

#include "toolkit/support/SupportDefs.h"

// Whether `pressed` typed with `modifiers` is the shortcut `key` with `wanted`. Control,
// Command and Option must be exactly as wanted; Shift (and Caps Lock) only when `wanted` asks
// for it. With Control or Command a letter matches in either case.
bool ShortcutMatches(uint32 key, uint32 wanted, uint32 pressed, uint32 modifiers);
