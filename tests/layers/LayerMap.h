// The folders of the tree and which may use which, as the pages draw them.
//
// A page draws its arrows in an indented block: a row begins at the block's left edge with a
// folder's name ending in "/", relative to the page's own folder; its description may run on
// over deeper-indented lines; "-> a, b" on any of its lines names the rows it may use. Names
// that are no row of the same page (nothing, SDL2, the C++ library) are outside the tree. A
// row without "->" is not held to anything.
#pragma once

#include <string>
#include <vector>

class LayerMap {
public:
  // Reads the first block of `text` that draws an arrow; `folder` is the page's own, "" for
  // the top of the tree. False when the page draws none.
  bool AddPage(const std::string& text, const std::string& folder);

  // Why the file at `from` may not include `to` (both from the top of the tree), or empty when
  // every row holding `from` allows it: `to` lies in that row or in a row it points to. A row
  // drawn inside another row of its page is a room of its own: from outside it only an arrow to
  // it reaches in, not one to the row around it, nor being in that row.
  std::string Refusal(const std::string& from, const std::string& to) const;

  // Why `path` is no row's, when a page covers it: every folder under a page needs a row on
  // it, so that a new folder is drawn before it is used. Empty when it has one.
  std::string Unplaced(const std::string& path) const;

  // Why a target of `folder` may not link the targets of `linked`; with `exactly`, also why
  // it does not link every row its own row points to. Empty when all is as drawn.
  std::string LinkRefusal(const std::string& folder, const std::vector<std::string>& linked,
                          bool exactly) const;

  // What the rows holding `path` point to outside the tree (SDL2, nothing), as they write it.
  std::vector<std::string> OutsideArrows(const std::string& path) const;

  // Whether a row that draws arrows holds `path`: tests/ and bench/, drawn with none, are held
  // to nothing.
  bool Held(const std::string& path) const;

  // The rows read so far, each "folder -> its arrows".
  std::vector<std::string> Rows() const;

private:
  struct Row {
    std::string folder;               // "toolkit/drawing", no trailing slash
    bool held = false;                // it draws an arrow
    std::vector<std::string> arrows;  // the rows it points to, as folders
    std::vector<std::string> outside;  // what else it points to: libraries, "nothing"
    std::string page;                 // the folder of the page that draws it
  };

  static bool Within(const std::string& path, const std::string& folder);
  // Why `to` lies neither in `row` nor in a row it points to; empty when it does.
  static std::string Outside(const Row& row, const std::string& to);
  const Row* Exact(const std::string& folder) const;
  // Why `from` may not reach `to` for lying outside a room drawn inside another row of its
  // page; empty when no such room holds `to`, or `from` is in it or has an arrow to it.
  std::string InnerRefusal(const std::string& from, const std::string& to) const;

  std::vector<Row> fRows;
  std::vector<std::string> fPages;  // each page's folder
};
