// The font path cache: a few lines of text naming files with the state they had when written.
#include "toolkit/drawing/font/FontPathCache.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "toolkit/storage/BFile.h"
#include "toolkit/storage/CacheDirectory.h"
#include "toolkit/storage/PlainFile.h"

namespace {

constexpr const char* kHeader = "zorvane font paths 1";
constexpr const char* kEnd = "end";
// Far above any real cache; a larger file is not ours.
constexpr size_t kMaxBytes = 64 * 1024;
// fontconfig's choice depends on these as much as on its files.
constexpr const char* kEnvironment[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH"};

std::string Env(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

bool Absolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool OneLine(const std::string& text) { return text.find('\n') == std::string::npos; }

// What is remembered of a file: enough to see that it was replaced, rewritten or removed.
// A missing file is a state too, so that creating a user configuration is noticed.
std::string FileState(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return "- 0 0 0 0 0";
  const char type = S_ISREG(info.st_mode) ? 'f' : S_ISDIR(info.st_mode) ? 'd' : 'o';
  char text[128];
  snprintf(text, sizeof text, "%c %llu %llu %lld %lld %ld", type,
           static_cast<unsigned long long>(info.st_dev),
           static_cast<unsigned long long>(info.st_ino), static_cast<long long>(info.st_size),
           static_cast<long long>(info.st_mtim.tv_sec), static_cast<long>(info.st_mtim.tv_nsec));
  return text;
}

// The configuration files fontconfig reads first, where the user or the system would change
// which fonts it prefers.
std::vector<std::string> ConfigurationFiles() {
  std::string directory = Env("FONTCONFIG_PATH");
  directory = directory.substr(0, directory.find(':'));
  if (!Absolute(directory)) directory = "/etc/fonts";
  std::string main = Env("FONTCONFIG_FILE");
  if (main.empty()) main = "fonts.conf";
  if (!Absolute(main)) main = directory + "/" + main;
  std::vector<std::string> files = {main, directory + "/conf.d"};
  std::string user = Env("XDG_CONFIG_HOME");
  const std::string home = Env("HOME");
  if (!Absolute(user) && Absolute(home)) user = home + "/.config";
  if (Absolute(user)) {
    files.push_back(user + "/fontconfig/fonts.conf");
    files.push_back(user + "/fontconfig/conf.d");
  }
  if (Absolute(home)) files.push_back(home + "/.fonts.conf");
  return files;
}

// Every line but the faces': the same text whenever nothing that matters has changed.
std::string Preamble() {
  std::string text = std::string(kHeader) + "\n";
  for (const char* name : kEnvironment) text += "env " + std::string(name) + "=" + Env(name) + "\n";
  for (const std::string& file : ConfigurationFiles())
    text += "file " + FileState(file) + " " + file + "\n";
  return text;
}

// A face line: "face" for the faces asked for, "fallback" for those remembered beside them.
std::string FaceLine(const char* kind, const FontPathCache::Face& face) {
  return std::string(kind) + " " + std::to_string(face.index) + " " + FileState(face.file) + " " +
         face.file + "\n";
}

constexpr const char* kFace = "face";
constexpr const char* kFallback = "fallback";
// Far more than any lookup gives; a longer list is not ours.
constexpr size_t kMaxFallbacks = 16;

bool ReadAll(const std::string& path, std::string* text) {
  return ReadPlainFile(path.c_str(), kMaxBytes, text) == B_OK;
}

}  // namespace

FontPathCache::FontPathCache(std::string file) : fFile(std::move(file)) {}

std::string FontPathCache::DefaultFile() { return GameCachePath("fonts"); }

bool FontPathCache::Load(size_t count, std::vector<Face>* faces,
                         std::vector<Face>* fallbacks) const {
  std::string text;
  if (fFile.empty() || !ReadAll(fFile, &text)) return false;
  // The preamble is compared whole: any change of environment or configuration, or any
  // damage to those lines, makes the cache useless.
  const std::string preamble = Preamble();
  if (text.compare(0, preamble.size(), preamble) != 0) return false;
  std::vector<Face> found, extra;
  size_t at = preamble.size();
  for (;;) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;  // cut short
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line == kEnd) break;
    // The faces asked for come first, every one of them, and the fallbacks after.
    const bool face = found.size() < count;
    const std::string kind = std::string(face ? kFace : kFallback) + " ";
    if (line.compare(0, kind.size(), kind) != 0 || extra.size() == kMaxFallbacks) return false;
    const char* number = line.c_str() + kind.size();
    char* rest = nullptr;
    errno = 0;
    const long index = strtol(number, &rest, 10);
    if (errno != 0 || rest == number || *rest != ' ' || index < 0 || index > 0xFFFF) return false;
    // The path runs from the first '/' (the file's state before it has none) to the end of
    // the line, so spaces in it are fine.
    const size_t path = line.find('/', size_t(rest - line.c_str()));
    if (path == std::string::npos) return false;
    (face ? found : extra).push_back({line.substr(path), int(index)});
  }
  if (found.size() != count || at != text.size()) return false;
  // The face lines are written again from the files as they are now: any difference is a
  // changed file, or damage that the parse above let through (a sign, leading zeros).
  std::string expected = preamble;
  for (const Face& face : found) expected += FaceLine(kFace, face);
  for (const Face& face : extra) expected += FaceLine(kFallback, face);
  if (expected + kEnd + "\n" != text) return false;
  *faces = std::move(found);
  if (fallbacks != nullptr) *fallbacks = std::move(extra);
  return true;
}

bool FontPathCache::Save(const std::vector<Face>& faces,
                         const std::vector<Face>& fallbacks) const {
  if (fFile.empty()) return false;
  for (const char* name : kEnvironment) {
    if (!OneLine(Env(name))) return false;
  }
  for (const std::string& file : ConfigurationFiles()) {
    if (!OneLine(file)) return false;
  }
  if (fallbacks.size() > kMaxFallbacks) return false;
  std::string text = Preamble();
  for (const std::vector<Face>* list : {&faces, &fallbacks}) {
    for (const Face& face : *list) {
      if (!Absolute(face.file) || !OneLine(face.file) || face.index < 0 ||
          FileState(face.file)[0] != 'f')
        return false;
      text += FaceLine(list == &faces ? kFace : kFallback, face);
    }
  }
  text += std::string(kEnd) + "\n";
  const size_t slash = fFile.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(fFile.substr(0, slash)))
    return false;
  // Written aside and renamed over, so that a start running at the same time reads either the
  // old file or the new one, never half of one; what a start that died meanwhile left aside
  // goes with the next write.
  return BFile::Replace(fFile.c_str(), text.data(), text.size()) == B_OK;
}
