#include "tests/layers/LayerMap.h"

#include <sstream>

namespace {

std::string Trim(const std::string& s) {
  const size_t begin = s.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  return s.substr(begin, s.find_last_not_of(" \t") - begin + 1);
}

// Only spaces count, so a line that starts with a tab has indent 0. A line of nothing but spaces
// is indented by its whole length.
size_t Indent(const std::string& line) {
  const size_t n = line.find_first_not_of(' ');
  return n == std::string::npos ? line.size() : n;
}

bool Blank(const std::string& line) { return Trim(line).empty(); }

std::string Joined(const std::vector<std::string>& folders) {
  std::string out;
  for (const std::string& f : folders) out += (out.empty() ? "" : ", ") + f + "/";
  return out.empty() ? "nothing in the tree" : out;
}

}  // namespace

bool LayerMap::Within(const std::string& path, const std::string& folder) {
  if (folder.empty()) return true;
  // The match must end at a slash or at the end of the path: "lower/a.cpp" begins with "low" but
  // does not lie in it.
  return path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

namespace {

// A page's table, its rows still named as the page names them.
struct Drawn {
  std::string name;
  bool held = false;
  std::vector<std::string> arrows;
};

// The end of the indented block that begins at `begin`: lines of four spaces or more, and
// blank ones among them; `edge` is the indent of its least indented line, where rows begin.
size_t BlockEnd(const std::vector<std::string>& lines, size_t begin, size_t* edge) {
  size_t end = begin;
  *edge = std::string::npos;
  while (end < lines.size() && (Blank(lines[end]) || Indent(lines[end]) >= 4)) {
    if (!Blank(lines[end]) && Indent(lines[end]) < *edge) *edge = Indent(lines[end]);
    end++;
  }
  return end;
}

// The rows of lines [begin, end) and the arrows each draws.
std::vector<Drawn> DrawnRows(const std::vector<std::string>& lines, size_t begin, size_t end,
                             size_t edge) {
  std::vector<Drawn> drawn;
  bool inRow = false;
  for (size_t k = begin; k < end; k++) {
    const std::string& line = lines[k];
    if (Blank(line)) continue;
    std::string body = line.substr(Indent(line));
    if (Indent(line) == edge) {
      const std::string first = body.substr(0, body.find(' '));
      inRow = first.size() > 1 && first.back() == '/';
      if (inRow) drawn.push_back({first.substr(0, first.size() - 1), false, {}});
    }
    const size_t arrow = body.find("->");
    // A row's arrows are its first "->"; what its description says further on is prose.
    if (!inRow || arrow == std::string::npos || drawn.back().held) continue;
    drawn.back().held = true;
    std::istringstream names(body.substr(arrow + 2));
    for (std::string name; std::getline(names, name, ',');) {
      name = Trim(name);
      if (!name.empty() && name.back() == '/') name.pop_back();
      drawn.back().arrows.push_back(name);
    }
  }
  return drawn;
}

bool AnyHeld(const std::vector<Drawn>& drawn) {
  for (const Drawn& d : drawn)
    if (d.held) return true;
  return false;
}

}  // namespace

bool LayerMap::AddPage(const std::string& text, const std::string& folder) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);

  size_t i = 0;
  while (i < lines.size()) {
    // An indented block begins after a blank line or at the page's start.
    if (Indent(lines[i]) < 4 || Blank(lines[i]) || (i > 0 && !Blank(lines[i - 1]))) {
      i++;
      continue;
    }
    size_t edge;
    const size_t end = BlockEnd(lines, i, &edge);
    const std::vector<Drawn> drawn = DrawnRows(lines, i, end, edge);
    if (!AnyHeld(drawn)) {
      i = end;
      continue;
    }
    // Arrows to names that are no row of this page point outside the tree.
    const std::string prefix = folder.empty() ? "" : folder + "/";
    for (const Drawn& d : drawn) {
      Row row{prefix + d.name, d.held, {}, {}, folder};
      for (const std::string& name : d.arrows) {
        bool inTree = false;
        for (const Drawn& other : drawn) inTree = inTree || other.name == name;
        if (inTree) row.arrows.push_back(prefix + name);
        else row.outside.push_back(name);
      }
      fRows.push_back(row);
    }
    fPages.push_back(folder);
    return true;
  }
  return false;
}

// Callers pass only rows that are held: one without an arrow has an empty list and would refuse
// everything outside itself.
std::string LayerMap::Outside(const Row& row, const std::string& to) {
  if (Within(to, row.folder)) return "";
  for (const std::string& arrow : row.arrows)
    if (Within(to, arrow)) return "";
  return row.folder + "/ may use only " + Joined(row.arrows);
}

std::string LayerMap::InnerRefusal(const std::string& from, const std::string& to) const {
  for (const Row& inner : fRows) {
    // Only a held row that contains `to` but not `from` can be a closed room.
    if (!inner.held || !Within(to, inner.folder) || Within(from, inner.folder)) continue;
    bool nested = false;
    // The surrounding row must be on the same page. "top/inner" on the page of "top" is therefore
    // no room inside the top page's "top".
    for (const Row& outer : fRows)
      nested = nested || (outer.page == inner.page && outer.folder != inner.folder &&
                          Within(inner.folder, outer.folder));
    if (!nested) continue;
    bool held = false;
    bool reached = false;
    for (const Row& row : fRows) {
      if (!row.held || row.page != inner.page || !Within(from, row.folder)) continue;
      held = true;
      // The arrow must name the room exactly; one to the row around it does not count. One arrow
      // from any held row around `from` is enough.
      for (const std::string& arrow : row.arrows) reached = reached || arrow == inner.folder;
    }
    if (held && !reached) return inner.folder + "/ is a room of its own, which no arrow of " +
                                 from + " points to";
  }
  return "";
}

std::string LayerMap::Refusal(const std::string& from, const std::string& to) const {
  for (const Row& row : fRows) {
    // Rows of all pages are asked, so a file in "top/inner" must satisfy both the top page's "top"
    // and its own row.
    if (!row.held || !Within(from, row.folder)) continue;
    const std::string why = Outside(row, to);
    if (!why.empty()) return why;
  }
  return InnerRefusal(from, to);
}

std::string LayerMap::Unplaced(const std::string& path) const {
  for (const std::string& page : fPages) {
    // The page's own folder is the whole it describes, as the kit's library is.
    if (!Within(path, page) || path == page) continue;
    bool placed = false;
    // Only rows of this page count: "top/new" lies in the top page's "top" but still needs a row
    // on the page of "top".
    for (const Row& row : fRows) placed = placed || (row.page == page && Within(path, row.folder));
    if (!placed)
      return "no row of the page " + (page.empty() ? "at the top" : "of " + page + "/") +
             " holds it";
  }
  return "";
}

// The pointer leads into fRows, so it holds only until AddPage adds rows.
const LayerMap::Row* LayerMap::Exact(const std::string& folder) const {
  for (const Row& row : fRows)
    if (row.held && row.folder == folder) return &row;
  return nullptr;
}

std::string LayerMap::LinkRefusal(const std::string& folder, const std::vector<std::string>& linked,
                                  bool exactly) const {
  for (const std::string& to : linked) {
    for (const Row& row : fRows) {
      if (!row.held || !Within(folder, row.folder)) continue;
      const std::string why = Outside(row, to);
      if (!why.empty()) return "links " + to + "/, but " + why;
    }
    if (const std::string why = InnerRefusal(folder, to); !why.empty())
      return "links " + to + "/, but " + why;
  }
  const Row* own = exactly ? Exact(folder) : nullptr;
  if (own == nullptr) return "";
  for (const std::string& arrow : own->arrows) {
    bool linksIt = false;
    // Linking a folder below the arrow's target also counts as linking the target.
    for (const std::string& to : linked) linksIt = linksIt || Within(to, arrow);
    if (!linksIt) return "does not link " + arrow + "/, which " + folder + "/ points to";
  }
  return "";
}

std::vector<std::string> LayerMap::OutsideArrows(const std::string& path) const {
  std::vector<std::string> names;
  for (const Row& row : fRows)
    if (row.held && Within(path, row.folder))
      names.insert(names.end(), row.outside.begin(), row.outside.end());
  return names;
}

bool LayerMap::Held(const std::string& path) const {
  for (const Row& row : fRows)
    if (row.held && Within(path, row.folder)) return true;
  return false;
}

std::vector<std::string> LayerMap::Rows() const {
  std::vector<std::string> out;
  for (const Row& row : fRows) {
    std::string line = row.folder + "/";
    if (row.held) line += " -> " + Joined(row.arrows);
    out.push_back(line);
  }
  return out;
}
