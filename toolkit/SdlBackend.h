// The display backend for real use: one SDL2 window per kit window, presented on the main thread.
#pragma once

#include "toolkit/DisplayBackend.h"

// Starts SDL's video subsystem and returns the backend, or null when no display can be opened.
// Windows are shown at an integer scale: ZORVANE_SCALE, else GDK_SCALE, else one derived from
// the display's DPI; every logical pixel becomes a crisp block and pointer positions are mapped
// back, so the kit only ever sees logical pixels.
DisplayBackend* CreateSdlBackend();
