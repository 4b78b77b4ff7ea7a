// The widgets' shared look: a light, flat palette and the few drawing helpers they all use.
#pragma once

#include "toolkit/support/BRect.h"
#include "toolkit/support/InterfaceDefs.h"

class BView;

namespace WidgetLook {

constexpr rgb_color kText = {34, 34, 34, 255};
constexpr rgb_color kTextDisabled = {150, 150, 150, 255};
constexpr rgb_color kTextSecondary = {112, 112, 112, 255};
constexpr rgb_color kHighlight = {48, 112, 214, 255};
constexpr rgb_color kHighlightText = {255, 255, 255, 255};
constexpr rgb_color kHighlightSecondary = {214, 228, 250, 255};

constexpr rgb_color kBarTop = {246, 246, 246, 255};
constexpr rgb_color kBarBottom = {234, 234, 234, 255};
constexpr rgb_color kBarLine = {196, 196, 196, 255};

constexpr rgb_color kMenuBackground = {252, 252, 252, 255};
constexpr rgb_color kMenuBorder = {168, 168, 168, 255};
constexpr rgb_color kSeparator = {224, 224, 224, 255};

constexpr rgb_color kButtonTop = {252, 252, 252, 255};
constexpr rgb_color kButtonBottom = {232, 232, 232, 255};
constexpr rgb_color kButtonPressedTop = {204, 204, 204, 255};
constexpr rgb_color kButtonPressedBottom = {218, 218, 218, 255};
constexpr rgb_color kButtonBorder = {158, 158, 158, 255};
constexpr rgb_color kButtonBorderDisabled = {196, 196, 196, 255};

constexpr rgb_color kFieldBackground = {255, 255, 255, 255};
constexpr rgb_color kFieldBorder = {150, 150, 150, 255};
constexpr rgb_color kFieldInnerShade = {228, 228, 228, 255};
constexpr rgb_color kCaret = {20, 20, 20, 255};

// `a` moved towards `b` by `t` (0 gives a, 1 gives b).
rgb_color Mix(rgb_color a, rgb_color b, float t);

// Fills `rect` row by row from `top` to `bottom`.
void FillGradient(BView* view, BRect rect, rgb_color top, rgb_color bottom);
// A one-pixel frame whose corner pixels are left out, which reads as slightly rounded; the
// corners get `corner`, a colour between the border and what lies behind it.
void StrokeSoftRect(BView* view, BRect rect, rgb_color border, rgb_color corner);
// A soft shadow below and to the right of `rect` (view coordinates), `depth` pixels deep,
// darkening what has been painted there already.
void DrawDropShadow(BView* view, BRect rect, int depth);
// A filled, anti-aliased disc over a background of colour `behind`.
void FillDisc(BView* view, BPoint centre, float radius, rgb_color color, rgb_color behind);

// The baseline that centres the view's current font vertically in `rect`.
float CentredBaseline(const BView* view, BRect rect);
// Draws `text` in the high colour, its low colour set to `behind` for smooth edges.
void DrawText(BView* view, const char* text, BPoint where, rgb_color color, rgb_color behind);
// Draws `text` centred in `rect`.
void DrawCentredText(BView* view, const char* text, BRect rect, rgb_color color, rgb_color behind);

}  // namespace WidgetLook
