// Temporary: no SDL display until the SDL backend is in the tree.
#include "toolkit/SdlBackend.h"

DisplayBackend* CreateSdlBackend() { return nullptr; }
