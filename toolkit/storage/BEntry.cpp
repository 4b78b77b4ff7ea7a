// BEntry: resolving an entry's directory, and asking about the entry without following it.
#include "toolkit/storage/BEntry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "toolkit/storage/BPath.h"
#include "toolkit/support/StatusFromErrno.h"

// Holds an absolute path together with a status, and the other methods answer only while that
// status is B_OK. SetTo fills both; the questions about the entry's kind ask the file system
// afresh through LStat each time, so answers can change between calls.
BEntry::BEntry() = default;

BEntry::BEntry(const char* path, bool traverse) { SetTo(path, traverse); }

BEntry::BEntry(const entry_ref* ref, bool traverse) { SetTo(ref, traverse); }

status_t BEntry::SetTo(const entry_ref* ref, bool traverse) {
  if (ref == nullptr) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  return SetTo(ref->path.c_str(), traverse);
}

status_t BEntry::SetTo(const char* path, bool traverse) {
  Unset();
  BPath resolved;
  status_t status = resolved.SetTo(path, nullptr, true);
  if (status != B_OK) return fStatus = status;
  fPath = resolved.Path();
  // Set before the link test, because IsSymLink goes through LStat, which refuses any other
  // status.
  fStatus = B_OK;

  if (traverse && IsSymLink()) {
    char* target = realpath(fPath.c_str(), nullptr);
    if (target == nullptr) {
      // Taken before Unset so that nothing can overwrite errno. A link to a missing target ends
      // here, though a missing leaf by itself is accepted.
      status = StatusFromErrno(errno);
      Unset();
      return fStatus = status;
    }
    fPath = target;
    free(target);
  }
  return B_OK;
}

void BEntry::Unset() {
  fPath.clear();
  fStatus = B_NO_INIT;
}

bool BEntry::LStat(unsigned* mode) const {
  struct stat info;
  // lstat looks at a link itself, so a dangling link still exists. Any failure gives false and
  // leaves `*mode` unset, so callers test the result first.
  if (fStatus != B_OK || lstat(fPath.c_str(), &info) != 0) return false;
  *mode = info.st_mode;
  return true;
}

bool BEntry::Exists() const {
  unsigned mode;
  return LStat(&mode);
}

bool BEntry::IsFile() const {
  unsigned mode;
  return LStat(&mode) && S_ISREG(mode);
}

bool BEntry::IsDirectory() const {
  unsigned mode;
  return LStat(&mode) && S_ISDIR(mode);
}

bool BEntry::IsSymLink() const {
  unsigned mode;
  return LStat(&mode) && S_ISLNK(mode);
}

status_t BEntry::GetPath(BPath* path) const {
  if (path == nullptr) return B_BAD_VALUE;
  if (fStatus != B_OK) return fStatus;
  return path->SetTo(fPath.c_str());
}

status_t BEntry::GetRef(entry_ref* ref) const {
  if (ref == nullptr) return B_BAD_VALUE;
  if (fStatus != B_OK) return fStatus;
  ref->path = fPath;
  return B_OK;
}

status_t BEntry::GetName(char* buffer) const {
  if (buffer == nullptr) return B_BAD_VALUE;
  if (fStatus != B_OK) return fStatus;
  const char* slash = strrchr(fPath.c_str(), '/');
  // "/a/b" gives "b", and the root gives an empty name. A name too long for the buffer is cut and
  // still terminated.
  snprintf(buffer, size_t(B_FILE_NAME_LENGTH), "%s", slash != nullptr ? slash + 1 : fPath.c_str());
  return B_OK;
}
