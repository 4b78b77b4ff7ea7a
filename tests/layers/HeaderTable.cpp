#include "tests/layers/HeaderTable.h"

#include <set>
#include <sstream>

namespace {

// The cells of a table's line "| a | b | c |", trimmed; empty when it is no table line.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line[first] != '|') return cells;
  std::istringstream in(line.substr(first + 1));
  for (std::string cell; std::getline(in, cell, '|');) {
    const size_t begin = cell.find_first_not_of(" \t");
    cells.push_back(begin == std::string::npos
                        ? ""
                        : cell.substr(begin, cell.find_last_not_of(" \t") - begin + 1));
  }
  if (!cells.empty() && cells.back().empty()) cells.pop_back();
  return cells;
}

// What `cell` writes in backticks, in order.
std::vector<std::string> Quoted(const std::string& cell) {
  std::vector<std::string> names;
  for (size_t at = cell.find('`'); at != std::string::npos;) {
    const size_t end = cell.find('`', at + 1);
    if (end == std::string::npos) break;
    names.push_back(cell.substr(at + 1, end - at - 1));
    at = cell.find('`', end + 1);
  }
  return names;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

bool HeaderTable::AddPage(const std::string& text) {
  std::istringstream in(text);
  bool inTable = false;
  bool found = false;
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> cells = Cells(line);
    if (!inTable) {
      inTable = cells.size() == 3 && cells[0] == "library" && cells[1] == "its headers" &&
                cells[2] == "may appear in";
      found = found || inTable;
      continue;
    }
    if (cells.empty()) {
      inTable = false;
      continue;
    }
    if (cells.size() == 3 && cells[0].find_first_not_of("-:") == std::string::npos) continue;
    const std::vector<std::string> places = cells.size() == 3 ? Quoted(cells[2]) : std::vector<std::string>{};
    const std::vector<std::string> headers = cells.size() == 3 ? Quoted(cells[1]) : std::vector<std::string>{};
    if (headers.empty() || places.size() != 1) return false;
    fRows.push_back({cells[0], headers, places[0]});
  }
  return found;
}

bool HeaderTable::Matches(const std::string& pattern, const std::string& header) {
  if (EndsWith(pattern, "/")) return StartsWith(header, pattern);
  const size_t star = pattern.find('*');
  if (star == std::string::npos) return header == pattern;
  const std::string before = pattern.substr(0, star);
  const std::string after = pattern.substr(star + 1);
  return header.size() >= before.size() + after.size() && StartsWith(header, before) &&
         EndsWith(header, after);
}

bool HeaderTable::SystemHeader(const std::string& header) {
  // The C++ library's headers have no extension: <vector>, <cstdio>.
  if (header.find('.') == std::string::npos && header.find('/') == std::string::npos) return true;
  for (const char* folder : {"sys/", "linux/", "asm/", "bits/", "arpa/", "netinet/"})
    if (StartsWith(header, folder)) return true;
  // The compiler's own: <immintrin.h> and its kin.
  if (EndsWith(header, "intrin.h")) return true;
  static const std::set<std::string> kCAndPosix = {
      "assert.h",  "complex.h", "ctype.h",    "dirent.h",   "dlfcn.h",  "elf.h",     "endian.h",
      "err.h",     "errno.h",   "execinfo.h", "fcntl.h",    "fenv.h",   "float.h",   "fnmatch.h",
      "getopt.h",  "glob.h",    "grp.h",      "iconv.h",    "inttypes.h", "langinfo.h",
      "libgen.h",  "limits.h",  "link.h",     "locale.h",   "malloc.h", "math.h",    "netdb.h",
      "paths.h",   "poll.h",    "pthread.h",  "pty.h",      "pwd.h",    "regex.h",   "sched.h",
      "search.h",  "semaphore.h", "setjmp.h", "signal.h",   "spawn.h",  "stdarg.h",  "stdatomic.h",
      "stdbool.h", "stddef.h",  "stdint.h",   "stdio.h",    "stdlib.h", "string.h",  "strings.h",
      "syslog.h",  "termios.h", "threads.h",  "time.h",     "uchar.h",  "unistd.h",  "utime.h",
      "wchar.h",   "wctype.h"};
  return kCAndPosix.count(header) > 0;
}

std::string HeaderTable::Refusal(const std::string& from, const std::string& header) const {
  for (const Row& row : fRows) {
    for (const std::string& pattern : row.headers) {
      if (!Matches(pattern, header)) continue;
      const bool inPlace = EndsWith(row.place, "/") ? StartsWith(from, row.place) : from == row.place;
      if (inPlace) return "";
      return row.library + "'s headers may appear only in " + row.place;
    }
  }
  if (SystemHeader(header)) return "";
  return "no row of the table of outside headers names it";
}

std::vector<std::string> HeaderTable::Places() const {
  std::vector<std::string> places;
  for (const Row& row : fRows) {
    bool seen = false;
    for (const std::string& place : places) seen = seen || place == row.place;
    if (!seen) places.push_back(row.place);
  }
  return places;
}

std::vector<std::pair<std::string, std::string>> HeaderTable::Libraries() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const Row& row : fRows) out.emplace_back(row.library, row.place);
  return out;
}

std::vector<std::string> HeaderTable::Rows() const {
  std::vector<std::string> out;
  for (const Row& row : fRows) {
    std::string line = row.library + ":";
    for (const std::string& header : row.headers) line += " " + header;
    out.push_back(line + " -> " + row.place);
  }
  return out;
}
