// What the environment says about the display: the compose cache to use, the session bus to
// leave alone, the video drivers to try, the scale to show windows at. No SDL here.
#pragma once

#include <string>

// Readies the environment for SDL's start-up. It may set environment variables, so it belongs
// before the process starts any thread; the SDL backend works without it. Returns what
// PrepareComposeCache does.
bool PrepareSdlEnvironment();
// The part of it that points libX11's compose cache (XCOMPOSECACHE) at the game's cache
// directory, created, unless the user has chosen one. True when libX11 will parse the
// locale's Compose file as the display opens all the same: always for `root`, whom it keeps
// no cache for, and while the game's cache directory holds no table yet (a first start).
bool PrepareComposeCache(bool root);

// SDL's video drivers for the desktop sessions that the environment names ("x11", "wayland",
// or both, comma-separated); empty when SDL_VIDEODRIVER is set (the user's choice stands) or
// when no session is named (`*none` is then true).
std::string VideoDriversFromEnvironment(bool* none);

// Windows are shown at an integer scale: ZORVANE_SCALE, else GDK_SCALE (each a whole number
// from 1 to 8), else 0, which leaves the choice to ScaleForDpi.
int ScaleFromEnvironment();
// The scale for an X display of `dpi` dots per inch (0 when unknown, or not X): a clearly
// dense screen gets blocks, at most 4 x 4.
int ScaleForDpi(float dpi);
