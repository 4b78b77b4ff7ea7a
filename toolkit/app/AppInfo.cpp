// Reading the executable's path from the process's own link.
#include "toolkit/app/AppInfo.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

#include "toolkit/storage/BPath.h"
#include "toolkit/support/StatusFromErrno.h"

status_t zv_link_target_ref(const char* linkPath, entry_ref* ref) {
  if (linkPath == nullptr || ref == nullptr) return B_BAD_VALUE;
  // readlink does not say how long the target is: grow until it fits with room to spare.
  std::vector<char> buffer(static_cast<size_t>(B_PATH_NAME_LENGTH));
  ssize_t length;
  while (true) {
    length = readlink(linkPath, buffer.data(), buffer.size());
    if (length < 0) return StatusFromErrno(errno);
    if (size_t(length) < buffer.size()) break;
    if (buffer.size() >= (size_t(1) << 20)) return B_NAME_TOO_LONG;
    buffer.resize(buffer.size() * 2);
  }
  std::string target(buffer.data(), size_t(length));
  if (target.empty()) return B_BAD_DATA;
  if (target[0] != '/') {
    BPath link(linkPath);
    BPath directory;
    status_t status = link.GetParent(&directory);
    if (status != B_OK) return status;
    target = std::string(directory.Path()) + (directory == "/" ? "" : "/") + target;
  }
  ref->path = target;
  return B_OK;
}

status_t zv_executable_ref(entry_ref* ref) { return zv_link_target_ref("/proc/self/exe", ref); }
