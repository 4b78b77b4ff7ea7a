// An absolute path held as text, with its leaf, its parent and appending.
#pragma once

#include <string>

#include "toolkit/storage/StorageDefs.h"

class BPath {
public:
  BPath();
  BPath(const char* path, const char* leaf = nullptr, bool normalize = false);
  BPath(const BPath& other) = default;
  BPath& operator=(const BPath& other) = default;

  // A relative path is taken from the working directory; trailing '/' are dropped. A leaf,
  // if given, must be relative and is joined with one '/'. Normalising resolves the parent
  // directory through the file system (links, ".", "..", repeated '/'), which must then
  // exist; without it the text is kept as it is. On failure the path is left uninitialised.
  status_t SetTo(const char* path, const char* leaf = nullptr, bool normalize = false);
  void Unset();
  status_t InitCheck() const { return fStatus; }

  // Both are null while the path is not initialised; the root's leaf is "".
  const char* Path() const;
  const char* Leaf() const;

  // The directory above; B_ENTRY_NOT_FOUND for "/". `parent` may be this path itself.
  status_t GetParent(BPath* parent) const;
  // Joins a relative path with one '/'; an absolute one is B_BAD_VALUE. On failure this
  // path is left as it was.
  status_t Append(const char* path, bool normalize = false);

  bool operator==(const BPath& other) const;
  bool operator!=(const BPath& other) const { return !(*this == other); }
  bool operator==(const char* path) const;
  bool operator!=(const char* path) const { return !(*this == path); }

private:
  std::string fPath;
  status_t fStatus = B_NO_INIT;
};
