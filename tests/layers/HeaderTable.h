// The headers from outside the tree, and the one place each library's may appear in.
//
// The page draws them as a table whose header row is "| library | its headers | may appear
// in |": each row names a library, its headers in backticks (a name, `png.h`; a name with "*"
// for any run of characters, `SDL_*.h`; or a folder, `X11/`) and, in backticks, the one file
// or folder of the tree that may include them. The C and C++ libraries, POSIX, Linux and the
// compiler have no row: their headers may appear anywhere.
#pragma once

#include <string>
#include <utility>
#include <vector>

class HeaderTable {
public:
  // Reads the table of `text`; false when the page has none, or a row of it names no header or
  // no place.
  bool AddPage(const std::string& text);

  // Why the file at `from` (from the top of the tree) may not include `<header>`, a header from
  // outside the tree, or empty when it may: the header is the system's, or `from` lies in the
  // place of the row that names it.
  std::string Refusal(const std::string& from, const std::string& header) const;

  // The places the rows name, each once.
  std::vector<std::string> Places() const;

  // Each row's library and place.
  std::vector<std::pair<std::string, std::string>> Libraries() const;

  // The rows read, each "library: headers -> place".
  std::vector<std::string> Rows() const;

private:
  struct Row {
    std::string library;
    std::vector<std::string> headers;  // as the page writes them
    std::string place;                 // a file, or a folder ending in "/"
  };

  static bool Matches(const std::string& pattern, const std::string& header);
  static bool SystemHeader(const std::string& header);

  std::vector<Row> fRows;
};
