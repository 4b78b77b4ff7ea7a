// The running application's information record, and where its executable lives.
#pragma once

#include "toolkit/storage/BEntry.h"
#include "toolkit/storage/StorageDefs.h"

typedef int32 team_id;
typedef int32 port_id;

struct app_info {
  thread_id thread = -1;
  team_id team = -1;
  port_id port = -1;
  uint32 flags = 0;
  entry_ref ref;  // the executable file
  char signature[B_MIME_TYPE_LENGTH] = {};
};

// Sets `ref` to the target of the symbolic link `linkPath`, made absolute against the link's
// own directory when it is relative. Targets of any length are read in full.
status_t zv_link_target_ref(const char* linkPath, entry_ref* ref);

// Sets `ref` to the running executable, read from /proc/self/exe.
status_t zv_executable_ref(entry_ref* ref);
