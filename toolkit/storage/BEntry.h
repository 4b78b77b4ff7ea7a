// A named entry in a directory, which need not exist yet, and the ref that names it.
#pragma once

#include <string>

#include "toolkit/storage/StorageDefs.h"

class BPath;

// Names an entry by its absolute path. Refs come from BEntry::GetRef and from the running
// executable (AppInfo.h), which make them absolute; the path constructor keeps what it is given.
struct entry_ref {
  entry_ref() = default;
  explicit entry_ref(const char* path) : path(path != nullptr ? path : "") {}

  bool operator==(const entry_ref& other) const { return path == other.path; }
  bool operator!=(const entry_ref& other) const { return path != other.path; }

  std::string path;  // empty when the ref names nothing
};

// The entry's directory is resolved through the file system when it is set; its leaf is kept
// as named, so a link stays the link unless `traverse` asks for what it points to. InitCheck
// fails only when the directory cannot be resolved: a missing leaf is an entry that does not
// exist yet.
class BEntry {
public:
  BEntry();
  explicit BEntry(const char* path, bool traverse = false);
  explicit BEntry(const entry_ref* ref, bool traverse = false);
  BEntry(const BEntry& other) = default;
  BEntry& operator=(const BEntry& other) = default;

  status_t SetTo(const char* path, bool traverse = false);
  status_t SetTo(const entry_ref* ref, bool traverse = false);
  void Unset();
  status_t InitCheck() const { return fStatus; }

  bool Exists() const;
  bool IsFile() const;
  bool IsDirectory() const;
  bool IsSymLink() const;

  status_t GetPath(BPath* path) const;
  status_t GetRef(entry_ref* ref) const;
  // `buffer` holds at least B_FILE_NAME_LENGTH bytes.
  status_t GetName(char* buffer) const;

private:
  bool LStat(unsigned* mode) const;

  std::string fPath;
  status_t fStatus = B_NO_INIT;
};
