// Makes the display backend over SDL2; no SDL type shows here.
#pragma once

class DisplayBackend;

// Null when no display can be opened. Says nothing on standard error: the caller does.
DisplayBackend* CreateSdlBackend();

// Readies the environment for SDL's start-up. It may set environment variables, so it belongs
// before the process starts any thread; CreateSdlBackend works without it.
void PrepareSdlEnvironment();
