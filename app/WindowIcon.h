// The window's icon, drawn by make_icons at build time and compiled in: no file to decode at start.
#pragma once

#include "toolkit/support/SupportDefs.h"

extern const int kWindowIconSide;
// kWindowIconSide x kWindowIconSide pixels, row after row, 0xFFRRGGBB.
extern const uint32 kWindowIconPixels[];
