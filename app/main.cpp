// The game's entry point: runs the application until it quits.
#include <filesystem>
#include <string>

#include "app/Application1.h"
#include "app/CatalogTexts.h"
#include "toolkit/app/AppInfo.h"
#include "toolkit/app/Catalog.h"
#include "toolkit/display/QuitSignals.h"
#include "toolkit/storage/StandardOutput.h"

namespace {

// The catalogs, found from the executable's folder, so that an install may move as a whole: in
// "locale" beside it in a build tree and a player's own install, in the system's locale folder
// (/usr/games/../share/locale) in a package's.
std::string CatalogFolder() {
  entry_ref executable;
  if (zv_executable_ref(&executable) != B_OK) return ZV_CATALOG_FROM_EXECUTABLE;
  return (std::filesystem::path(executable.path).parent_path() / ZV_CATALOG_FROM_EXECUTABLE)
      .lexically_normal()
      .string();
}

}  // namespace

// The game takes no arguments and ignores any it is given.
int main() {
  // From the first moment a signal ends the game with status 0: at once until the display is
  // up, then through its thread (started by the application once it is). Static, so that it
  // outlives the display, whose end at exit it still covers with its limit. Its thread reads
  // nothing of the environment, which choosing the language may set.
  static QuitSignals quitSignals(nullptr, QuitSignals::kOnceWatched);
  // Before any other thread starts: choosing the language may set the environment.
  Catalog::Open("zorvane", CatalogFolder().c_str());
  // Every character of those texts is found a face before the window needs one.
  ExpectCatalogTexts();
  // Without a display the application's constructor ends the program with status 1.
  new Application1();
  be_app->Run();
  if (be_app != nullptr) delete be_app;
  // The trace lines still kept for a reader that fell behind go out while it reads.
  StandardOutput::Finish();
  return 0;
}
