// BPath: joining, trimming and normalising path text.
#include "toolkit/storage/BPath.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "toolkit/support/StatusFromErrno.h"

namespace {

// Builds absolute path text and answers questions about it from the text alone. SetTo does the
// work in one order: join the leaf, prefix the working directory if still relative, trim,
// optionally normalise, check lengths, and only then store. The constructor and Append both go
// through it. GetParent instead cuts the stored text directly. fStatus governs the rest: Path,
// Leaf, GetParent and Append look at it before they use fPath.
std::string Join(const std::string& head, const char* tail) {
  if (!head.empty() && head.back() == '/') return head + tail;
  return head + "/" + tail;
}

void TrimTrailingSlashes(std::string* path) {
  while (path->size() > 1 && path->back() == '/') path->pop_back();
}

// Index just past the last '/': 5 for "/usr/lib", 1 for "/" (an empty leaf), and 0 for text
// without a slash.
size_t LeafStart(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

status_t RealPath(const std::string& path, std::string* resolved) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return StatusFromErrno(errno);
  resolved->assign(real);
  // realpath allocated this buffer with malloc, so it is released here once the text is copied.
  free(real);
  return B_OK;
}

// Resolves the directory part through the file system and keeps the leaf as it is, so a
// link in the leaf's place is not followed. "." and ".." leaves name directories and are
// resolved whole.
status_t Normalize(std::string* path) {
  size_t leafStart = LeafStart(*path);
  std::string leaf = path->substr(leafStart);
  if (leaf.empty() || leaf == "." || leaf == "..") return RealPath(*path, path);

  std::string directory;
  // The slash stays on the directory part, so a leaf directly under the root resolves "/" and not
  // an empty string.
  status_t status = RealPath(leafStart > 0 ? path->substr(0, leafStart) : ".", &directory);
  if (status != B_OK) return status;
  struct stat info;
  if (stat(directory.c_str(), &info) != 0) return StatusFromErrno(errno);
  if (!S_ISDIR(info.st_mode)) return B_NOT_A_DIRECTORY;
  *path = Join(directory, leaf.c_str());
  return B_OK;
}

}  // namespace

BPath::BPath() = default;

BPath::BPath(const char* path, const char* leaf, bool normalize) { SetTo(path, leaf, normalize); }

status_t BPath::SetTo(const char* path, const char* leaf, bool normalize) {
  // Built aside first: `path` or `leaf` may point into our own text.
  std::string full = path != nullptr ? path : "";
  status_t status = B_OK;
  // Rejecting empty text here also makes the look at full[0] below valid.
  if (full.empty() || (leaf != nullptr && leaf[0] == '/')) status = B_BAD_VALUE;
  if (status == B_OK && leaf != nullptr && leaf[0] != '\0') full = Join(full, leaf);
  if (status == B_OK && full[0] != '/') {
    char* cwd = getcwd(nullptr, 0);
    if (cwd == nullptr) {
      status = StatusFromErrno(errno);
    } else {
      full = Join(cwd, full.c_str());
      free(cwd);
    }
  }
  if (status == B_OK) {
    // Trimming comes before normalising, which would otherwise find an empty leaf after a final
    // '/' and follow a link there.
    TrimTrailingSlashes(&full);
    if (normalize) status = Normalize(&full);
  }
  // The limits count the NUL, hence >=: a leaf of 255 bytes passes and one of 256 fails.
  if (status == B_OK && (full.size() >= size_t(B_PATH_NAME_LENGTH) ||
                         full.size() - LeafStart(full) >= size_t(B_FILE_NAME_LENGTH)))
    status = B_NAME_TOO_LONG;

  if (status != B_OK) {
    // Unset leaves B_NO_INIT, so the real cause has to be stored after it.
    Unset();
    return fStatus = status;
  }
  fPath.swap(full);
  return fStatus = B_OK;
}

void BPath::Unset() {
  fPath.clear();
  fStatus = B_NO_INIT;
}

const char* BPath::Path() const { return fStatus == B_OK ? fPath.c_str() : nullptr; }

const char* BPath::Leaf() const {
  return fStatus == B_OK ? fPath.c_str() + LeafStart(fPath) : nullptr;
}

status_t BPath::GetParent(BPath* parent) const {
  if (fStatus != B_OK) return B_NO_INIT;
  if (parent == nullptr) return B_BAD_VALUE;
  if (fPath == "/") return B_ENTRY_NOT_FOUND;
  // "/usr/lib" becomes "/usr/" and then "/usr"; "/usr" becomes "/", which the trimming keeps. No
  // link or ".." is resolved here.
  std::string above = fPath.substr(0, LeafStart(fPath));
  TrimTrailingSlashes(&above);
  parent->fPath.swap(above);
  parent->fStatus = B_OK;
  return B_OK;
}

status_t BPath::Append(const char* path, bool normalize) {
  if (fStatus != B_OK) return B_NO_INIT;
  if (path == nullptr || path[0] == '/') return B_BAD_VALUE;
  // Works on a separate path because a failing SetTo clears the object it is called on.
  BPath joined;
  status_t status = joined.SetTo(fPath.c_str(), path, normalize);
  if (status == B_OK) *this = joined;
  return status;
}

// Uninitialised paths are equal only if they hold the same status, since their text is empty.
bool BPath::operator==(const BPath& other) const {
  return fStatus == other.fStatus && fPath == other.fPath;
}

bool BPath::operator==(const char* path) const {
  // A null pointer equals any path that is not initialised.
  if (fStatus != B_OK || path == nullptr) return fStatus != B_OK && path == nullptr;
  return fPath == path;
}
