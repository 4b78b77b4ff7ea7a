// The arrows between folders: the pages draw them, every include and every link keeps them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/layers/HeaderTable.h"
#include "tests/layers/LayerMap.h"

namespace fs = std::filesystem;

namespace {

// The pages whose tables the tree is held to, each with the folder its rows are named from.
const std::vector<std::pair<std::string, std::string>> kPages = {{"README.md", ""},
                                                                 {"toolkit/README.md", "toolkit"}};

// A file that can't be opened gives an empty string, in which AddPage finds no table, so a missing
// page shows up as a failure in TreeMap.
std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The fixture has an arrow on a run-on line (mid), a name that is no row (SDL2), a row without an
// arrow (free) and a second block with an arrow, which must stay unread because AddPage stops
// after the first table.
const char* kPage = R"(A page, and its table.

    low/      the bottom                     -> nothing
    mid/      the middle, its description
              running on                     -> low
    top/      everything                     -> mid, low, SDL2
    free/     held to nothing

And later another block with an arrow, which is no table of folders:

    lock  ->  mutex
)";

// Its names are relative to "top", so its rows become "top/inner" and "top/other". The arrow here
// is written with a slash, unlike those in the page above.
const char* kInnerPage = R"(The top folder's own page.

    inner/    -> other/
    other/    -> nothing
)";

// The order of the two pages matters: rows keep the order they were read in, which the expected
// list of rows spells out, and the first row that refuses supplies the message.
LayerMap FixtureMap() {
  LayerMap map;
  EXPECT_TRUE(map.AddPage(kPage, ""));
  EXPECT_TRUE(map.AddPage(kInnerPage, "top"));
  return map;
}

TEST(LayerMap, ReadsRowsTheirRunOnLinesAndOnlyTheFirstTableAndPlacesFiles) {
  // SDL2 is missing from top's arrows because it matches no row. "free/" stands without an arrow,
  // which differs from "low/", whose arrow leads to nothing.
  EXPECT_EQ(Lines(FixtureMap().Rows()),
            "low/ -> nothing in the tree\n"
            "mid/ -> low/\n"
            "top/ -> mid/, low/\n"
            "free/\n"
            "top/inner/ -> top/other/\n"
            "top/other/ -> nothing in the tree\n");
  const LayerMap map = FixtureMap();
  EXPECT_EQ(map.Unplaced("mid/a.cpp"), "");
  EXPECT_EQ(map.Unplaced("top/inner/deeper/a.cpp"), "");
  EXPECT_EQ(map.Unplaced("new/a.cpp"), "no row of the page at the top holds it");
  EXPECT_EQ(map.Unplaced("top/new/a.cpp"), "no row of the page of top/ holds it");
  EXPECT_EQ(map.Unplaced("top"), "");  // the library of the whole
  // The indented command is a block but draws no arrow, so the page counts as having no table.
  LayerMap none;
  EXPECT_FALSE(none.AddPage("No table here.\n\n    cmake --build build\n", ""));
}

TEST(LayerMap, AllowsAnIncludeOnlyAlongAnArrowOfEveryRowHoldingTheFile) {
  const LayerMap map = FixtureMap();
  struct Case {
    const char* from;
    const char* to;
    const char* refusal;
  };
  // An empty refusal means the include is allowed. "free" draws no arrow and "elsewhere" is in no
  // row, so neither is held to anything. For "top/inner/a.cpp" including "mid/x.h", the top page's
  // row "top" agrees, since it points to "mid", but the row "top/inner" points only to "top/other"
  // and refuses.
  const Case cases[] = {
      {"mid/a.cpp", "low/x.h", ""},
      {"mid/a.cpp", "mid/b.h", ""},
      {"top/a.cpp", "low/deeper/x.h", ""},
      {"free/a.cpp", "top/x.h", ""},
      {"elsewhere/a.cpp", "top/x.h", ""},
      {"top/inner/a.cpp", "top/other/x.h", ""},
      {"low/a.cpp", "mid/x.h", "low/ may use only nothing in the tree"},
      {"mid/a.cpp", "top/x.h", "mid/ may use only low/"},
      {"lower/a.cpp", "mid/x.h", ""},  // a name that only begins like a row's is not in it
      {"low/a.cpp", "lower/x.h", "low/ may use only nothing in the tree"},
      // Inside top/, its own page is stricter than the top page.
      {"top/other/a.cpp", "top/inner/x.h", "top/other/ may use only nothing in the tree"},
      {"top/inner/a.cpp", "mid/x.h", "top/inner/ may use only top/other/"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(map.Refusal(c.from, c.to), c.refusal) << c.from << " includes " << c.to;
}

TEST(LayerMap, HoldsLinksToTheArrowsAndARowsOwnLibraryToAllOfThem) {
  const LayerMap map = FixtureMap();
  // "top/inner" needs no arrow, as it lies in "top" itself, and the two arrows of "top" are both
  // linked.
  EXPECT_EQ(map.LinkRefusal("top", {"mid", "low", "top/inner"}, true), "");
  // The links given are allowed, so the refusal comes from the second half of LinkRefusal: "mid"
  // is linked, "low" is not.
  EXPECT_EQ(map.LinkRefusal("top", {"mid"}, true), "does not link low/, which top/ points to");
  // The row "top" holds this folder and allows "low". As no row is named "top/tools", the missing
  // link to "mid" is not asked for.
  EXPECT_EQ(map.LinkRefusal("top/tools", {"low"}, true), "");  // no row of its own
  EXPECT_EQ(map.LinkRefusal("top", {"mid"}, false), "");
  EXPECT_EQ(map.LinkRefusal("low", {"mid"}, false),
            "links mid/, but low/ may use only nothing in the tree");
}

// A row drawn inside another of its page, as the search inside the engine: the row around it
// and its neighbours reach it only by an arrow to it; it reaches out by its own arrows.
TEST(LayerMap, ARowInsideAnotherIsARoomOfItsOwn) {
  LayerMap map;
  // The table starts on the page's first line, which AddPage accepts without a blank line before
  // it.
  ASSERT_TRUE(map.AddPage("    low/        -> nothing\n"
                          "    low/deep/   -> low\n"
                          "    mid/        -> low\n"
                          "    top/        -> low/deep, low\n"
                          "    free/       held to nothing\n",
                          ""));
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  };
  // "mid" points to "low", and "low/deep" lies in "low", so Outside would let "mid" in;
  // InnerRefusal stops it because no arrow names "low/deep" itself. "top" has that arrow.
  // "low/deep" can't use "mid" because the row "low" around it, which holds it as well, points to
  // nothing.
  const Case cases[] = {
      {"low/deep/a.cpp", "low/x.h", true},      {"low/deep/a.cpp", "low/deep/b.h", true},
      {"top/a.cpp", "low/deep/x.h", true},      {"free/a.cpp", "low/deep/x.h", true},
      {"low/a.cpp", "low/deep/x.h", false},     {"mid/a.cpp", "low/deep/x.h", false},
      {"low/deep/a.cpp", "mid/x.h", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(map.Refusal(c.from, c.to).empty(), c.allowed) << c.from << " includes " << c.to;
  // Outside finds no fault here, since the target lies in the row "low" itself; the message is
  // that of InnerRefusal.
  EXPECT_EQ(map.Refusal("low/a.cpp", "low/deep/x.h"),
            "low/deep/ is a room of its own, which no arrow of low/a.cpp points to");
  EXPECT_EQ(map.LinkRefusal("mid", {"low", "low/deep"}, true),
            "links low/deep/, but low/deep/ is a room of its own, which no arrow of mid points to");
  EXPECT_EQ(map.LinkRefusal("top", {"low", "low/deep"}, true), "");
}

// What `line` includes: the name in its #include "..." or #include <...>, and which of the two;
// an empty name when it includes nothing (a macro's include among them).
struct Include {
  std::string name;
  bool angled = false;
};

Include IncludeOf(const std::string& line) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return {};
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) return {};
  const bool angled = line[at] == '<';
  const size_t end = line.find(angled ? '>' : '"', at + 1);
  if (end == std::string::npos) return {};
  return {line.substr(at + 1, end - at - 1), angled};
}

TEST(Layers, ReadsBothFormsOfAnIncludeOfALine) {
  struct Case {
    const char* line;
    const char* name;
    bool angled;
  };
  const Case cases[] = {
      {"#include \"engine/MatchEngine.h\"", "engine/MatchEngine.h", false},
      {"  #  include \"a/b.h\"  // why", "a/b.h", false},
      {"#include <SDL.h>", "SDL.h", true},
      {"#include<toolkit/support/BString.h>", "toolkit/support/BString.h", true},
      {"#include FT_FREETYPE_H", "", false},
      {"// #include \"a/b.h\"", "", false},
      {"#define X \"a/b.h\"", "", false},
  };
  for (const Case& c : cases) {
    const Include include = IncludeOf(c.line);
    EXPECT_EQ(include.name, c.name) << c.line;
    EXPECT_EQ(include.angled, c.angled) << c.line;
  }
}

const char* kHeaderPage = R"(Outside headers.

| library | its headers | may appear in |
|---|---|---|
| Pixels | `px.h`, `px_*.h`, `pixels/` | `kit/screen/` |
| Pictures, read | `pic.h` | `kit/Pictures.cpp` |

| another | table |
|---|---|
| `not.h` | `read/` |
)";

TEST(HeaderTable, HoldsEachLibrarysHeadersToItsOnePlaceAndLetsTheSystemsAnywhere) {
  HeaderTable table;
  ASSERT_TRUE(table.AddPage(kHeaderPage));
  EXPECT_EQ(Lines(table.Rows()),
            "Pixels: px.h px_*.h pixels/ -> kit/screen/\n"
            "Pictures, read: pic.h -> kit/Pictures.cpp\n");
  struct Case {
    const char* from;
    const char* header;
    const char* refusal;
  };
  const Case cases[] = {
      {"kit/screen/a.cpp", "px.h", ""},
      {"kit/screen/deeper/a.cpp", "px_events.h", ""},
      {"kit/screen/a.cpp", "pixels/all.h", ""},
      {"kit/Pictures.cpp", "pic.h", ""},
      {"kit/a.cpp", "px.h", "Pixels's headers may appear only in kit/screen/"},
      {"kit/a.cpp", "pixels/all.h", "Pixels's headers may appear only in kit/screen/"},
      {"kit/screenshots/a.cpp", "px_x.h", "Pixels's headers may appear only in kit/screen/"},
      {"kit/Pictures.h", "pic.h", "Pictures, read's headers may appear only in kit/Pictures.cpp"},
      {"kit/a.cpp", "pxx.h", "no row of the table of outside headers names it"},
      {"kit/a.cpp", "not.h", "no row of the table of outside headers names it"},
      {"kit/a.cpp", "vector", ""},
      {"kit/a.cpp", "unistd.h", ""},
      {"kit/a.cpp", "sys/stat.h", ""},
      {"kit/a.cpp", "immintrin.h", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(table.Refusal(c.from, c.header), c.refusal) << c.from << " includes <" << c.header << ">";
  HeaderTable none;
  EXPECT_FALSE(none.AddPage("| a | b |\n|---|---|\n"));
  HeaderTable placeless;
  EXPECT_FALSE(placeless.AddPage("| library | its headers | may appear in |\n|---|---|---|\n"
                                 "| Pixels | `px.h` | anywhere |\n"));
}

// A page without a table is reported but does not stop the loop, so the other page is still read
// and the map returned. The fatal ASSERT macros could not be used here, as they need a function
// that returns void.
LayerMap TreeMap() {
  LayerMap map;
  for (const auto& [page, folder] : kPages)
    EXPECT_TRUE(map.AddPage(Read(fs::path(ZV_SOURCE_DIR) / page), folder))
        << page << " draws no table of folders";
  return map;
}

HeaderTable TreeHeaders() {
  HeaderTable table;
  EXPECT_TRUE(table.AddPage(Read(fs::path(ZV_SOURCE_DIR) / "README.md")))
      << "README.md draws no table of outside headers, or a row of it names no header or place";
  return table;
}

TEST(Layers, EveryFileHasARowAndEveryIncludeFollowsAnArrow) {
  const LayerMap map = TreeMap();
  const HeaderTable headers = TreeHeaders();
  const fs::path root = fs::path(ZV_SOURCE_DIR).lexically_normal();
  std::vector<std::string> wrong;
  int checked = 0;
  int outside = 0;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string leaf = it->path().filename().string();
    // Build trees and hidden folders are no part of the sources.
    if (it->is_directory() && (leaf[0] == '.' || leaf.rfind("build", 0) == 0)) {
      it.disable_recursion_pending();
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (!it->is_regular_file() ||
        (ext != ".h" && ext != ".cpp" && ext != ".cc" && ext != ".hpp" && ext != ".c"))
      continue;
    const std::string from = it->path().lexically_relative(root).string();
    if (const std::string why = map.Unplaced(from); !why.empty())
      wrong.push_back(from + ": " + why);
    std::ifstream in(it->path());
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      number++;
      const Include include = IncludeOf(line);
      if (include.name.empty()) continue;
      const std::string written = include.angled ? "<" + include.name + ">"
                                                  : "\"" + include.name + "\"";
      // Written from the top of the tree, or else (in quotes) beside the file; anything else
      // in quotes (a generated file) is no folder's, and in <...> it is from outside the tree.
      fs::path to = root / include.name;
      if (!include.angled && !fs::is_regular_file(to))
        to = it->path().parent_path() / include.name;
      std::string why;
      if (fs::is_regular_file(to)) {
        checked++;
        why = map.Refusal(from, to.lexically_normal().lexically_relative(root).string());
      } else if (include.angled && map.Held(from)) {
        outside++;
        why = headers.Refusal(from, include.name);
      }
      if (!why.empty())
        wrong.push_back(from + ":" + std::to_string(number) + ": includes " + written + ": " + why);
    }
  }
  EXPECT_GT(checked, 500) << "the scan found too few includes to have read the tree";
  EXPECT_GT(outside, 200) << "the scan found too few includes from outside the tree";
  EXPECT_TRUE(wrong.empty()) << "files in no row, or includes across an arrow or outside their "
                                "library's row, of README.md and toolkit/README.md:\n"
                             << Lines(wrong);
}

// The rooms' arrows name the libraries from outside that their files include.
TEST(Layers, EachLibrarysPlaceLiesInARoomWhoseArrowsNameIt) {
  const LayerMap map = TreeMap();
  int held = 0;
  for (const auto& [library, place] : TreeHeaders().Libraries()) {
    if (!map.Held(place)) continue;
    held++;
    const std::vector<std::string> names = map.OutsideArrows(place);
    EXPECT_NE(std::find(names.begin(), names.end(), library), names.end())
        << library << " is in " << place << ", whose row in README.md does not point to it";
  }
  EXPECT_GT(held, 4) << "too few libraries of README.md's table lie in a room";
}

TEST(Layers, EveryPlaceOfTheOutsideHeadersIsInTheTree) {
  const fs::path root(ZV_SOURCE_DIR);
  for (const std::string& place : TreeHeaders().Places()) {
    const bool folder = place.back() == '/';
    EXPECT_TRUE(folder ? fs::is_directory(root / place) : fs::is_regular_file(root / place))
        << place << ", in README.md's table of outside headers";
  }
}

TEST(Layers, EveryLinkFollowsAnArrowAndEachRowsLibraryLinksAllOfItsArrows) {
  const LayerMap map = TreeMap();
  std::ifstream in(ZV_FOLDER_LINKS);
  ASSERT_TRUE(in) << ZV_FOLDER_LINKS;
  std::vector<std::string> wrong;
  int libraries = 0;
  for (std::string line; std::getline(in, line);) {
    // "folder target TYPE: linked folder..."
    std::istringstream words(line);
    std::string folder, target, type;
    words >> folder >> target >> type;
    // The test for an empty type has to come first, since back() must not be called on an empty
    // string. The colon belongs to the third word and is taken off below.
    ASSERT_FALSE(type.empty() || type.back() != ':') << line;
    type.pop_back();
    std::vector<std::string> linked;
    // A line may end after the colon; the list is then empty, which still fails for a library
    // whose own row has arrows.
    for (std::string to; words >> to;) linked.push_back(to);
    // Only these two types must link all the arrows of their row. Targets of other types may link
    // fewer, but still none that the rows refuse.
    const bool library = type == "STATIC_LIBRARY" || type == "INTERFACE_LIBRARY";
    libraries += library;
    std::string why = map.Unplaced(folder);
    // Links are looked at only when the folder has its row, so a target is listed with one reason
    // at most.
    if (why.empty()) why = map.LinkRefusal(folder, linked, library);
    if (!why.empty()) wrong.push_back(target + " (" + folder + "/): " + why);
  }
  // As with the includes, a list with hardly any libraries would otherwise pass without having
  // tested much.
  EXPECT_GT(libraries, 10) << ZV_FOLDER_LINKS << " names too few libraries";
  EXPECT_TRUE(wrong.empty()) << "links the pages do not draw:\n" << Lines(wrong);
}

}  // namespace
