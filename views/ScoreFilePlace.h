// Where the high-score file lives: beside the executable while its folder takes new files,
// otherwise in the player's own data folder.
#pragma once

#include <string>

// The full path of the high-score file for a game whose executable is in `gameDirectory`.
// That folder's own file while the folder is writable; otherwise the file in "zorvane" under
// the data home (`dataHome` when it is absolute, else `home`/.local/share), made if missing.
// When no data home is known the folder's own path stands, and opening it fails as it would.
std::string ScoreFilePath(const std::string& gameDirectory, const char* dataHome, const char* home);
// The same with XDG_DATA_HOME from the environment and the home folder (HomeFolder): HOME, or
// the account's own when HOME is unusable, so that a stripped environment still saves.
std::string ScoreFilePath(const std::string& gameDirectory);
