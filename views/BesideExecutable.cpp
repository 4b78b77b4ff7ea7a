// Where the game keeps its files: the folder of its executable, as the application reports it.
#include "views/BesideExecutable.h"

#include "toolkit/app/AppInfo.h"
#include "toolkit/interface/BApplication.h"
#include "toolkit/storage/BEntry.h"
#include "toolkit/storage/BPath.h"

status_t PathBesideExecutable(const char* leaf, BPath* path) {
  app_info info;
  BEntry entry;
  status_t status = be_app != nullptr ? be_app->GetAppInfo(&info) : B_NO_INIT;
  if (status == B_OK) status = entry.SetTo(&info.ref, false);
  if (status == B_OK) status = entry.GetPath(path);
  if (status == B_OK) status = path->GetParent(path);
  if (status == B_OK) status = path->Append(leaf, false);
  return status;
}
