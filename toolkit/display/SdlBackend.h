// Makes the display backend over SDL2; no SDL type shows here.
#pragma once

class DisplayBackend;

// Null when no display can be opened. Says nothing on standard error: the caller does.
DisplayBackend* CreateSdlBackend();
