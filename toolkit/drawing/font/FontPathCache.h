// Remembers which font files fontconfig chose, so that a later start can open them directly.
#pragma once

#include <string>
#include <vector>

// fontconfig's full parse of its configuration and caches costs tens of milliseconds on every
// start, and hundreds when its caches are stale (fonts installed since they were made). The
// answer rarely changes, so the files it gave are kept in a small text file with their sizes
// and modification times, and with the state of fontconfig's own configuration files; while
// all of those are as they were, the remembered answer stands. A missing, damaged or outdated
// cache file is simply not used, and the next Save replaces it.
class FontPathCache {
public:
  struct Face {
    std::string file;  // absolute
    int index = 0;     // the face within the file
  };

  // `file` is where the cache lives; an empty one disables it (Load fails, Save does nothing).
  explicit FontPathCache(std::string file);

  // $XDG_CACHE_HOME/zorvane/fonts, or ~/.cache/zorvane/fonts; empty when neither names an
  // absolute directory.
  static std::string DefaultFile();

  // The `count` remembered faces, if the cache file is whole and every file it names (fonts
  // and configuration alike) is unchanged; with them, into `fallbacks` if it is not null, the
  // faces remembered for the characters those lack.
  bool Load(size_t count, std::vector<Face>* faces,
            std::vector<Face>* fallbacks = nullptr) const;

  // Replaces the cache file (creating its directories) with these faces, the fallbacks after
  // them, and the present state of their files and of the configuration; false if it could
  // not, or if a face cannot be remembered (a relative path, a line break in it, a file that
  // is not there).
  bool Save(const std::vector<Face>& faces, const std::vector<Face>& fallbacks = {}) const;

private:
  std::string fFile;
};
