// Where the high-score file lives: beside the executable, or in the player's data folder.
#include "views/ScoreFilePlace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "toolkit/storage/HomeFolder.h"
#include "views/ScoreView.h"

namespace {

// A file can be made and replaced in `directory` by this process, as its effective user and
// capabilities stand, which is what the save needs. A read-only mount counts as not writable.
bool TakesFiles(const std::string& directory) {
  return faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The XDG data home: relative values are to be ignored, as if unset.
std::string DataHome(const char* dataHome, const char* home) {
  if (dataHome != nullptr && dataHome[0] == '/') return dataHome;
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share";
  return "";
}

}  // namespace

std::string ScoreFilePath(const std::string& gameDirectory, const char* dataHome,
                          const char* home) {
  const std::string beside = gameDirectory + "/" + kHighScoreFileName;
  // An installed game's folder belongs to the system; a player's own install and a build tree
  // keep the file beside the executable, where it always was.
  if (TakesFiles(gameDirectory)) return beside;
  const std::string data = DataHome(dataHome, home);
  if (data.empty()) return beside;
  const std::string folder = data + "/zorvane";
  // A folder that cannot be made is reported by the view when it opens the file there.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder + "/" + kHighScoreFileName;
}

std::string ScoreFilePath(const std::string& gameDirectory) {
  return ScoreFilePath(gameDirectory, getenv("XDG_DATA_HOME"), HomeFolder().c_str());
}
