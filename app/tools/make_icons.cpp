// Draws the game's icons at build time, with the board view's own pieces.
// Usage: make_icons THEME_DIR WINDOW_ICON
//   THEME_DIR/NxN/apps/zorvane.png for every size of the desktop's icon theme, and
//   WINDOW_ICON, the picture the game gives its window.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/tools/IconMaker.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: make_icons THEME_DIR WINDOW_ICON\n");
    return 2;
  }
  // Red and blue over green and orange: four of the five kinds, each with its letter.
  const int kinds[4] = {1, 2, 3, 5};
  rgb_color board;
  const Canvas art = IconMaker::DrawPieces(kinds, &board);
  if (art.Width() == 0) {
    fprintf(stderr, "make_icons: the pieces were not drawn\n");
    return 1;
  }

  for (int size : IconMaker::kSizes) {
    const std::string side = std::to_string(size);
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / (side + "x" + side) / "apps";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    const std::string path = (dir / "zorvane.png").string();
    if (!IconMaker::Fit(art, size, board).SavePng(path.c_str())) {
      fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  if (!IconMaker::Fit(art, IconMaker::kWindowIconSize, board).SavePng(argv[2])) {
    fprintf(stderr, "make_icons: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
