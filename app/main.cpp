// The game's entry point: runs the application until it quits.
#include <filesystem>
#include <string>

#include "app/Application1.h"
#include "toolkit/app/AppInfo.h"
#include "toolkit/app/Catalog.h"

namespace {

// The catalogs: in the system's locale folder for a package's install, else in "locale" beside
// the executable, where a build tree and a player's own install (which may move) have them.
std::string CatalogFolder() {
#ifdef ZV_SYSTEM_CATALOG_DIR
  return ZV_SYSTEM_CATALOG_DIR;
#else
  entry_ref executable;
  if (zv_executable_ref(&executable) != B_OK) return "locale";
  return (std::filesystem::path(executable.path).parent_path() / "locale").string();
#endif
}

}  // namespace

// The game takes no arguments and ignores any it is given.
int main() {
  // Before any thread starts: choosing the language may set the environment.
  Catalog::Open("zorvane", CatalogFolder().c_str());
  // Without a display the application's constructor ends the program with status 1.
  new Application1();
  be_app->Run();
  if (be_app != nullptr) delete be_app;
  return 0;
}
