// Opening a file that another program could have put there: never waiting, a plain file only.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "toolkit/support/SupportDefs.h"

// open(2) of `path` with `flags` (and `mode` for a new file), so that it cannot block: a FIFO
// or a device is refused at once, whoever is at its other end (B_NOT_ALLOWED), a directory is
// B_IS_A_DIRECTORY, and only a plain file is kept open, in `*fd`, blocking as usual from then
// on, with its state in `*info` when asked. Other failures keep their errno (StatusFromErrno.h).
status_t OpenPlainFile(const char* path, int flags, mode_t mode, int* fd,
                       struct stat* info = nullptr);

// The whole of the plain file at `path` into `*bytes`, links not followed unless
// `followLinks` (then to a plain file only); B_NOT_ALLOWED for anything else, and B_BAD_DATA
// for a file longer than `maxBytes` (none of ours is).
status_t ReadPlainFile(const char* path, size_t maxBytes, std::string* bytes,
                       bool followLinks = false);

// True when `directory` is a directory (not a link to one) that holds plain files alone, so
// that a library told to read its files there cannot be stopped by a FIFO among them; how
// many into `*files` when it is not null.
bool HoldsPlainFilesOnly(const char* directory, size_t* files = nullptr);
