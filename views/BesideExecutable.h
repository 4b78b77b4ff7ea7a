// Where the game keeps its files: the folder of its executable, as the application reports it.
#pragma once

#include "toolkit/support/SupportDefs.h"

class BPath;

// Sets `path` to the file `leaf` in the running executable's folder: the application's
// record names the executable, whose parent folder holds the file. B_NO_INIT without an
// application; any other error from the steps on the way.
status_t PathBesideExecutable(const char* leaf, BPath* path);
