// The game's cache directory: what it can make again, kept between starts for speed.
#pragma once

#include <string>

// `name` inside $XDG_CACHE_HOME/zorvane, or ~/.cache/zorvane when XDG_CACHE_HOME names no
// absolute directory; empty when HOME does not either. Nothing is created.
std::string GameCachePath(const char* name);

// mkdir -p: every missing level of `directory` is made, private to the user as caches are.
// True when the directory exists afterwards.
bool MakeDirectories(const std::string& directory);
